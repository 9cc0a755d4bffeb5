#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

// The game's headers first: X11's macros (None, Window) would clash with their names.
#include "match/menus/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_manager.h"
#include "shell/error_message.h"
#include "world/game_object.h"
// clang-format off
#include "e2e/game_process.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/shadow_data.h"
#include "fixtures/temp_dir.h"
// clang-format on

namespace {

using namespace std::chrono_literals;

constexpr const char* kTitle = "Quorvale screen mode test";

// The X window's size once the server has settled on one of the two wanted sizes.
// The game's messages are taken meanwhile, as the frame loop would.
bool WaitForSize(e2e::Display& display, Window window, platform::Window& game, int width, int height) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < end) {
    platform::WindowMessage message;
    while (game.PeekMessage(message)) {
    }
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display.Get(), window, &attributes) && attributes.width == width &&
        attributes.height == height) {
      return true;
    }
    std::this_thread::sleep_for(20ms);
  }
  XWindowAttributes attributes{};
  XGetWindowAttributes(display.Get(), window, &attributes);
  ADD_FAILURE() << "window is " << attributes.width << " x " << attributes.height;
  return false;
}

bool WaitForPosition(e2e::Display& display, Window window, platform::Window& game, int x, int y) {
  const auto end = std::chrono::steady_clock::now() + 5s;
  int atX = 0, atY = 0;
  while (std::chrono::steady_clock::now() < end) {
    platform::WindowMessage message;
    while (game.PeekMessage(message)) {
    }
    Window child = 0;
    XTranslateCoordinates(display.Get(), window, DefaultRootWindow(display.Get()), 0, 0, &atX, &atY, &child);
    if (atX == x && atY == y) return true;
    std::this_thread::sleep_for(20ms);
  }
  ADD_FAILURE() << "window is at " << atX << ", " << atY;
  return false;
}

// The window's picture once the frame drawn has reached the X server.
std::vector<uint32_t> GrabPicture(e2e::Display& display, Window xWindow, platform::Window& game) {
  platform::WindowMessage message;
  while (game.PeekMessage(message)) {
  }
  XSync(display.Get(), False);
  return display.Grab(xWindow, 800, 600);
}

size_t Differing(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) n += a[i] != b[i];
  return n;
}

// F2 where full screen is not granted and back: the window stays 800 x 600, and the whole
// picture shows in it as before, neither the top left of one drawn for the whole screen nor with
// the game's own cursor over the system's.
void ExpectF2KeepsTheWholePicture(e2e::Display& display, Window xWindow, platform::Window& window,
                                  CGameObject& game) {
  ASSERT_TRUE(game.IsWindowed());
  game.RenderScene(0, 0, 0);
  const std::vector<uint32_t> windowed = GrabPicture(display, xWindow, window);
  game.SwitchScreenModes();
  ASSERT_FALSE(game.IsWindowed());
  EXPECT_FALSE(window.IsFullscreen());
  EXPECT_TRUE(WaitForSize(display, xWindow, window, 800, 600));
  game.RenderScene(0, 0, 0);
  EXPECT_EQ(Differing(GrabPicture(display, xWindow, window), windowed), 0u) << "the picture after F2 is not the one before";
  game.SwitchScreenModes();
  EXPECT_TRUE(game.IsWindowed());
}

bool HasTexture(const CGameObject& game, const std::string& name) {
  for (const CTexture& texture : game.m_textureManager.m_textures) {
    if (texture.m_fileName == name) return true;
  }
  return false;
}

// The game's window on the test's X display, in a copy of the data set (the build's shared one
// stays as it is) and with a configuration folder of its own.
class ScreenModes : public testing::Test {
 protected:
  void SetUp() override {
    if (!display.Open()) GTEST_SKIP() << "no X display (run through tools/test)";
    ASSERT_TRUE(e2e::EnsureDataSet()) << "the default data set could not be made";
    data = std::make_unique<fixtures::ShadowData>(e2e::DataDir());
    fixtures::EnsureStartupFiles(data->Path());
    fixtures::EnsureKindFiles(data->Path());
    m_chdir = std::make_unique<fixtures::ScopedChdir>(data->Path());
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::ClearRecordedMessageBoxes();
    ASSERT_TRUE(window.Create(kTitle, 800, 600));
    window.Show();
  }
  void TearDown() override { window.Destroy(); }

  // The game started on the window, whose X window is then found.
  void StartGame(CGameObject& game) {
    game.m_hWnd = &window;
    try {
      ASSERT_TRUE(game.Init());
    } catch (const ErrorMessage& message) {
      FAIL() << message.Text();
    }
    xWindow = display.Find(kTitle, 10s);
    ASSERT_NE(xWindow, 0u);
  }

  e2e::Display display;
  std::unique_ptr<fixtures::ShadowData> data;
  platform::Window window;
  Window xWindow = 0;

 private:
  fixtures::TempDir m_config;
  std::unique_ptr<fixtures::ScopedChdir> m_chdir;
};

// The game in a real X window switches to full screen and back, making its device again and
// fetching its textures again each time.
TEST_F(ScreenModes, SwitchToFullScreenAndBackInARealWindow) {
  // A radar of its own in the copy of the data set.
  const std::string sharedRadar = e2e::DataDir() + "/images/interface/radar.bmp";
  const auto sharedRadarWritten = std::filesystem::last_write_time(sharedRadar);
  std::filesystem::remove(*data / "images/interface/radar.bmp");
  fixtures::WriteFile(*data / "images/interface/radar.bmp",
                      fixtures::MakeBmp24(16, 16, [](int, int) { return fixtures::Rgba{0, 128, 0, 255}; }));
  {
    CGameObject game;
    ASSERT_NO_FATAL_FAILURE(StartGame(game));
    ASSERT_TRUE(game.IsWindowed());
    // As in a match without a menu, where every switch fetches the radar again.
    game.m_menu.reset();
    game.RenderScene(0, 0, 0);

    game.SwitchScreenModes();
    EXPECT_FALSE(game.IsWindowed());
    // Under a bare X server no window manager can take the window to the screen's size: it stays
    // a window, and the device draws on.
    EXPECT_FALSE(window.IsFullscreen());
    ASSERT_NE(game.m_device, nullptr);
    EXPECT_TRUE(HasTexture(game, "images/interface/quorfont32.bmp"));
    EXPECT_TRUE(HasTexture(game, "images/interface/quorfont32alt.bmp"));
    ASSERT_NE(game.m_radarTexture, nullptr);
    EXPECT_EQ(game.m_radarTexture->m_fileName, "images/interface/radar.bmp");
    game.RenderScene(0, 0, 0);

    game.SwitchScreenModes();
    EXPECT_TRUE(game.IsWindowed());
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_TRUE(WaitForSize(display, xWindow, window, 800, 600));
    EXPECT_TRUE(WaitForPosition(display, xWindow, window, 100, 100));
    EXPECT_TRUE(HasTexture(game, "images/interface/quorfont32.bmp"));
    ASSERT_NE(game.m_radarTexture, nullptr);
    game.RenderScene(0, 0, 0);
    EXPECT_EQ(game.m_deviceLost, 0);

    // A menu shown during a switch loads its pictures again on the new device.
    game.m_menu = std::make_unique<Menu>(game.m_device, 0);
    game.SwitchScreenModes();
    EXPECT_FALSE(game.IsWindowed());
    ASSERT_NE(game.m_menu, nullptr);
    EXPECT_EQ(game.m_menu->m_textures.m_device, game.m_device);
    ASSERT_EQ(game.m_menu->m_graphics.size(), 1u);
    ASSERT_NE(game.m_menu->m_graphics[0].m_picture->m_texture, nullptr);
    EXPECT_EQ(game.m_menu->m_graphics[0].m_picture->m_texture->m_fileName, "images/interface/intro1.bmp");
    EXPECT_NE(game.m_menu->m_cursor, nullptr);
    game.RenderScene(0, 0, 0);
    game.SwitchScreenModes();
    EXPECT_TRUE(game.IsWindowed());
    EXPECT_EQ(game.m_menu->m_textures.m_device, game.m_device);
    EXPECT_NE(game.m_menu->m_graphics[0].m_picture->m_texture, nullptr);

    // Full screen is not granted without a window manager.
    ExpectF2KeepsTheWholePicture(display, xWindow, window, game);

    EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
    game.Shutdown();
  }
  EXPECT_EQ(std::filesystem::last_write_time(sharedRadar), sharedRadarWritten);
}

// The root window's name for the window of a window manager, as a running one keeps it on the
// root and on its own window, and as one that exited may leave it behind.
void NameManagerWindow(e2e::Display& display, Window on, Window named) {
  const Atom check = XInternAtom(display.Get(), "_NET_SUPPORTING_WM_CHECK", False);
  const unsigned long value = named;
  XChangeProperty(display.Get(), on, check, XA_WINDOW, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&value), 1);
  XSync(display.Get(), False);
}

int g_errorsPassedOn = 0;
int CountError(::Display*, XErrorEvent*) {
  ++g_errorsPassedOn;
  return 0;
}

// Full screen is asked for only when the window the root names exists and names itself the same
// way. A name a window manager left behind, of a window that is gone or one that names nothing
// or another, is not one: F2 keeps the whole picture in the window. The check catches the error
// of a window that is gone itself and puts back the error handler it found.
TEST_F(ScreenModes, FullScreenOnlyWithALiveWindowManager) {
  CGameObject game;
  ASSERT_NO_FATAL_FAILURE(StartGame(game));
  ::Display* x = display.Get();
  const Window root = DefaultRootWindow(x);
  const auto makeWindow = [&] { return XCreateSimpleWindow(x, root, 0, 0, 1, 1, 0, 0, 0); };
  const Window gone = makeWindow();
  XDestroyWindow(x, gone);
  const Window namesNothing = makeWindow();
  const Window namesAnother = makeWindow();
  NameManagerWindow(display, namesAnother, namesNothing);
  const Window namesItself = makeWindow();
  NameManagerWindow(display, namesItself, namesItself);
  struct Case {
    const char* what;
    Window named;
    bool granted;
  };
  const Case cases[] = {
      {"a window that is gone", gone, false},
      {"a window that names nothing", namesNothing, false},
      {"a window that names another", namesAnother, false},
      {"a window that names itself", namesItself, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NameManagerWindow(display, root, c.named);
    g_errorsPassedOn = 0;
    const XErrorHandler before = XSetErrorHandler(CountError);
    EXPECT_EQ(platform::FullscreenCanBeGranted(window.Handle()), c.granted);
    EXPECT_EQ(XSetErrorHandler(before), &CountError);
    EXPECT_EQ(g_errorsPassedOn, 0);
    // With no window manager to answer, asking would leave the picture drawn for the whole screen.
    if (!c.granted) ExpectF2KeepsTheWholePicture(display, xWindow, window, game);
  }
  XDeleteProperty(x, root, XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
  XSync(x, False);
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  game.Shutdown();
}

}  // namespace
