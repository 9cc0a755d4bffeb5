#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "e2e/game_process.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
// After the test headers: X11's macros would clash with them.
#include <X11/Xutil.h>

namespace {

using namespace std::chrono_literals;

// The colour of the highlighted first row of the key configuration screen at (50, 75).
bool ScreenIsUp(e2e::Display& display, Window window) {
  XImage* image = XGetImage(display.Get(), window, 0, 0, 800, 600, AllPlanes, ZPixmap);
  if (!image) return false;
  const unsigned long pixel = XGetPixel(image, 50, 75);
  XDestroyImage(image);
  return (pixel & 0xFFFFFF) == 0x3C4682u;
}

// "-config" opens the key configuration screen over the game's window before the first frame;
// closing the window there ends the program as it does from the game.
TEST(KeyConfiguration, ClosingTheWindowDuringTheScreenEndsTheProgramCleanly) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  // The start-up may make the window anew; a request to a window that just went is not fatal.
  XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
  fixtures::EnsureStartupFiles(e2e::DataDir());
  fixtures::EnsureKindFiles(e2e::DataDir());
  char pattern[] = "/tmp/quorvale-keys-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  setenv("XDG_CONFIG_HOME", pattern, 1);  // the game inherits it: the user's own bindings stay untouched
  // The GL driver of the virtual display leaves a thread-local block behind that the sanitizer
  // build's leak check trips over at exit; the software renderer draws the same screen.
  setenv("SDL_RENDER_DRIVER", "software", 1);
  e2e::GameProcess game({"-config"});
  unsetenv("SDL_RENDER_DRIVER");

  Window window = 0;
  bool up = false;
  const auto end = std::chrono::steady_clock::now() + 30s;
  while (!up && std::chrono::steady_clock::now() < end) {
    window = display.Find("Halvorn's: Quorvale V1.0", 1s);
    up = window != 0 && ScreenIsUp(display, window);
    if (!up) std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(up) << "the key configuration screen never showed";
  ASSERT_FALSE(game.Wait(50ms).has_value()) << "the game ended by itself";
  display.Close(window);
  const auto code = game.Wait(120s);  // the leak check at the end is slow on a busy machine
  std::filesystem::remove_all(pattern);
  ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
  EXPECT_EQ(*code, 0);
}

}  // namespace
