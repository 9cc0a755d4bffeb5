// Eight fighters of the default data set in a match with their panels over it, drawn on the real
// renderer; the picture stays in the build folder.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "dataset_fixture.h"
#include "engine/font.h"
#include "engine/gfx.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace {

TEST(DefaultDataSet, EightPanelsGlideIntoTheirPlacesOverAMatch) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::Window window;
  ASSERT_TRUE(window.Create("hud picture", 800, 600));
  auto game = std::make_unique<CGameObject>();
  game->m_hWnd = &window;
  // The textures need the device made here, so SetDevice must follow InitD3D.
  game->InitD3D(false);
  game->m_textureManager.SetDevice(game->m_device);
  ASSERT_NO_THROW(game->m_soundManager.Init());
  ASSERT_TRUE(LoadFonts(game->m_textureManager));
  // Cleared after the set-up, so only the load and the drawing below can leave a message box.
  platform::ClearRecordedMessageBoxes();
  // Eight slots with one fighter id and a count of eight, so LoadGame builds eight panels.
  for (uint32_t i = 0; i < 8; ++i) game->m_players[i].m_fighterId = 100;
  game->m_net.SetPlayerCount(8);
  ASSERT_NO_THROW(game->LoadGame("Map1"));
  ASSERT_EQ(game->m_hud.m_entryCount, 8);
  // Two fighters get other health and lives than the load gave them, so their panels show changed
  // values.
  game->m_level.m_characters[3].m_health = 150;
  game->m_level.m_characters[5].m_lives = 12;

  // One scene drawn with or without the panels; the two readbacks differ only where the panels
  // are.
  const auto draw = [&](bool hud) {
    game->Clear(0, 0, 0);
    SpriteBatch sprite(game->m_device);
    EXPECT_TRUE(sprite.Begin());
    game->DrawBackground(&sprite);
    game->DrawLevel(&sprite);
    if (hud) game->m_hud.DrawGUI(&sprite, 0);
    sprite.End();
    return game->m_device->ReadPixels(0, 0, 800, 600);
  };
  const std::vector<uint32_t> bare = draw(false);
  // 200 updates of 16 ms give the panels 3200 ms to glide into place before the picture is taken.
  for (int step = 0; step < 200; ++step) game->m_hud.Update(16);
  const std::vector<uint32_t> pixels = draw(true);
  fixtures::WritePicture(dataset_test::PictureDir() + "/match_hud.bmp", pixels, 800, 600);

  // Each panel covers its grid place and nothing right of the fourth column.
  const int places[8][2] = {{16, 16}, {144, 16}, {272, 16}, {400, 16}, {16, 80}, {144, 80}, {272, 80}, {400, 80}};
  // Each place is a 128 by 64 block; over a quarter of it (2048 pixels) must differ from the bare
  // scene.
  for (const auto& place : places) {
    size_t changed = 0;
    for (int y = place[1]; y < place[1] + 64; ++y) {
      for (int x = place[0]; x < place[0] + 128; ++x) changed += pixels[y * 800 + x] != bare[y * 800 + x];
    }
    EXPECT_GT(changed, 128u * 64u / 4) << place[0] << ", " << place[1];
  }
  // The fourth column ends at 528, so column 560 over both panel rows must stay as the bare scene.
  for (int y = 16; y < 144; ++y) EXPECT_EQ(pixels[y * 800 + 560], bare[y * 800 + 560]);
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  game->UnloadGame();
  game->Release();
}

}  // namespace
