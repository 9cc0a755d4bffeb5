#include <gtest/gtest.h>

#include "e2e/game_process.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"

namespace {

using namespace std::chrono_literals;

TEST(GameWindow, OpensWithItsTitleAndClosingItEndsTheProgramCleanly) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  fixtures::EnsureStartupFiles(e2e::DataDir());
  fixtures::EnsureKindFiles(e2e::DataDir());
  e2e::GameProcess game;
  const Window window = display.Find("Halvorn's: Quorvale V1.0", 20s);
  ASSERT_NE(window, 0u) << "the game's window never appeared";
  std::this_thread::sleep_for(500ms);  // let the frame loop run a while
  // Ask again now and then: a request sent while the window is still being set up can be lost,
  // and the leak check at the end is slow on a busy machine.
  std::optional<int> code;
  for (const auto end = std::chrono::steady_clock::now() + 120s; !code && std::chrono::steady_clock::now() < end;) {
    display.Close(display.Find("Halvorn's: Quorvale V1.0", 1s));
    code = game.Wait(1s);
  }
  ASSERT_TRUE(code.has_value()) << "the game did not end after its window was closed";
  EXPECT_EQ(*code, 0);
}

}  // namespace
