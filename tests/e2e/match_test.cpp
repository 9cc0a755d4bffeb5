// A whole match in the real game object on the test's X display: two Kadrels, the local one
// driven by key presses through the input layer, the other by command words in its slot, fight
// until one of them is out; a picture of a frame in the middle of the fight is kept.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/input.h"
#include "fixtures/local_keys.h"
#include "fixtures/media_files.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/frame_loop.h"
#include "match/menus/menu.h"
#include "world/game_object.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kMaxFrames = 20000;  // over five minutes of match time
constexpr uint32_t V = CommandWord::kValid;

// What a fighter's script wants this frame: walk towards the other, jump when the other is
// well above, strike when close.
struct Intent {
  uint32_t held = 0;     // keys held
  uint32_t pressed = 0;  // keys newly pressed
};

Intent Script(const CCharacter& me, const CCharacter& other, uint32_t frame, uint32_t phase) {
  Intent intent;
  const float dx = other.m_pos.x - me.m_pos.x;
  const float dy = other.m_pos.y - me.m_pos.y;
  if (std::fabs(dx) > 50.0f) {
    intent.held = dx > 0 ? CommandWord::kRight : CommandWord::kLeft;
    if (dy < -60.0f && (frame + phase) % 40 == 0) intent.pressed = CommandWord::kUp;
  } else if ((frame + phase) % 12 == 0) {
    intent.pressed = CommandWord::kAttack;
  }
  intent.held |= intent.pressed;
  return intent;
}

SDL_Scancode ScancodeOf(uint32_t key) {
  switch (key) {
    case CommandWord::kLeft:
      return SDL_SCANCODE_LEFT;
    case CommandWord::kRight:
      return SDL_SCANCODE_RIGHT;
    case CommandWord::kUp:
      return SDL_SCANCODE_UP;
    default:
      return SDL_SCANCODE_A;
  }
}

// Turns the local fighter's wanted keys into key events for the window.
void PressKeys(const platform::Window& window, uint32_t wanted, uint32_t& down) {
  for (uint32_t key : {CommandWord::kLeft, CommandWord::kRight, CommandWord::kUp, CommandWord::kAttack}) {
    const bool want = (wanted & key) != 0;
    const bool isDown = (down & key) != 0;
    if (want == isDown) continue;
    fixtures::PushKey(window, ScancodeOf(key), want);
    down ^= key;
  }
}

FighterState State(const CCharacter& ch) { return ch.m_machine.CurrentState(); }

TEST(WholeMatch, TwoKadrelsFightToAResultInTheRealRenderer) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
  const std::string data = e2e::DataDir();
  std::filesystem::current_path(data);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  platform::SetClockForTest(5000000);
  platform::SeedRand(12345);

  platform::Window window;
  ASSERT_TRUE(CreateMainWindow(window, 800, 600));
  auto game = std::make_unique<CGameObject>();
  game->m_hWnd = &window;
  window.Show();
  ASSERT_TRUE(game->Init());
  // A match as the menus would set it up: a single-player server with two Kadrels.
  game->m_net.SetRole(ROLE_SERVER, true);
  game->m_net.SetPlayerCount(2);
  game->m_net.SetLocalIndex(0);
  game->m_players[0].m_fighterId = 100;
  game->m_players[1].m_fighterId = 100;
  game->LoadGame("Map1");
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  CCharacter& local = *game->m_players[0].m_character;
  CCharacter& remote = *game->m_players[1].m_character;
  for (CCharacter* ch : {&local, &remote}) {
    ch->m_lives = 1;
    ch->m_health = 60;  // a short fight
  }
  // Both start on the middle ground of the map, a little apart: the scripts walk straight at each
  // other and would not find a way round a ledge.
  local.SetPosition(712, 640, 0);
  remote.SetPosition(792, 640, 0);
  remote.SetTint(255, 80, 80);

  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.windowID = window.Id();
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  SDL_PushEvent(&focus);

  const std::string outDir = e2e::BinaryDir() + "/e2e_output";
  std::filesystem::create_directories(outDir);
  bool pictured = false;
  uint32_t keysDown = 0;
  uint32_t frame = 0;
  uint32_t hurtFrames = 0;
  for (; frame < kMaxFrames && game->m_screenState != SCREEN_MENUS; ++frame) {
    platform::AdvanceClockForTest(kFrameMs);
    game->UpdateFrameTimer();
    const Intent mine = Script(local, remote, frame, 0);
    PressKeys(window, game->m_match.m_matchOver ? 0 : mine.held, keysDown);
    const Intent theirs = Script(remote, local, frame, 6);
    game->m_players[1].m_held = CommandWord(theirs.held ? V | theirs.held : 0, 0);
    game->m_players[1].m_pressed = CommandWord(theirs.pressed ? V | theirs.pressed : 0, 0);
    game->RunGame();
    game->RenderScene(0, 0, 0);
    hurtFrames += State(local) == FighterState::Damaged || State(remote) == FighterState::Damaged;
    // The first blow that lands shows the fight.
    if (!pictured && (local.m_health < 60 || remote.m_health < 60)) {
      const std::vector<uint32_t> pixels = game->m_device->ReadPixels(0, 0, 800, 600);
      fixtures::WritePicture(outDir + "/match_midway.bmp", pixels, 800, 600);
      size_t lit = 0;
      for (uint32_t p : pixels) lit += (p & 0xFFFFFF) != 0;
      EXPECT_GT(lit, 1000u) << "the picture of the fight is nearly black";
      pictured = true;
    }
  }
  ASSERT_EQ(game->m_screenState, SCREEN_MENUS) << "no result after " << frame << " frames";
  EXPECT_TRUE(pictured);
  EXPECT_GT(hurtFrames, 0u);
  ASSERT_NE(game->m_menu, nullptr);
  const Menu& result = *game->m_menu;
  const int32_t winner = result.m_stats[1];
  ASSERT_TRUE(winner == 0 || winner == 1);
  const int32_t loser = 1 - winner;
  EXPECT_EQ(result.m_message, "Kadrel Wins!");
  EXPECT_EQ(result.m_rowCount, 2);
  EXPECT_EQ(result.m_rows[loser].deaths, 1);
  EXPECT_EQ(game->m_players[winner].m_wins, 1);
  EXPECT_EQ(game->m_players[loser].m_losses, 1);
  EXPECT_EQ(game->m_players[loser].m_character->m_lives, 0);
  game->UnloadGame();
  game.reset();
  platform::ReleaseClockForTest();
}

}  // namespace
