// The real game on the test's X display, driven by keys and the pointer as a person would: the
// key configuration screen opened from the options by key and by click, and clicks on the main
// menu after the pointer has been elsewhere, in a window of the picture's size and in a larger one.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/image.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include <X11/Xutil.h>

#include "e2e/game_process.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Halvorn's: Quorvale V1.0";
// How long the game may take to answer on a busy machine under the sanitizers.
constexpr auto kPatience = 30s;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint32_t> pixels;  // 0xRRGGBB, row by row
  uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool operator==(const Picture&) const = default;
};

// The key configuration screen: its background and the bar of the chosen first row.
bool ConfigScreenUp(const Picture& p) {
  return p.width == 800 && p.height == 600 && p.At(20, 300) == 0x101220u && p.At(50, 75) == 0x3C4682u;
}

class MenuSession {
 public:
  ~MenuSession() { m_game.reset(); }  // the game dies before its configuration folder goes

  // The game started in the data set with a configuration folder of its own, up to its main menu.
  void Start() {
    ASSERT_TRUE(m_display.Open());
    const std::string data = e2e::DataDir();
    ASSERT_TRUE(e2e::EnsureDataSet()) << "the data set could not be made in " << data;
    e2e::Launch launch;
    // The GL driver of the virtual display leaves a block behind that the sanitizer build's leak
    // check trips over; the software renderer draws the same pictures.
    launch.env = {{"XDG_CONFIG_HOME", m_config.Path()}, {"SDL_RENDER_DRIVER", "software"}};
    m_game.emplace(launch, std::vector<std::string>{});
    m_window = m_display.Find(kTitle, kPatience);
    ASSERT_NE(m_window, 0u) << "the game's window never showed";

    // The third intro page waits for the accept key.
    platform::Image intro;
    ASSERT_EQ(platform::LoadImageFile(data + "/images/interface/intro3.bmp", intro), platform::ImageResult::Ok);
    platform::ApplyColorKey(intro, 255, 0, 255);
    Picture page{intro.width, intro.height, {}};
    for (size_t i = 0; i + 3 < intro.rgba.size(); i += 4) {
      page.pixels.push_back(uint32_t{intro.rgba[i]} << 16 | uint32_t{intro.rgba[i + 1]} << 8 | intro.rgba[i + 2]);
    }
    ASSERT_TRUE(WaitFor("the third intro page", [&](const Picture& p) { return p == page; }));
    Press("Return");
    ASSERT_TRUE(NextScreen(page, "the main menu"));
  }

  // The window's whole picture. A grab that fails or comes back smaller than the window is taken
  // again; none in time is a failure.
  std::optional<Picture> Grab() {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(m_display.Get(), m_window, &attributes) && attributes.width > 0 &&
          attributes.height > 0) {
        if (XImage* image = XGetImage(m_display.Get(), m_window, 0, 0, attributes.width, attributes.height,
                                      AllPlanes, ZPixmap)) {
          Picture p;
          if (image->width == attributes.width && image->height == attributes.height) {
            p.width = image->width;
            p.height = image->height;
            p.pixels.reserve(static_cast<size_t>(p.width) * p.height);
            for (int y = 0; y < p.height; ++y)
              for (int x = 0; x < p.width; ++x) p.pixels.push_back(XGetPixel(image, x, y) & 0xFFFFFF);
          }
          XDestroyImage(image);
          if (!p.pixels.empty()) return p;
        }
      }
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "no whole picture of the game's window could be taken";
    return std::nullopt;
  }

  // Grabs until `wanted` holds; the picture that did, or nothing (a failure naming `what`).
  std::optional<Picture> WaitFor(const std::string& what, const std::function<bool(const Picture&)>& wanted) {
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (std::chrono::steady_clock::now() < end) {
      const std::optional<Picture> p = Grab();
      if (!p) return std::nullopt;
      if (wanted(*p)) return p;
      std::this_thread::sleep_for(100ms);
    }
    ADD_FAILURE() << "the game never showed " << what;
    return std::nullopt;
  }

  // The next picture unlike `before`, once two grabs in a row agree (a grab can meet a frame
  // half shown).
  std::optional<Picture> NextScreen(const Picture& before, const std::string& what) {
    Picture last;
    return WaitFor(what, [&](const Picture& p) {
      const bool settled = p != before && p == last;
      last = p;
      return settled;
    });
  }

  void Run(const std::string& command) { EXPECT_EQ(fixtures::RunCommand(command), 0) << command; }

  // A key pressed for a moment, or held for `hold`.
  void Press(const std::string& key, std::chrono::milliseconds hold = 120ms) {
    const std::string window = " --window " + std::to_string(m_window) + " ";
    Run("xdotool keydown" + window + key);
    std::this_thread::sleep_for(hold);
    Run("xdotool keyup" + window + key);
  }

  // The key and the screen it leads to.
  std::optional<Picture> Key(const std::string& key, const std::string& what) {
    const std::optional<Picture> before = Grab();
    if (!before) return std::nullopt;
    Press(key);
    return NextScreen(*before, what);
  }

  void PointerTo(int x, int y) {
    Run("xdotool mousemove --window " + std::to_string(m_window) + " " + std::to_string(x) + " " +
        std::to_string(y));
  }
  void Click() { Run("xdotool click 1"); }

  std::string BindingsFile() const {
    return m_config.Path() + "/quorvale/Quorvale_Keys_{666FCCA3-150E-4514-A9E2-E28449A7C401}.txt";
  }

  e2e::Display m_display;
  Window m_window = 0;

 private:
  fixtures::TempDir m_config;
  std::optional<e2e::GameProcess> m_game;
};

// Enter on "Set Controls" after the effect volume was turned down with a held key, and a click
// on it: each shows the key configuration screen, which neither the key nor the click acts on;
// only Enter there writes the key bindings.
TEST(MenuInput, SetControlsOpensTheConfigurationScreenByKeyAndByClick) {
  MenuSession session;
  if (!session.m_display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_NO_FATAL_FAILURE(session.Start());
  ASSERT_TRUE(session.Key("Down", "MultiPlayer chosen"));
  ASSERT_TRUE(session.Key("Down", "Options chosen"));
  const std::optional<Picture> options = session.Key("Return", "the options");
  ASSERT_TRUE(options);
  ASSERT_TRUE(session.Key("Down", "the effect volume chosen"));
  session.Press("Left", 1500ms);
  ASSERT_TRUE(session.Key("Up", "Set Controls chosen"));

  session.Press("Return");
  ASSERT_TRUE(session.WaitFor("the key configuration screen after Enter", ConfigScreenUp));
  EXPECT_FALSE(std::filesystem::exists(session.BindingsFile())) << "written before Enter on the screen";
  session.Press("Return");
  EXPECT_TRUE(session.WaitFor("the bindings written by Enter on the screen",
                              [&](const Picture&) { return std::filesystem::exists(session.BindingsFile()); }));
  const std::optional<Picture> back =
      session.WaitFor("the options again", [](const Picture& p) { return !ConfigScreenUp(p); });
  ASSERT_TRUE(back);

  // "Set Controls" (centred on x 400 at y 320, 32 high); below the click lies the screen's row
  // of a controller button, which would wait for a button and ignore Enter had the click picked it.
  std::filesystem::remove(session.BindingsFile());
  session.PointerTo(400, 336);
  session.Click();
  ASSERT_TRUE(session.WaitFor("the key configuration screen after a click", ConfigScreenUp));
  EXPECT_FALSE(std::filesystem::exists(session.BindingsFile())) << "written by the click";
  session.Press("Return");
  EXPECT_TRUE(session.WaitFor("the bindings written by Enter after the click",
                              [&](const Picture&) { return std::filesystem::exists(session.BindingsFile()); }));
}

// Ten times: the pointer somewhere else, then onto "Options" and a click; every click opens the
// options, and Esc leads back. Then the same in a window made larger than the picture, as in full
// screen, where the pointer's place is stretched onto the picture.
TEST(MenuInput, ClicksOpenTheEntryUnderThePointer) {
  MenuSession session;
  if (!session.m_display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
  ASSERT_NO_FATAL_FAILURE(session.Start());

  struct Place {
    int x, y;
  };
  // Elsewhere, and a spot inside "Options" (centred on x 400 at y 400: 288 to 512, 400 to 432).
  const std::vector<std::pair<Place, Place>> tries = {
      {{400, 250}, {400, 416}}, {{5, 5}, {300, 405}},     {{795, 595}, {500, 428}}, {{100, 500}, {450, 410}},
      {{700, 80}, {320, 420}},  {{20, 420}, {480, 402}},  {{780, 300}, {400, 430}}, {{400, 590}, {292, 416}},
      {{250, 150}, {508, 416}}, {{600, 470}, {350, 425}},
  };
  const auto clickOptions = [&](double sx, double sy, size_t count) {
    // The options by keys first, to know them when a click opens them.
    ASSERT_TRUE(session.Key("Down", "MultiPlayer chosen"));
    ASSERT_TRUE(session.Key("Down", "Options chosen"));
    const std::optional<Picture> options = session.Key("Return", "the options");
    ASSERT_TRUE(options);
    session.Press("Escape");
    const std::optional<Picture> main =
        session.WaitFor("the main menu", [&](const Picture& p) { return p != *options && p == session.Grab(); });
    ASSERT_TRUE(main);
    for (size_t i = 0; i < count; ++i) {
      const auto [away, onto] = tries[i];
      session.PointerTo(static_cast<int>(away.x * sx), static_cast<int>(away.y * sy));
      session.PointerTo(static_cast<int>(onto.x * sx), static_cast<int>(onto.y * sy));
      session.Click();
      ASSERT_TRUE(session.WaitFor("the options after click " + std::to_string(i + 1) + " at (" +
                                      std::to_string(onto.x) + ", " + std::to_string(onto.y) + ")",
                                  [&](const Picture& p) { return p == *options; }));
      session.Press("Escape");
      ASSERT_TRUE(session.WaitFor("the main menu again", [&](const Picture& p) { return p == *main; }));
    }
  };
  ASSERT_NO_FATAL_FAILURE(clickOptions(1.0, 1.0, tries.size()));

  // Wider and taller by different amounts, all of it on the screen (or it cannot be grabbed).
  XMoveResizeWindow(session.m_display.Get(), session.m_window, 0, 0, 1200, 720);
  XFlush(session.m_display.Get());
  ASSERT_TRUE(session.WaitFor("the main menu stretched over the larger window",
                              [&](const Picture& p) { return p.width == 1200 && p.height == 720 && p == session.Grab(); }));
  ASSERT_NO_FATAL_FAILURE(clickOptions(1.5, 1.2, 5));
}

}  // namespace
