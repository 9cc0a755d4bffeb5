// Every map of the default data set drawn as a match shows it: the tiled background and the
// level's objects through the camera on the real renderer. The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataset_fixture.h"
#include "engine/gfx.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace {

TEST(DefaultDataSet, EveryMapDrawsThroughTheCameraOverItsTiles) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::Window window;
  ASSERT_TRUE(window.Create("map pictures", 800, 600));
  auto game = std::make_unique<CGameObject>();  // far too large for the stack
  game->m_hWnd = &window;
  game->InitD3D(false);
  game->m_textureManager.SetDevice(game->m_device);
  platform::ClearRecordedMessageBoxes();
  for (int map = 1; map <= 8; ++map) {
    const std::string name = "Map" + std::to_string(map);
    SCOPED_TRACE(name);
    CLevel& level = game->m_level;
    ASSERT_TRUE(game->m_masterLists.LoadLevel(level, name, &game->m_textureManager, nullptr));
    CCamera& camera = game->m_camera;
    camera.SetBounds(0, 0, static_cast<float>(level.m_height), static_cast<float>(level.m_width));
    camera.m_scrollStep = 1;
    camera.SetMargins(200, 190);
    const SpawnSlot& spawn = level.GetSpawnLocation(0);
    camera.SetView({static_cast<float>(spawn.x), static_cast<float>(spawn.y), 0}, 800, 600);

    game->Clear(0, 0, 0);
    SpriteBatch sprite(game->m_device);
    ASSERT_TRUE(sprite.Begin());
    game->DrawBackground(&sprite);
    game->DrawLevel(&sprite);
    sprite.End();
    const std::vector<uint32_t> pixels = game->m_device->ReadPixels(0, 0, 800, 600);
    fixtures::WritePicture(dataset_test::PictureDir() + "/level_" + name + ".bmp", pixels, 800, 600);

    // The tiles cover the whole view, and some objects stand out from them.
    size_t black = 0;
    for (uint32_t p : pixels) black += (p & 0xFFFFFF) == 0;
    EXPECT_LT(black, pixels.size() / 100);
    size_t visibleObjects = 0;
    for (CSprite& object : level.m_objects) {
      visibleObjects += camera.IsVisible(object.m_pos, &object.m_drawOffset, object.GetCellWidth(), object.GetCellHeight());
    }
    EXPECT_GT(visibleObjects, 0u);
  }
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  game->m_level.Clear();
  game->m_textureManager.ReleaseAll();
  game->Release();
}

}  // namespace
