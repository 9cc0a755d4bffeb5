#include <gtest/gtest.h>

#include "world/fileio/fileio_cdf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ScratchDir;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

TEST(FileioCDF, SavesTheLayoutAndLoadsBackToTheSameBytes) {
  ScratchDir dir;
  CollisionTable table = CFileioCDF::AllocateTable(3, 2);
  table[0][0] = {1, 2, 30, 40, 0};
  table[2][1] = {5, 6, 7, 8, 1};
  table[1][1] = {9, 9, 0, 9, 3};  // a free slot with other fields set keeps them
  CFileioCDF cdf;
  cdf.Save(dir.File("a.cdf"), 3, 2, table);
  const Bytes written = ReadAll(dir.File("a.cdf"));
  ASSERT_EQ(written.size(), 12u + 20u * 3 * 2);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 12),
            (Bytes{'C', 'D', 'F', 0, 3, 0, 0, 0, 2, 0, 0, 0}));

  CFileioCDF loaded;
  loaded.Load(dir.File("a.cdf"));
  EXPECT_EQ(loaded.GetNumFrames(), 3);
  EXPECT_EQ(loaded.GetNumRects(), 2);
  EXPECT_EQ(loaded.GetRects(), table);
  EXPECT_EQ(loaded.SaveToBytes(), written);
}

}  // namespace
