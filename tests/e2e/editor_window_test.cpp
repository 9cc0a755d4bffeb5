#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>

#include "e2e/game_process.h"

namespace {

using namespace std::chrono_literals;

TEST(EditorWindow, OpensWithItsTitleAndClosingItEndsTheProgramCleanly) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  if (access((e2e::BinaryDir() + "/spriteedit").c_str(), X_OK) != 0)
    GTEST_SKIP() << "the editor is not built";
  setenv("QT_QPA_PLATFORM", "xcb", 1);  // the child shows its form on the test's display
  e2e::GameProcess editor({}, "spriteedit");
  const char* title = "Ostrel's Sprite Editor";
  ASSERT_NE(display.Find(title, 20s), 0u) << "the editor's window never appeared";
  std::optional<int> code;
  // The leak check at the end is slow on a busy machine.
  for (const auto end = std::chrono::steady_clock::now() + 120s; !code && std::chrono::steady_clock::now() < end;) {
    display.Close(display.Find(title, 1s));
    code = editor.Wait(1s);
  }
  ASSERT_TRUE(code.has_value()) << "the editor did not end after its window was closed";
  EXPECT_EQ(*code, 0);
}

}  // namespace
