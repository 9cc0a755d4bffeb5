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

// At rest on its third intro page the game draws nothing new; a window laid over it and taken
// away again, or its pixels spoilt and an expose event sent (as where no backing store keeps a
// covered window's pixels), leave the page to be shown again at once.
TEST(GameWindow, AnUncoveredOrExposedWindowShowsItsPictureAgain) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
  e2e::GameProcess game;
  const Window window = display.Find("Halvorn's: Quorvale V1.0", 20s);
  ASSERT_NE(window, 0u) << "the game's window never appeared";
  const auto pages = e2e::WaitForIntroPages(display, window, 800, 600);
  ASSERT_GE(pages.size(), 2u) << "the intro pages";
  const std::vector<uint32_t> page = display.Grab(window, 800, 600);
  ASSERT_EQ(page, pages.back()) << "the third page waits";
  const auto pageAgain = [&](const char* after) {
    std::vector<uint32_t> shown;
    for (const auto end = std::chrono::steady_clock::now() + 10s; std::chrono::steady_clock::now() < end;) {
      shown = display.Grab(window, 800, 600);
      if (shown == page) return;
      std::this_thread::sleep_for(50ms);
    }
    size_t wrong = 0;
    for (size_t i = 0; i < page.size(); ++i) wrong += shown[i] != page[i];
    ADD_FAILURE() << wrong << " pixels do not show the page after " << after;
  };

  ::Display* x = display.Get();
  int left = 0, top = 0;
  Window child = 0;
  XTranslateCoordinates(x, window, DefaultRootWindow(x), 0, 0, &left, &top, &child);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.background_pixel = 0xFF00FF;
  const Window cover = XCreateWindow(x, DefaultRootWindow(x), left, top, 800, 600, 0, CopyFromParent, InputOutput,
                                     CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
  XMapRaised(x, cover);
  XSync(x, False);
  std::this_thread::sleep_for(500ms);  // the game rests meanwhile
  XDestroyWindow(x, cover);
  XSync(x, False);
  pageAgain("a window over it went");

  GC gc = XCreateGC(x, window, 0, nullptr);
  XSetForeground(x, gc, 0xFF00FF);
  XFillRectangle(x, window, gc, 0, 0, 800, 600);
  XFreeGC(x, gc);
  XSync(x, False);
  ASSERT_EQ(display.Grab(window, 800, 600)[300 * 800 + 400], 0xFF00FFu) << "the window's pixels were not spoilt";
  std::this_thread::sleep_for(500ms);
  XClearArea(x, window, 0, 0, 0, 0, True);  // an expose event for the whole window
  XSync(x, False);
  pageAgain("an expose event");
}

}  // namespace
