#include <gtest/gtest.h>

#include <memory>

#include "engine/gfx.h"
#include "fixtures/game_on_device.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "world/game_object.h"
#include "world/physics.h"

namespace {

using fixtures::Rgba;

// The game object with a device on a hidden window, in a scratch data folder.
class LevelPasses : public testing::Test {
 protected:
  void SetUp() override {
    game = fixtures::MakeGameOnDevice(m_window, "level passes");
    ASSERT_TRUE(game);
  }
  void TearDown() override {
    game->m_level.Clear();
    game->m_textureManager.ReleaseAll();
    game->Release();
  }
  uint32_t Pixel(int x, int y) { return game->m_device->ReadPixels(x, y, 1, 1).at(0); }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

CSprite& AddProjectile(std::list<CSprite>& list, float x, int32_t lifetime) {
  CSprite& p = list.emplace_back();
  SpriteInit init;
  init.numFrames = 1;
  init.x = x;
  init.y = 100;
  init.cellWidth = init.cellHeight = 16;
  init.kind = 702;
  init.lifetime = lifetime;
  p.Init(init);
  return p;
}

// A placed object whose one Solid box fills its cell.
CSprite& AddPlatform(CLevel& level, float x, float y, uint32_t width, uint32_t height) {
  CSprite& platform = level.m_objects.emplace_back();
  SpriteInit init;
  init.numFrames = 1;
  init.x = x;
  init.y = y;
  init.cellWidth = width;
  init.cellHeight = height;
  init.kind = 71;
  platform.Init(init);
  platform.AllocCollisionBoxes(1);
  platform.SetCollisionBox(0, 0, 0, static_cast<int32_t>(height), 0, static_cast<int32_t>(width), BoxKind::Solid);
  return platform;
}

// A 32 x 32 food item, one Food box, falling at vy.
CSprite& AddFood(CLevel& level, float x, float y, float vy) {
  CSprite& item = level.m_foodItems.emplace_back();
  SpriteInit init;
  init.numFrames = 1;
  init.x = x;
  init.y = y;
  init.cellWidth = init.cellHeight = 32;
  init.kind = 204;
  init.vy = vy;
  item.Init(init);
  item.AllocCollisionBoxes(1);
  item.SetCollisionBox(0, 0, 0, 32, 0, 32, BoxKind::Food);
  return item;
}

TEST_F(LevelPasses, BackgroundTilesCoverTheViewAndDriftAgainstTheCamera) {
  // 16 cells of 64 x 64; cell 5 (column 1, row 1) is pure red, every other cell blue.
  fixtures::WriteFile("images/level/bgtiles.bmp", fixtures::MakeBmp24(256, 256, [](int x, int y) {
    return (x / 64 == 1 && y / 64 == 1) ? Rgba{255, 0, 0, 255} : Rgba{0, 0, 255, 255};
  }));
  DisplayInfo& tiles = game->m_level.m_tileLayer;
  tiles.Init(16, 0, 0, 0, 64, 64, KIND_TILE_LAYER, false);
  BindSheet(tiles, "images/level/bgtiles.bmp", &game->m_textureManager);
  ASSERT_NE(tiles.GetTexture(), nullptr);
  tiles.SetCurrentFrame(5);

  // The camera moved right by 10: the tiles drift left by 2 and wrap by exactly one cell.
  game->m_camera.m_movedX = 1;
  game->m_camera.m_velocityX = 10;
  game->m_camera.m_movedY = 0;
  game->m_camera.m_velocityY = 50;
  tiles.SetPosition(-30, 40, 0);
  game->ScrollBackground();
  EXPECT_FLOAT_EQ(tiles.m_pos.x, -32);
  EXPECT_FLOAT_EQ(tiles.m_pos.y, 40);  // no vertical move, no drift
  tiles.SetPosition(-63, 0, 0);
  game->ScrollBackground();
  EXPECT_FLOAT_EQ(tiles.m_pos.x, 0);  // -65 is past one cell
  tiles.SetPosition(-62, 0, 0);
  game->ScrollBackground();
  EXPECT_FLOAT_EQ(tiles.m_pos.x, -64);  // the bound itself is kept

  tiles.SetPosition(-30, 40, 0);
  SpriteBatch sprite(game->m_device);
  ASSERT_TRUE(sprite.Begin());
  game->DrawBackground(&sprite);
  sprite.End();
  const uint32_t tintedRed = 0xFF000000u | (200u << 16);  // red 255 tinted by 200
  for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}, {400, 300}}) {
    EXPECT_EQ(Pixel(x, y), tintedRed) << x << "," << y;
  }

  game->UpdateParallax();
  EXPECT_FLOAT_EQ(game->m_level.m_farLayer.m_pos.x, game->m_camera.m_viewMin.x * -0.125f);
}

void LaunchAnother(CSprite* self) {
  self->m_behavior = nullptr;
  AddProjectile(g_game->m_level.m_projectiles, 500, -1).m_behavior = [](CSprite* p) { p->m_phase[0] = 7; };
}

TEST_F(LevelPasses, ProjectilesLeaveAtLifetimeZeroOrOutsideTheLevel) {
  g_game = game.get();
  auto& list = game->m_level.m_projectiles;
  AddProjectile(list, 2000, -1);            // exactly on the right edge: stays
  AddProjectile(list, 2001, -1);            // past it: removed
  AddProjectile(list, 300, 0);              // lifetime 0: removed in the same frame
  AddProjectile(list, 400, -1).m_behavior = LaunchAnother;  // appends while the list is walked
  game->UpdateProjectiles();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_FLOAT_EQ(list.front().m_pos.x, 2000);
  EXPECT_EQ(list.back().m_phase[0], 7);  // the appended one ran in the same pass
  g_game = nullptr;
}

TEST_F(LevelPasses, FoodRestsOnThePlatformBelowOrFallsOutOfTheLevel) {
  AddPlatform(game->m_level, 100, 500, 400, 32);
  CSprite& resting = AddFood(game->m_level, 200, 440, 20);
  AddFood(game->m_level, 900, 900, 20);
  game->m_elapsedMs = 50;
  for (int frame = 0; frame < 20; ++frame) game->UpdateFoodItems();
  ASSERT_EQ(game->m_level.m_foodItems.size(), 1u);
  EXPECT_EQ(&game->m_level.m_foodItems.front(), &resting);
  EXPECT_FLOAT_EQ(resting.m_velocity[1], 0);
  EXPECT_FLOAT_EQ(resting.m_pos.y, 500 - 32 + 1);  // one pixel inside, so the contact holds
}

// However long the frame, a falling item lands on a floor thinner than one frame's fall, as a
// fighter does, and stays on it.
TEST_F(LevelPasses, FoodFallingInLongFramesLandsOnAThinFloor) {
  AddPlatform(game->m_level, 100, 500, 400, 10);
  for (const uint32_t frameMs : {16u, 33u, 100u, 250u, 500u, 1000u}) {
    SCOPED_TRACE(testing::Message() << frameMs << " ms frames");
    auto& items = game->m_level.m_foodItems;
    items.clear();
    CSprite& item = AddFood(game->m_level, 200, 300, 60);
    game->m_elapsedMs = frameMs;
    for (uint32_t t = 0; t < 3000; t += frameMs) {
      ApplyPhysicsPass(game->m_physics, game->m_level, game->m_players, 0, frameMs);
      game->UpdateFoodItems();
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_FLOAT_EQ(item.m_pos.x, 200);
    EXPECT_FLOAT_EQ(item.m_pos.y, 500 - 32 + 1);
    EXPECT_FLOAT_EQ(item.m_velocity[1], 0);
  }
}

// A dropped item pops up under a thin platform: however long the frame, it stops beneath the
// platform and comes down on the floor below, as in short frames, never onto the platform.
TEST_F(LevelPasses, FoodPoppingUpUnderAThinPlatformComesDownOnTheFloorBelow) {
  AddPlatform(game->m_level, 100, 500, 400, 32);  // the floor
  AddPlatform(game->m_level, 100, 380, 400, 12);  // 8 px over the item
  for (const uint32_t frameMs : {16u, 33u, 100u, 250u, 500u, 1000u}) {
    SCOPED_TRACE(testing::Message() << frameMs << " ms frames");
    auto& items = game->m_level.m_foodItems;
    items.clear();
    CSprite& item = AddFood(game->m_level, 200, 400, -100);  // a dropped item's pop
    game->m_elapsedMs = frameMs;
    bool stoppedUnder = false;
    for (uint32_t t = 0; t < 3000; t += frameMs) {
      if (t > 0) ApplyPhysicsPass(game->m_physics, game->m_level, game->m_players, 0, frameMs);
      game->UpdateFoodItems();
      if (item.m_pos.y == 392) stoppedUnder = true;
    }
    ASSERT_EQ(items.size(), 1u);
    EXPECT_TRUE(stoppedUnder);
    EXPECT_FLOAT_EQ(item.m_pos.x, 200);
    EXPECT_FLOAT_EQ(item.m_pos.y, 500 - 32 + 1);
    EXPECT_FLOAT_EQ(item.m_velocity[1], 0);
  }
}

TEST_F(LevelPasses, TexturesAreFetchedAgainByNameAfterTheDeviceWasMadeAnew) {
  fixtures::WriteFile("images/objects_sprites/taco.bmp", fixtures::MakeBmp24(32, 32, [](int, int) {
    return Rgba{0, 200, 0, 255};
  }));
  fixtures::WriteFile("images/level/bgtiles.bmp", fixtures::MakeBmp24(256, 256, [](int, int) {
    return Rgba{9, 9, 9, 255};
  }));
  CTextureManager& textures = game->m_textureManager;
  CSprite& master = game->m_masterLists.m_foods.emplace_back();
  master.m_kind = 212;  // the taco
  BindSheet(master, "images/objects_sprites/taco.bmp", &textures);
  DisplayInfo& tiles = game->m_level.m_tileLayer;
  tiles.m_kind = KIND_TILE_LAYER;
  BindSheet(tiles, "images/level/bgtiles.bmp", &textures);
  CSprite& thrown = AddProjectile(game->m_level.m_projectiles, 100, -1);
  thrown.m_kind = 212;  // a food kind thrown as a projectile
  CSprite& own = AddProjectile(game->m_level.m_projectiles, 100, -1);
  own.m_kind = 799;  // no master of its kind: fetches again by its own name
  own.SetTextureName("images/level/bgtiles.bmp");

  textures.ReleaseAll();
  game->RebindTextures();
  ASSERT_NE(tiles.GetTexture(), nullptr);
  EXPECT_STREQ(tiles.m_textureName, "images/level/bgtiles.bmp");
  ASSERT_NE(master.GetTexture(), nullptr);
  EXPECT_EQ(thrown.GetTexture(), master.GetTexture());
  EXPECT_STREQ(thrown.m_textureName, "images/objects_sprites/taco.bmp");
  EXPECT_EQ(own.GetTexture(), tiles.GetTexture());
}

}  // namespace
