#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <memory>

// The game's headers first: X11's macros (None, Window) would clash with their names.
#include "engine/input.h"
#include "match/menus/menu.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "platform/window_manager.h"
#include "shell/error_message.h"
#include "world/game_object.h"
// clang-format off
#include <SDL.h>
#include <SDL_syswm.h>
#include "e2e/game_process.h"
#include "e2e/own_window_manager.h"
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

// What the window manager made of the game's requests, once it has answered all of them and the
// game has taken the server's events that followed (its window's size among them).
void Settle(e2e::OwnWindowManager& manager, platform::Window& game) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  ASSERT_TRUE(SDL_GetWindowWMInfo(game.Handle(), &info));
  for (int round = 0; round < 3; ++round) {
    XSync(info.info.x11.display, False);
    manager.Serve();
    XSync(info.info.x11.display, False);
    platform::WindowMessage message;
    while (game.PeekMessage(message)) {
    }
  }
}

// Pixels of the window's picture (width x height) that show no pixel of the game's whole 800 x 600
// picture stretched over it: where it is stretched, any of the nearest source pixel's neighbours
// will do (the stretch may round either way); at one pixel per pixel only the pixel itself.
size_t NotThePictureStretched(const std::vector<uint32_t>& shown, int width, int height,
                              const std::vector<uint32_t>& picture) {
  const int reach = width == 800 && height == 600 ? 0 : 1;
  size_t wrong = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = shown[static_cast<size_t>(y) * width + x];
      const int sx = x * 800 / width, sy = y * 600 / height;
      bool found = false;
      for (int dy = -reach; dy <= reach && !found; ++dy) {
        for (int dx = -reach; dx <= reach && !found; ++dx) {
          const int px = std::clamp(sx + dx, 0, 799), py = std::clamp(sy + dy, 0, 599);
          found = (picture[static_cast<size_t>(py) * 800 + px] & 0xFFFFFF) == pixel;
        }
      }
      wrong += !found;
    }
  }
  return wrong;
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

  // The window's picture once the manager has answered, the mouse where the game's cursor, where
  // it is drawn, covers the middle.
  std::vector<uint32_t> SettledPicture(e2e::OwnWindowManager& manager, CGameObject& game) {
    EXPECT_NO_FATAL_FAILURE(Settle(manager, window));
    DI_SetMousePosition(400, 300);
    game.RenderScene(0, 0, 0);
    return GrabPicture(display, xWindow, window);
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

// F2 under window managers of the test's own: the picture is the game's whole picture stretched
// over what the window became, as the server reports it, and the game's cursor is drawn only in
// full screen that was granted; F2 again brings back the window at (100, 100) with its picture.
TEST_F(ScreenModes, ThePictureAndTheCursorFollowWhatTheWindowBecame) {
  CGameObject game;
  ASSERT_NO_FATAL_FAILURE(StartGame(game));
  ::Screen* screen = DefaultScreenOfDisplay(display.Get());
  struct Case {
    const char* what;
    e2e::ManagerKind kind;
    bool granted;
  };
  const Case cases[] = {
      {"a manager that grants full screen", e2e::ManagerKind::GrantsFullScreen, true},
      {"a manager that leaves full screen out of what it supports", e2e::ManagerKind::LeavesFullScreenOut, false},
      {"a manager that ignores the request", e2e::ManagerKind::IgnoresFullScreen, false},
      {"a client that only names itself a manager", e2e::ManagerKind::OnlyNamesItself, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::OwnWindowManager manager(c.kind);
    ASSERT_TRUE(manager.Running());
    ASSERT_TRUE(game.IsWindowed());
    const std::vector<uint32_t> windowed = SettledPicture(manager, game);

    game.SwitchScreenModes();
    ASSERT_FALSE(game.IsWindowed());
    ASSERT_NO_FATAL_FAILURE(Settle(manager, window));
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display.Get(), xWindow, &attributes));
    EXPECT_EQ(attributes.width, c.granted ? WidthOfScreen(screen) : 800);
    EXPECT_EQ(attributes.height, c.granted ? HeightOfScreen(screen) : 600);
    EXPECT_EQ(window.IsFullscreen(), c.granted);
    DI_SetMousePosition(400, 300);
    game.RenderScene(0, 0, 0);
    const std::vector<uint32_t> picture = game.m_device->ReadPixels(0, 0, 800, 600);
    XSync(display.Get(), False);
    const std::vector<uint32_t> shown = display.Grab(xWindow, attributes.width, attributes.height);
    EXPECT_EQ(NotThePictureStretched(shown, attributes.width, attributes.height, picture), 0u)
        << "the window does not show the whole picture";
    EXPECT_EQ(NotThePictureStretched(windowed, 800, 600, picture) != 0, c.granted)
        << "the game's cursor is drawn " << (c.granted ? "not " : "") << "where the window is "
        << (c.granted ? "" : "not ") << "full screen";

    game.SwitchScreenModes();
    EXPECT_TRUE(game.IsWindowed());
    ASSERT_NO_FATAL_FAILURE(Settle(manager, window));
    EXPECT_FALSE(window.IsFullscreen());
    EXPECT_TRUE(WaitForSize(display, xWindow, window, 800, 600));
    EXPECT_TRUE(WaitForPosition(display, xWindow, window, 100, 100));
    DI_SetMousePosition(400, 300);
    game.RenderScene(0, 0, 0);
    EXPECT_EQ(Differing(GrabPicture(display, xWindow, window), windowed), 0u) << "the window's picture after F2 back";
  }
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  game.Shutdown();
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

// A window manager that took the window to full screen and then ended leaves the full-screen
// state on the window for the next one and the root naming its window, now gone. The game draws
// its own cursor only where the window is full screen all the same: under a manager that is still
// there, or over the whole screen; put back in a window, the system's cursor alone shows.
TEST_F(ScreenModes, AfterItsManagerEndedTheGameDrawsItsCursorOnlyOverTheWholeScreen) {
  CGameObject game;
  ASSERT_NO_FATAL_FAILURE(StartGame(game));
  ::Display* x = display.Get();
  ::Screen* screen = DefaultScreenOfDisplay(x);
  enum class End { Stays, PutsTheWindowBack, LeavesItOverTheScreen };
  struct Case {
    const char* what;
    End end;
    bool fullScreen;
  };
  const Case cases[] = {
      {"a manager that stays", End::Stays, true},
      {"a manager that ends and puts the window back", End::PutsTheWindowBack, false},
      {"a manager that ends and leaves the window over the screen", End::LeavesItOverTheScreen, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::OwnWindowManager manager(e2e::ManagerKind::GrantsFullScreen);
    ASSERT_TRUE(manager.Running());
    const std::vector<uint32_t> windowed = SettledPicture(manager, game);

    game.SwitchScreenModes();
    ASSERT_NO_FATAL_FAILURE(Settle(manager, window));
    ASSERT_TRUE(window.IsFullscreen());
    if (c.end != End::Stays) manager.ExitLeavingState(c.end == End::PutsTheWindowBack);
    EXPECT_TRUE(WaitForSize(display, xWindow, window, c.fullScreen ? WidthOfScreen(screen) : 800,
                            c.fullScreen ? HeightOfScreen(screen) : 600));
    g_errorsPassedOn = 0;
    const XErrorHandler before = XSetErrorHandler(CountError);
    EXPECT_EQ(window.IsFullscreen(), c.fullScreen);
    EXPECT_EQ(XSetErrorHandler(before), &CountError);
    EXPECT_EQ(g_errorsPassedOn, 0);
    DI_SetMousePosition(400, 300);
    game.RenderScene(0, 0, 0);
    EXPECT_EQ(NotThePictureStretched(windowed, 800, 600, game.m_device->ReadPixels(0, 0, 800, 600)) != 0,
              c.fullScreen)
        << "the game's cursor is drawn " << (c.fullScreen ? "not " : "") << "where the window is "
        << (c.fullScreen ? "" : "not ") << "full screen";

    game.SwitchScreenModes();
    ASSERT_NO_FATAL_FAILURE(Settle(manager, window));
    EXPECT_TRUE(WaitForSize(display, xWindow, window, 800, 600));
    EXPECT_FALSE(window.IsFullscreen());
    // The next case starts as the first did: no state on the window, no manager named.
    XDeleteProperty(x, xWindow, XInternAtom(x, "_NET_WM_STATE", False));
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(x, DefaultRootWindow(x), XInternAtom(x, "_NET_SUPPORTED", False));
    XSync(x, False);
  }
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  game.Shutdown();
}

}  // namespace
