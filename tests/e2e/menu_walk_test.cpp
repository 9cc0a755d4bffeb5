// The real game binary on the test's X display, driven with keys as a person would: the intro
// pages, the main menu, the options with a volume turned down, the fighter choice, the story, a
// ladder match, the pause menu, back to the main menu and Quit. A picture of every screen is kept.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/font.h"
#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Halvorn's: Quorvale V1.0";
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct Picture {
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels.at(static_cast<size_t>(y) * kWidth + x) & 0xFFFFFF; }
  size_t Lit(int x0, int y0, int x1, int y1) const {
    size_t n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += At(x, y) != 0;
    return n;
  }
  // First and last column with a lit pixel in the box; (-1, -1) when none.
  std::pair<int, int> LitColumns(int x0, int y0, int x1, int y1) const {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x)
      for (int y = y0; y < y1; ++y)
        if (At(x, y) != 0) {
          if (first < 0) first = x;
          last = x;
          break;
        }
    return {first, last};
  }
};

std::string OutputDir() {
  const std::string dir = e2e::BinaryDir() + "/e2e_output/menus";
  std::filesystem::create_directories(dir);
  return dir;
}

Picture Grab(e2e::Display& display, Window window) { return Picture{display.Grab(window, kWidth, kHeight)}; }

std::string Keep(const Picture& p, const std::string& name) {
  fixtures::WritePicture(OutputDir() + "/" + name + ".bmp", p.pixels, kWidth, kHeight);
  return name;
}

// Pixels of the box that differ between the two pictures.
size_t Differences(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  size_t n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += a.At(x, y) != b.At(x, y);
  return n;
}

// The next picture that differs from `before` in over `least` pixels, once it has settled; the
// game may be slow to draw under the sanitizers.
Picture WaitForChange(e2e::Display& display, Window window, const Picture& before, size_t least = 200) {
  const auto end = std::chrono::steady_clock::now() + 15s;
  while (std::chrono::steady_clock::now() < end) {
    const Picture now = Grab(display, window);
    if (Differences(before, now, 0, 0, kWidth, kHeight) > least) {
      std::this_thread::sleep_for(400ms);
      return Grab(display, window);
    }
    std::this_thread::sleep_for(50ms);
  }
  ADD_FAILURE() << "the screen did not change after the picture kept as " << Keep(before, "unchanged");
  return Grab(display, window);
}

void Send(const std::string& what, Window window, const std::string& key) {
  EXPECT_TRUE(e2e::SendKey(what, window, key)) << "xdotool " << what << " " << key;
}

// A key pressed for a moment, as a person would, however slowly the game draws.
void Press(Window window, const std::string& key) {
  Send("keydown", window, key);
  std::this_thread::sleep_for(120ms);
  Send("keyup", window, key);
}

// A key press, and the screen it leads to.
Picture Key(e2e::Display& display, Window window, const std::string& key) {
  const Picture before = Grab(display, window);
  Press(window, key);
  return WaitForChange(display, window, before);
}

// Texts drawn by the game's own font on a blank screen of the test's own device, to hold a
// picture of the real game against.
class TextReference {
 public:
  bool Open() {
    if (!m_window.Create("menu walk reference", kWidth, kHeight)) return false;
    m_gfx.Create(&m_window, kWidth, kHeight, 32, false);
    m_textures.SetDevice(m_gfx.m_device);
    fixtures::ScopedChdir chdir(e2e::DataDir());
    return LoadFonts(m_textures);
  }
  ~TextReference() {
    m_textures.ReleaseAll();
    m_gfx.Release();
  }
  Picture Draw(const char* text, uint8_t size, int x, int y, ColorARGB colour = kOpaqueWhite) {
    m_gfx.Clear(0, 0, 0);
    SpriteBatch sprite(m_gfx.m_device);
    sprite.Begin();
    SetFontColor(colour);
    DrawFontText(&sprite, text, size, x, y, 0);
    ResetFont();
    sprite.End();
    Picture p;
    p.pixels = m_gfx.m_device->ReadPixels(0, 0, kWidth, kHeight);
    return p;
  }

 private:
  platform::Window m_window;
  CGFX m_gfx;
  CTextureManager m_textures;
};

TEST(MenuWalk, FromTheIntroToALadderMatchAndBackToTheMainMenuWithKeysAlone) {
  e2e::Display display;
  if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
  const std::string data = e2e::DataDir();
  TextReference reference;
  ASSERT_TRUE(reference.Open());
  fixtures::TempDir config;
  setenv("XDG_CONFIG_HOME", config.Path().c_str(), 1);

  e2e::GameProcess game;
  const Window window = display.Find(kTitle, 20s);
  ASSERT_NE(window, 0u);

  // Intro pages: two on their own, the third waits for the accept key.
  std::vector<Picture> pages;
  for (auto& page : e2e::WaitForIntroPages(display, window, kWidth, kHeight)) pages.push_back(Picture{std::move(page)});
  ASSERT_GE(pages.size(), 2u) << "the intro pages";
  EXPECT_LE(pages.size(), 3u);
  for (size_t i = 0; i < pages.size(); ++i) Keep(pages[i], "0" + std::to_string(4 - pages.size() + i) + "_intro");
  const Picture& intro3 = pages.back();
  EXPECT_EQ(Differences(intro3, Grab(display, window), 0, 0, kWidth, kHeight), 0u) << "the third page waits";

  // Main menu: "SinglePlayer" selected (white) at (208, 320), size 32, on the black below the logo.
  const Picture main = Key(display, window, "Return");
  Keep(main, "04_main_menu");
  const Picture singlePlayer = reference.Draw("SinglePlayer", 32, 208, 320);
  EXPECT_GT(singlePlayer.Lit(200, 320, 600, 352), 500u);
  EXPECT_EQ(Differences(main, singlePlayer, 0, 316, kWidth, 354), 0u);
  const Picture multiPlayer = reference.Draw("MultiPlayer", 32, 400 - GetTextHalfWidth("MultiPlayer", 32), 360,
                                             MakeColor(255, 127, 127, 255));
  EXPECT_EQ(Differences(main, multiPlayer, 0, 356, kWidth, 394), 0u);

  // Options: both knobs at full volume, then the effects turned down with the left key held.
  Key(display, window, "Down");
  Key(display, window, "Down");
  const Picture options = Key(display, window, "Return");
  Keep(options, "05_options");
  const auto soundKnob = options.LitColumns(272, 392, 560, 400);
  const auto musicKnob = options.LitColumns(272, 464, 560, 472);
  EXPECT_GE(soundKnob.first, 496);
  EXPECT_LT(soundKnob.second, 528);
  EXPECT_EQ(musicKnob, soundKnob);
  const Picture sfx = Key(display, window, "Down");
  Send("keydown", window, "Left");
  std::this_thread::sleep_for(800ms);
  Send("keyup", window, "Left");
  std::this_thread::sleep_for(500ms);
  const Picture quieter = Grab(display, window);
  EXPECT_GT(Differences(sfx, quieter, 0, 0, kWidth, kHeight), 0u);
  Keep(quieter, "06_options_quieter");
  const auto movedKnob = quieter.LitColumns(272, 392, 560, 400);
  EXPECT_GE(movedKnob.first, 272);
  EXPECT_LT(movedKnob.first, soundKnob.first - 10) << "holding left turns the effects down";
  EXPECT_EQ(quieter.LitColumns(272, 464, 560, 472), musicKnob) << "the music stays";
  Key(display, window, "Down");
  Key(display, window, "Down");  // "Back"
  EXPECT_EQ(Differences(Key(display, window, "Return"), singlePlayer, 0, 316, kWidth, 354), 0u)
      << "back on the main menu";

  // The fighter choice counts down from 60 (a busy machine may take the picture seconds later).
  const Picture select = Key(display, window, "Return");
  Keep(select, "07_fighter_select");
  bool countdown = false;
  for (int left = 60; left > 0 && !countdown; --left) {
    const Picture digits = reference.Draw(std::to_string(left).c_str(), 64, 640, 32);
    countdown = Differences(select, digits, 600, 24, kWidth, 100) == 0;
  }
  EXPECT_TRUE(countdown) << "no countdown from 60 at (640, 32)";
  EXPECT_GT(select.Lit(240, 400, 560, 528), 10000u) << "the fighter icons";

  // The story scrolls up from the bottom, then the first ladder match.
  Key(display, window, "Return");
  std::this_thread::sleep_for(2s);
  const Picture story = Grab(display, window);
  Keep(story, "08_story");
  EXPECT_GT(story.Lit(0, 500, kWidth, kHeight), 500u);
  Press(window, "Return");
  const Picture match = WaitForChange(display, window, story, 100000);  // the level is shown
  Keep(match, "09_ladder_match");

  // Pause, and "Quit" leads back to the main menu.
  const Picture pause = Key(display, window, "Escape");
  Keep(pause, "10_pause");
  Key(display, window, "Down");
  const Picture back = Key(display, window, "Return");
  Keep(back, "11_main_menu_again");
  EXPECT_EQ(Differences(back, singlePlayer, 0, 316, kWidth, 354), 0u);

  // "Quit" ends the game.
  for (int i = 0; i < 4; ++i) Key(display, window, "Down");
  Send("keydown", window, "Return");  // the window is gone before the key could come up
  const auto code = game.Wait(120s);  // the leak check at the end is slow on a busy machine
  ASSERT_TRUE(code.has_value()) << "the game did not end on Quit";
  EXPECT_EQ(*code, 0);
}

}  // namespace
