/*
 * Tests CLevel's random spawn choice, its corner-based placement check, Clear, and copying the
 * node graph out of a CFileioLDF file. Each test builds its own CLevel on the heap and sets its
 * fields directly. Error paths are checked through ThrownText, which turns a thrown ErrorMessage
 * into its text.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/random.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_ldf.h"
#include "world/level.h"
#include "world/roster/fighter_ids.h"

namespace {

// Runs the call and returns the text of any ErrorMessage it throws, or an empty string when it
// returns normally; other exception types pass through to gtest.
std::string ThrownText(auto&& call) {
  try {
    call();
  } catch (const ErrorMessage& m) {
    return m.Text();
  }
  return "";
}

TEST(Level, SpawnPositionsSitAboveTheStoredPoint) {
  auto level = std::make_unique<CLevel>();
  // Stored x values run from 300 to 307 at y 500. They come back shifted by (-50, -100), so x is
  // 250 to 257 and y is 400, checked over twenty random draws.
  for (uint32_t i = 0; i < 8; ++i) level->SetSpawnLocation(i, 300 + i, 500, 0);
  for (int draw = 0; draw < 20; ++draw) {
    const Vec3 p = level->GetRandomSpawnLocation(100);
    EXPECT_GE(p.x, 250);
    EXPECT_LE(p.x, 257);
    EXPECT_FLOAT_EQ(p.y, 400);
  }
  // A Valtrin is raised 15 more than other fighters: 500 - 115 = 385.
  EXPECT_FLOAT_EQ(level->GetRandomSpawnLocation(static_cast<int32_t>(FighterType::Valtrin)).y, 385);
}

TEST(Level, UnusableSpawnsAreSkippedAndAllUnusableThrows) {
  auto level = std::make_unique<CLevel>();
  // Empty slots (0, 0) are usable: (-50, -100), or -115 for Valtrin.
  Vec3 p = level->GetRandomSpawnLocation(100);
  EXPECT_FLOAT_EQ(p.x, -50);
  EXPECT_FLOAT_EQ(p.y, -100);
  EXPECT_FLOAT_EQ(level->GetRandomSpawnLocation(static_cast<int32_t>(FighterType::Valtrin)).y, -115);

  // In this test every slot stored at x 50 is skipped, so slot 5 at x 700 is the only pick: 700 -
  // 50 = 650 on every draw.
  for (uint32_t i = 0; i < 8; ++i) level->SetSpawnLocation(i, 50, 500, 0);
  level->SetSpawnLocation(5, 700, 400, 0);
  for (int draw = 0; draw < 20; ++draw) EXPECT_FLOAT_EQ(level->GetRandomSpawnLocation(100).x, 650);

  // With slot 5 also at x 50 no slot is usable and the draw throws. Index 64 is out of range for
  // both the setter and the getter.
  level->SetSpawnLocation(5, 50, 400, 0);
  EXPECT_EQ(ThrownText([&] { level->GetRandomSpawnLocation(100); }),
            "Invalid level file? Valid spawn spot not found!");
  EXPECT_EQ(ThrownText([&] { level->SetSpawnLocation(64, 0, 0, 0); }), "(CLevel::SetSpawnLocation) BAD INDEX");
  EXPECT_EQ(ThrownText([&] { level->GetSpawnLocation(64); }), "(CLevel::GetSpawnLocation) BAD INDEX");
}

TEST(Level, CanPlaceObjectByItsThreeCorners) {
  auto level = std::make_unique<CLevel>();
  // The object is 64 by 64 in a 1000 by 800 level. At x 936 its right edge is 936 + 64 = 1000, at
  // x -64 it is 0, and one unit further left it misses the level.
  level->m_width = 1000;
  level->m_height = 800;
  struct Case {
    float x, y;
    bool expected;
  } cases[] = {
      {980, 100, true},    // straddles the right edge, bottom-left inside
      {980, 780, false},   // straddles right and bottom: only the top-left corner is inside
      {936, 100, true},    // right edge exactly on the level's right edge
      {-64, 100, true},    // right corners exactly at x = 0
      {-65, 100, false},   // wholly left of the level
  };
  for (const Case& c : cases) EXPECT_EQ(level->CanPlaceObject(c.x, c.y, 64, 64), c.expected) << c.x << "," << c.y;
}

TEST(Level, ClearEmptiesTheMatchButKeepsNameSizeAndSpawns) {
  auto level = std::make_unique<CLevel>();
  // SetName keeps only the first 15 characters.
  level->SetName("A name far longer than fifteen");
  EXPECT_STREQ(level->m_name, "A name far long");
  level->m_width = 1200;
  level->SetSpawnLocation(3, 10, 20, 0);
  level->m_objects.emplace_back();
  level->m_decorations.emplace_back();
  level->m_projectiles.emplace_back();
  level->m_foodItems.emplace_back();
  // Character 4 gets a kind, a frame table, collision boxes and projectiles, so Clear has each of
  // them to release.
  CCharacter& c = level->m_characters[4];
  c.m_kind = 104;
  c.SetNumFrames(3);
  c.AllocCollisionBoxes(2);
  c.AllocProjectiles(2);
  level->m_graph.SetNumNodes(3);
  // Clear runs twice so that clearing an already cleared level is checked too; width and spawn
  // points survive both runs.
  for (int twice = 0; twice < 2; ++twice) {
    level->Clear();
    EXPECT_TRUE(level->m_objects.empty() && level->m_decorations.empty());
    EXPECT_TRUE(level->m_projectiles.empty() && level->m_foodItems.empty());
    EXPECT_EQ(c.m_kind, KIND_NONE);
    EXPECT_EQ(c.m_hasBoxes, 0);
    EXPECT_FALSE(c.HasFrameTable());
    EXPECT_EQ(c.GetNumProjectiles(), 0u);
    EXPECT_EQ(level->m_graph.GetNumNodes(), 0);
    EXPECT_EQ(level->m_width, 1200u);
    EXPECT_EQ(level->GetSpawnLocation(3).y, 20u);
  }
}

TEST(Level, CopiesTheFilesGraphWithUnconnectedCostsReset) {
  CFileioLDF file;
  file.m_graph.SetNumNodes(2);
  file.m_graph.SetNode(0, 10, 200, 300);
  file.m_graph.SetNode(1, 300, 500, 300);
  file.m_graph.AddConnection(0, 1, 5.0f);
  file.m_graph.GetEdge(1, 0).cost = 9.0f;  // unconnected, but with a cost
  auto level = std::make_unique<CLevel>();
  level->CopyNodeGraph(file);
  ASSERT_EQ(level->m_graph.GetNumNodes(), 2);
  EXPECT_FLOAT_EQ(level->m_graph.GetEdge(0, 1).cost, 5.0f);
  // CopyNodeGraph resets the cost of the unconnected edge 1→0 to -1, while the connected edge 0→1
  // keeps its 5.
  EXPECT_FLOAT_EQ(level->m_graph.GetEdge(1, 0).cost, -1.0f);
  // The third SetNode argument lands in rightX.
  EXPECT_EQ(level->m_graph.GetNode(1).rightX, 500);
}

}  // namespace
