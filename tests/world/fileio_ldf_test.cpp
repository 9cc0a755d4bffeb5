#include <gtest/gtest.h>

#include "world/fileio/fileio_ldf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ScratchDir;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

CFileioLDF MakeLevel() {
  CFileioLDF level;
  level.SetLevelName("Grey Harbour");
  level.m_levelWidth = 2048;
  level.m_levelHeight = 1024;
  for (int i = 0; i < kNumSpawnPoints; ++i) level.m_spawnPoints[i] = {100u * i, 50u, 0u};
  level.m_tileCell = 3;
  level.m_tileX = 10;
  level.m_tileY = 20;
  LevelObject crate;
  crate.spriteName.Set("crate");
  crate.x = 300;
  crate.y = 700;
  crate.repeatRight = 4;
  level.m_arrays[kPlacedObjectArray] = {crate, crate};
  level.m_arrays[0] = {crate};
  level.m_graph.SetNode(0, 0, 100, 700);
  level.m_graph.SetNode(1, 200, 400, 500);
  level.m_graph.AddConnection(0, 1, 5.0f);
  return level;
}

TEST(FileioLDF, SavesTheLayoutAndLoadsBackToTheSameBytes) {
  ScratchDir dir;
  CFileioLDF level = MakeLevel();
  level.Save(dir.File("Map1.ldf"));
  const Bytes written = ReadAll(dir.File("Map1.ldf"));
  ASSERT_EQ(written.size(), 228u + 44u * 3 + 4 + 12 * 2 + 8 * 4);

  CFileioLDF loaded(dir.File("Map1.ldf"));
  EXPECT_STREQ(loaded.m_levelName.c_str(), "Grey Harbour");
  EXPECT_EQ(loaded.m_levelWidth, 2048u);
  EXPECT_EQ(loaded.m_spawnPoints, level.m_spawnPoints);
  EXPECT_EQ(loaded.m_arrays, level.m_arrays);
  ASSERT_EQ(loaded.m_graph.GetNumNodes(), 2);
  EXPECT_EQ(loaded.m_graph.GetEdge(0, 1), (CNodeGraph::Edge{1, {}, 5.0f}));
  EXPECT_EQ(loaded.SaveToBytes(), written);
}

}  // namespace
