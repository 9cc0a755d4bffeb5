/*
 * Checks that the default data set gives the master lists 29 projectile kinds at ids 700 to 728
 * and 17 food kinds at ids 200 to 216. The game devices are opened first. Each projectile kind
 * needs frames, boxes, a texture and a frame rect. Each food kind needs a texture, a food box on
 * its first frame and a positive lifetime.
 */
#include <gtest/gtest.h>

#include <string>

#include "dataset_fixture.h"
#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "world/master_lists.h"
#include "world/names.h"

namespace {

// The game's start-up step over the default data set: every kind loads with its boxes and sheet.
TEST(DefaultDataSet, TheMasterListsLoadEveryProjectileAndFoodKind) {
  // This holds for the whole test, ahead of opening the devices and loading.
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  dataset_test::GameDevices devices;
  ASSERT_TRUE(devices.Open("master lists"));
  CTextureManager& textures = devices.textures;
  {
    // The inner block ends the lists' life before the devices and the directory change are torn
    // down.
    MasterLists lists;
    ASSERT_TRUE(lists.LoadProjectileKinds(&textures));
    ASSERT_TRUE(lists.LoadFoodKinds(&textures));
    ASSERT_EQ(lists.m_projectiles.size(), 29u);
    ASSERT_EQ(lists.m_foods.size(), 17u);
    // 729 - 700 = 29 ids, matching the size checked above.
    for (int32_t kind = 700; kind < 729; ++kind) {
      const CSprite* s = lists.FindMaster(kind);
      ASSERT_NE(s, nullptr) << kind;
      EXPECT_GT(s->GetNumFrames(), 0u) << kind;
      EXPECT_TRUE(s->m_hasBoxes) << kind;
      ASSERT_NE(s->GetTexture(), nullptr) << kind;
      Rect cell;
      EXPECT_TRUE(s->GetFrameRect(cell)) << kind;
    }
    // 217 - 200 = 17 ids, so kind - 200 indexes kFoodNames from 0 to 16.
    for (int32_t kind = 200; kind < 217; ++kind) {
      const CSprite* s = lists.FindMaster(kind);
      ASSERT_NE(s, nullptr) << kind;
      ASSERT_NE(s->GetTexture(), nullptr) << kind;
      CollisionBox food;
      bool hasFoodBox = false;
      // Only frame 0's boxes are searched, and any one slot of kind Food is enough.
      for (uint32_t slot = 0; slot < s->m_boxesPerFrame; ++slot) {
        food = s->GetBoxes(0)[slot];
        hasFoodBox = hasFoodBox || food.kind == BoxKind::Food;
      }
      EXPECT_TRUE(hasFoodBox) << kFoodNames[kind - 200];
      // A dropped item must go away some time.
      EXPECT_GT(s->GetLifetime(), 0) << kFoodNames[kind - 200];
    }
  }
}

}  // namespace
