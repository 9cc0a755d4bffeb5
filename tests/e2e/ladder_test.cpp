// The single-player ladder in the real game object on the test's X display, driven by key
// presses through the input layer on the test's clock: from the intro to the first match (Map1,
// five lives, one computer player), a lost match, "Game Over" and the main menu 10 s later.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/font.h"
#include "fixtures/local_keys.h"
#include "fixtures/media_files.h"
#include "fixtures/menu_steps.h"
#include "fixtures/temp_dir.h"
#include "match/menus/menu.h"
#include "match/menus/menu_flow.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/frame_loop.h"
#include "world/character.h"
#include "world/fileio/fileio_ldf.h"
#include "world/game_object.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

namespace {

constexpr uint32_t kFrameMs = 16;

class LadderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!m_display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
    ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
    const std::string data = e2e::DataDir();
    m_chdir = std::make_unique<fixtures::ScopedChdir>(data);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    platform::SetClockForTest(5000000);
    ASSERT_TRUE(CreateMainWindow(m_window, 800, 600));
    game = std::make_unique<CGameObject>();
    game->m_hWnd = &m_window;
    m_window.Show();
    ASSERT_TRUE(game->Init());
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = m_window.Id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
  }
  void TearDown() override {
    if (game) game->Shutdown();
    game.reset();
    m_window.Destroy();
    platform::ReleaseClockForTest();
  }

  // One pass of the frame loop on the test's clock; the scene is drawn on every fourth.
  void Pass() {
    platform::AdvanceClockForTest(kFrameMs);
    fixtures::RunScreenState(*game);
    if (++m_passes % 4 == 0) game->RenderScene(0, 0, 0);
  }
  void RunFor(uint32_t ms) {
    for (uint32_t t = 0; t < ms; t += kFrameMs) Pass();
  }
  void Press(SDL_Scancode key) {
    for (bool down : {true, false}) {
      fixtures::PushKey(m_window, key, down);
      Pass();
    }
  }
  MenuId Screen() const { return game->m_menu ? game->m_menu->m_menuId : MENU_NONE; }
  std::vector<uint32_t> Picture(const std::string& name) {
    game->RenderScene(0, 0, 0);
    std::vector<uint32_t> pixels = game->m_device->ReadPixels(0, 0, 800, 600);
    const std::string dir = e2e::BinaryDir() + "/e2e_output/menus";
    std::filesystem::create_directories(dir);
    fixtures::WritePicture(dir + "/" + name + ".bmp", pixels, 800, 600);
    return pixels;
  }

  e2e::Display m_display;
  fixtures::TempDir m_config;
  std::unique_ptr<fixtures::ScopedChdir> m_chdir;
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
  uint32_t m_passes = 0;
};

TEST_F(LadderTest, TheFirstMatchThenALossGivesGameOverAndTheMainMenu) {
  // A seed whose first draw gives the ladder one computer player, so that a loss ends the match.
  unsigned seed = 1;
  for (;; ++seed) {
    platform::SeedRand(seed);
    if ((platform::Rand() & 1) == 0) break;
  }
  platform::SeedRand(seed);

  RunFor(4500);
  ASSERT_EQ(Screen(), MENU_INTRO3);
  Press(SDL_SCANCODE_RETURN);
  ASSERT_EQ(Screen(), MENU_MAIN);
  Press(SDL_SCANCODE_RETURN);
  ASSERT_EQ(Screen(), MENU_FIGHTER_SELECT);
  Press(SDL_SCANCODE_RIGHT);  // Elder Tavin
  Press(SDL_SCANCODE_LEFT);   // and back to Kadrel
  Press(SDL_SCANCODE_RETURN);
  ASSERT_EQ(Screen(), MENU_STORY);
  EXPECT_EQ(game->m_setup.bots, 1);
  Press(SDL_SCANCODE_RETURN);
  RunFor(100);

  // The first match: Map1, the chosen fighter against one computer player, five lives each.
  ASSERT_EQ(game->m_menu, nullptr);
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  ASSERT_EQ(game->m_net.PlayerCount(), 2u);
  EXPECT_TRUE(game->m_net.IsSinglePlayer());
  EXPECT_EQ(game->m_net.LocalIndex(), 0u);
  EXPECT_EQ(game->m_players[0].m_fighterId, 100u);
  const uint32_t bot = game->m_players[1].m_fighterId;
  EXPECT_TRUE(bot == 101 || bot == 104 || bot == 107) << bot;
  EXPECT_STREQ(game->m_level.m_name, CFileioLDF("datafiles/ldf/Map1.ldf").m_levelName.c_str());
  for (int i = 0; i < 2; ++i) {
    ASSERT_NE(game->m_players[i].m_character, nullptr);
    EXPECT_EQ(game->m_players[i].m_character->m_lives, 5);
    EXPECT_EQ(game->m_players[i].m_lives, 5);
  }
  Picture("ladder_first_match");

  // The player falls out of the level until every life is gone.
  CCharacter& me = *game->m_players[0].m_character;
  for (int pass = 0; pass < 10000 && Screen() != MENU_RESULT; ++pass) {
    if (game->m_match.m_countdownMs >= COUNTDOWN_MS && me.m_health > 0) {
      me.SetPosition(me.m_pos.x, game->m_level.m_height + 400.0f, 0);
    }
    Pass();
  }
  ASSERT_EQ(Screen(), MENU_RESULT) << "lives " << me.m_lives << ", health " << me.m_health;
  EXPECT_EQ(game->m_menu->m_stats[1], 1) << "the computer player won";
  Picture("ladder_result");

  // The result screen goes on by itself after 10 s: the lost ladder ends with "Game Over".
  RunFor(10100);
  ASSERT_EQ(Screen(), MENU_GAME_OVER);
  EXPECT_EQ(game->m_matchLoaded, 0);
  EXPECT_EQ(game->m_net.Role(), ROLE_NONE);
  EXPECT_EQ(game->m_players[0].m_losses, 0);
  const MenuItem& caption = game->m_menu->m_items.at(0);
  EXPECT_EQ(caption.text, "Game Over");
  EXPECT_EQ(caption.textSize, 64);
  const std::vector<uint32_t> gameOver = Picture("ladder_game_over");
  // The same text drawn by hand, centred on x 400 at y 268, gives the same picture.
  game->Clear(0, 0, 0);
  {
    SpriteBatch sprite(game->m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawFontText(&sprite, "Game Over", 64, 400 - static_cast<int32_t>(GetTextHalfWidth("Game Over", 64)), 268, 0);
  }
  EXPECT_EQ(game->m_device->ReadPixels(0, 0, 800, 600), gameOver);

  RunFor(9000);
  EXPECT_EQ(Screen(), MENU_GAME_OVER);
  RunFor(1100);
  EXPECT_EQ(Screen(), MENU_MAIN);
}

}  // namespace
