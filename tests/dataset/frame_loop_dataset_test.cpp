// The game's frame loop at rest on its menus, on the default data set: a still page waits for the
// next message, a key pressed then acts as in a loop that never rests, and a page with a timer
// waits no longer than until its time.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "fixtures/local_keys.h"
#include "fixtures/temp_dir.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kStartMs = 200000;
constexpr uint32_t kTickMs = 16;  // a pass that does not rest comes at the next tick

struct Key {
  uint32_t atMs;
  SDL_Scancode code;
  bool down;
};

// The real passes of the loop on the test's clock, as they come on a display: a pass that ticks
// 16 ms after the last; a pass that rests when the next key comes, or when its wait runs out.
class RestingLoop : public ::testing::Test {
 protected:
  void SetUp() override {
    m_chdir = std::make_unique<fixtures::ScopedChdir>(dataset_test::DataDir());
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    platform::SetClockForTest(kStartMs);
    g_quit = 0;
    ASSERT_TRUE(m_window.Create(kMainWindowTitle, 800, 600));
    game = std::make_unique<CGameObject>();
    g_game = game.get();
    game->m_hWnd = &m_window;
    ASSERT_TRUE(game->Init());
    ASSERT_NE(game->m_menu, nullptr);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = m_window.Id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
  }
  void TearDown() override {
    g_game = nullptr;
    game.reset();
    m_window.Destroy();
    platform::ReleaseClockForTest();
  }

  Menu& Root() { return *game->m_menu; }
  static uint32_t Now() { return timeGetTime(); }

  // Passes until the clock reaches `endMs`, the keys going in as they come; `each` looks at
  // every pass. The passes run.
  int RunUntil(uint32_t endMs, std::deque<Key> keys = {}, const std::function<void()>& each = {}) {
    int passes = 0;
    while (static_cast<int32_t>(endMs - Now()) > 0) {
      const uint32_t rest = RestMs(*game);
      uint32_t next = rest > 0 ? Now() + rest : m_nextTick(Now());
      if (rest > 0 && !keys.empty() && keys.front().atMs < next) next = std::max(Now(), keys.front().atMs);
      for (; !keys.empty() && keys.front().atMs <= next; keys.pop_front()) {
        fixtures::PushKey(m_window, keys.front().code, keys.front().down);
      }
      platform::SetClockForTest(next);
      EXPECT_TRUE(RunOnePass(*game, m_window));
      ++passes;
      if (each) each();
    }
    return passes;
  }

  // When a pass that does not rest comes after one at `now`.
  std::function<uint32_t(uint32_t)> m_nextTick = [](uint32_t now) { return now + kTickMs; };
  fixtures::TempDir m_config;
  std::unique_ptr<fixtures::ScopedChdir> m_chdir;
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

// On a volume entry at rest, a key's first step comes at the first 20 ms mark after the press
// and one more at every later mark while it is held, as when the loop ticks all along: the
// press wakes the loop at a time that passes no mark, and a tap ends before the loop would
// stop waiting by itself.
TEST_F(RestingLoop, AVolumeKeyPressedAtRestStepsAtEveryMarkWhileHeld) {
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_OPTIONS);
  RunUntil(Now() + 1000, {{Now() + 100, SDL_SCANCODE_DOWN, true}, {Now() + 180, SDL_SCANCODE_DOWN, false}});
  ASSERT_EQ(Root().m_selected, 1) << "the effect volume chosen";

  struct Case {
    const char* what;
    int16_t entry;
    SDL_Scancode key;
    uint32_t holdMs;
    int32_t steps;  // marks of 20 ms passed while the key was down, with the direction
  };
  const Case cases[] = {
      {"Left tapped on the effect volume", 1, SDL_SCANCODE_LEFT, 20, -1},
      {"Right held on the effect volume", 1, SDL_SCANCODE_RIGHT, 300, 15},
      {"Right tapped on the music volume", 2, SDL_SCANCODE_RIGHT, 20, 1},
      {"Left held on the music volume", 2, SDL_SCANCODE_LEFT, 300, -15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Root().m_selected = c.entry;
    game->m_soundManager.SetSoundVolume(50);
    game->m_soundManager.SetMusicVolume(50);
    RunUntil(Now() + 1000);
    ASSERT_GT(RestMs(*game), 0u) << "at rest before the press";
    // The press comes on the last millisecond before a mark: the pass it wakes passes none, the
    // next pass (16 ms on) does.
    const uint32_t press = Now() + 19 - Now() % 20;
    RunUntil(press + c.holdMs + 1000, {{press, c.key, true}, {press + c.holdMs, c.key, false}});
    const int32_t volume = c.entry == 1 ? game->m_soundManager.m_soundVolume : game->m_soundManager.m_musicVolume;
    EXPECT_EQ(volume - 50, c.steps);
    EXPECT_GT(RestMs(*game), 0u) << "at rest again once the key is up";
  }
}

// A volume key's press steps once however short it is: a 10 ms tap whose press and release fall
// in one pass, or in two passes with no 20 ms mark between them, at rest or while the loop ticks
// (each step changes the picture, so taps 97 ms apart never let it rest).
TEST_F(RestingLoop, AShortVolumeTapStepsOnce) {
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_OPTIONS);
  Root().m_selected = 1;
  game->m_soundManager.SetSoundVolume(50);
  RunUntil(Now() + 1000);
  struct Case {
    const char* what;
    uint32_t apartMs;
    int taps;
  };
  for (const Case& c : {Case{"ticking", 97, 20}, Case{"at rest", 1003, 8}}) {
    SCOPED_TRACE(c.what);
    const int32_t before = game->m_soundManager.m_soundVolume;
    const uint32_t start = Now() + 1;
    std::deque<Key> keys;
    for (int i = 0; i < c.taps; ++i) {
      const uint32_t press = start + c.apartMs * static_cast<uint32_t>(i);
      keys.push_back({press, SDL_SCANCODE_RIGHT, true});
      keys.push_back({press + 10, SDL_SCANCODE_RIGHT, false});
    }
    RunUntil(start + c.apartMs * static_cast<uint32_t>(c.taps) + 1000, keys);
    EXPECT_EQ(game->m_soundManager.m_soundVolume - before, c.taps);
  }
}

// Every press steps once, however many fall into one pass of the loop and whatever is still due
// from the pass before: taps 2 ms apart (the pass after the first press takes the rest), taps one
// pass apart, a tap the other way, and a tap followed by a hold, whose marks step on as a hold
// alone does (15 from 1 ms before a mark over 300 ms, the press's own step the first of them).
TEST_F(RestingLoop, VolumeTapsWithinOnePassStepOnceEach) {
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_OPTIONS);
  Root().m_selected = 1;
  struct Tap {
    uint32_t atMs;  // after the first press, which comes 1 ms before a 20 ms mark
    SDL_Scancode key;
    uint32_t forMs;
  };
  struct Case {
    const char* what;
    std::vector<Tap> taps;
    int32_t steps;
  };
  constexpr SDL_Scancode kRight = SDL_SCANCODE_RIGHT, kLeft = SDL_SCANCODE_LEFT;
  const Case cases[] = {
      {"two taps in one pass", {{0, kRight, 1}, {2, kRight, 1}}, 2},
      {"three taps in one pass", {{0, kRight, 1}, {2, kRight, 1}, {4, kRight, 1}}, 3},
      {"a tap in each of four passes", {{0, kRight, 1}, {16, kRight, 1}, {32, kRight, 1}, {48, kRight, 1}}, 4},
      {"Right then Left in one pass", {{0, kRight, 1}, {2, kLeft, 1}}, 0},
      {"Left then Left and Right in one pass", {{0, kLeft, 1}, {2, kLeft, 1}, {4, kRight, 1}}, -1},
      {"Left then a hold of Right in one pass", {{0, kLeft, 1}, {2, kLeft, 1}, {4, kRight, 300}}, 12},
      {"a tap then a hold in one pass", {{0, kRight, 1}, {2, kRight, 300}}, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    game->m_soundManager.SetSoundVolume(50);
    RunUntil(Now() + 1000);
    ASSERT_GT(RestMs(*game), 0u) << "at rest before the taps";
    const uint32_t first = Now() + 119 - Now() % 20;
    std::deque<Key> keys;
    for (const Tap& tap : c.taps) {
      keys.push_back({first + tap.atMs, tap.key, true});
      keys.push_back({first + tap.atMs + tap.forMs, tap.key, false});
    }
    std::sort(keys.begin(), keys.end(), [](const Key& a, const Key& b) { return a.atMs < b.atMs; });
    RunUntil(first + 1000, keys);
    EXPECT_EQ(game->m_soundManager.m_soundVolume - 50, c.steps);
  }
}

// The loop's own ticks: its sleep ends at the next 1/64 s of the clock, so the pass after the
// one a press wakes from a rest comes 1 to 16 ms later, within a 15 ms tap as often as not. Taps
// about a second apart, each after the menu has rested, step once each, whatever the phase of
// the press against the ticks and the 20 ms marks; a key held still steps at every mark.
TEST_F(RestingLoop, VolumeTapsAfterARestStepOnceEachOnTheLoopsOwnTicks) {
  m_nextTick = [](uint32_t now) {
    const uint64_t tick = uint64_t{now} * 64 / 1000 + 1;
    return static_cast<uint32_t>((tick * 1000 + 63) / 64);
  };
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_OPTIONS);
  Root().m_selected = 1;
  game->m_soundManager.SetSoundVolume(50);
  for (uint32_t tap = 0; tap < 16; ++tap) {
    SCOPED_TRACE("tap " + std::to_string(tap));
    RunUntil(Now() + 1000);
    ASSERT_GT(RestMs(*game), 0u) << "at rest before the press";
    const int32_t before = game->m_soundManager.m_soundVolume;
    const uint32_t press = Now() + 100 + 3 * tap;
    RunUntil(press + 100, {{press, SDL_SCANCODE_RIGHT, true}, {press + 15, SDL_SCANCODE_RIGHT, false}});
    EXPECT_EQ(game->m_soundManager.m_soundVolume - before, 1);
  }
  RunUntil(Now() + 1000);
  ASSERT_GT(RestMs(*game), 0u);
  // Pressed 1 ms before a mark, the key is seen held across the 15 marks of its 300 ms.
  const int32_t before = game->m_soundManager.m_soundVolume;
  const uint32_t press = Now() + 119 - Now() % 20;
  RunUntil(press + 1000, {{press, SDL_SCANCODE_LEFT, true}, {press + 300, SDL_SCANCODE_LEFT, false}});
  EXPECT_EQ(before - game->m_soundManager.m_soundVolume, 15);
}

// The intro pages turn on time, and the main menu, built again every 30 s, rests in between as
// the third intro page does, which has no timer: the loop waits no longer than until the page's
// time, and rebuilding it costs no more than the half second its new picture is watched.
TEST_F(RestingLoop, PagesWithATimerRestUntilTheirTime) {
  std::vector<std::pair<MenuId, uint32_t>> shown;  // each page and when it came
  const auto watch = [&] {
    if (Root().m_screenMs == 0.0) shown.emplace_back(Root().m_menuId, Now() - kStartMs);
  };
  RunUntil(kStartMs + 6000, {}, watch);
  ASSERT_EQ(shown, (std::vector<std::pair<MenuId, uint32_t>>{{MENU_INTRO2, 2000}, {MENU_INTRO3, 4000}}));
  ASSERT_GT(RestMs(*game), 0u);
  const int introPasses = RunUntil(Now() + 60000);

  const uint32_t enter = Now() + 100;
  shown.clear();
  RunUntil(enter + 60500, {{enter, SDL_SCANCODE_RETURN, true}, {enter + 50, SDL_SCANCODE_RETURN, false}}, watch);
  const auto since = [&](uint32_t ms) { return static_cast<uint32_t>(enter + ms - kStartMs); };
  EXPECT_EQ(shown, (std::vector<std::pair<MenuId, uint32_t>>{
                       {MENU_MAIN, since(0)}, {MENU_MAIN, since(30000)}, {MENU_MAIN, since(60000)}}));
  EXPECT_GT(RestMs(*game), 0u);
  const int mainPasses = RunUntil(Now() + 60000);
  EXPECT_LE(mainPasses, introPasses + 2 * 40) << "passes in a minute on the main menu, against "
                                              << introPasses << " on the third intro page";

  // The fighter choice shows the seconds left of its minute: each goes as it runs out.
  const uint32_t choose = Now() + 100;
  std::vector<uint32_t> seconds;  // when the countdown went down
  bool rested = false;
  RunUntil(choose + 4500, {{choose, SDL_SCANCODE_RETURN, true}, {choose + 50, SDL_SCANCODE_RETURN, false}}, [&] {
    if (Root().m_menuId != MENU_FIGHTER_SELECT) return;
    const uint32_t left = static_cast<uint32_t>((Root().m_autoMs - Root().m_screenMs) * 0.001);
    if (seconds.size() < 60 - left) seconds.push_back(Now() - choose);
    rested = rested || RestMs(*game) > 0;
  });
  // 60 only as the page is entered; 59 from the next pass on.
  EXPECT_EQ(seconds, (std::vector<uint32_t>{kTickMs, 1001, 2001, 3001, 4001}));
  EXPECT_TRUE(rested);
}

}  // namespace
