#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/input.h"
#include "fixtures/local_keys.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace {

using CW = CommandWord;

// The game object over a real window on the offscreen driver; keys arrive as SDL events, as the
// desktop would deliver them.
class LocalInputTest : public testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/quorvale-localinput-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_configHome = pattern;
    setenv("XDG_CONFIG_HOME", m_configHome.c_str(), 1);
    ASSERT_TRUE(m_window.Create("local input test", 800, 600));
    game.m_hWnd = &m_window;
    game.m_inputGuid = InputGuid{0x666FCCA3, 0x150E, 0x4514, {0xA9, 0xE2, 0xE2, 0x84, 0x49, 0xA7, 0xC4, 0x01}};
    game.m_windowed = 1;
    game.m_screenState = SCREEN_GAME;
    DI_Init();
  }
  void TearDown() override {
    DI_Shutdown();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    m_window.Destroy();
    std::filesystem::remove_all(m_configHome);
  }

  void Focus() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_window.Id();
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
  }
  void Key(SDL_Scancode key, bool down) { fixtures::PushKey(m_window, key, down); }
  // The first read rebuilds the input devices (the game starts with a rebuild pending).
  void FirstRead() {
    ASSERT_EQ(game.m_reacquireInput, 1);
    game.ReadLocalInput();
    EXPECT_EQ(game.m_reacquireInput, 0);
    Focus();
  }

  std::string m_configHome;
  platform::Window m_window;
  CGameObject game;
  PlayerSlot& local = game.m_players[0];
};

TEST_F(LocalInputTest, KeysReachTheLocalSlotMarkedWithItsIndexAndKind) {
  FirstRead();
  Key(SDL_SCANCODE_LEFT, true);
  Key(SDL_SCANCODE_A, true);
  game.ReadLocalInput();
  EXPECT_EQ(local.m_held, CW(CW::kValid | CW::kLeft | CW::kAttack, 0));
  EXPECT_EQ(local.m_pressed, CW(CW::kValid | CW::kLeft | CW::kAttack, 0));
  EXPECT_FALSE(local.m_held.Has0(CW::kPressedWord));
  EXPECT_TRUE(local.m_pressed.Has0(CW::kPressedWord));
  EXPECT_EQ(local.m_held.Player(), 0u);
  EXPECT_EQ(local.m_index, 0);

  game.ReadLocalInput();  // still held, no longer newly pressed
  EXPECT_EQ(local.m_held, CW(CW::kValid | CW::kLeft | CW::kAttack, 0));
  EXPECT_FALSE(local.m_pressed.Has0(CW::kValid));

  // All keys up: the poll marks the word changed, and the slot keeps the mark.
  Key(SDL_SCANCODE_LEFT, false);
  Key(SDL_SCANCODE_A, false);
  game.ReadLocalInput();
  EXPECT_TRUE(local.m_held.Has0(CW::kChanged));
  game.ReadLocalInput();
  EXPECT_TRUE(local.m_held.Has0(CW::kChanged));
  EXPECT_FALSE(local.m_held.Has0(CW::kValid));
}

TEST_F(LocalInputTest, PauseMenuStoresZeroWordsAndMatchOverRepeatsTheLastPoll) {
  FirstRead();
  Key(SDL_SCANCODE_RIGHT, true);
  game.ReadLocalInput();
  ASSERT_TRUE(local.m_held.Has0(CW::kRight));

  game.m_screenState = SCREEN_MENUS;
  game.ReadLocalInput();
  EXPECT_FALSE(local.m_held.Has0(CW::kValid));
  EXPECT_FALSE(local.m_held.Has0(CW::kRight));
  EXPECT_FALSE(local.m_pressed.Has0(CW::kValid));

  // After the winner is found the devices are not polled: a key going up changes nothing.
  game.m_screenState = SCREEN_GAME;
  game.ReadLocalInput();
  ASSERT_TRUE(local.m_held.Has0(CW::kRight));
  game.m_match.m_matchOver = 1;
  Key(SDL_SCANCODE_RIGHT, false);
  game.ReadLocalInput();
  game.ReadLocalInput();
  EXPECT_TRUE(local.m_held.Has0(CW::kRight));
}

}  // namespace
