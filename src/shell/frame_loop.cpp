#include "shell/frame_loop.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "engine/input.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "shell/fatal_error.h"
#include "world/game_object.h"

uint8_t g_quit = 0;

bool IsConfigSwitch(const char* commandLine) {
  return commandLine != nullptr && std::strcmp(commandLine, "-config") == 0;
}

int MainWndProc(platform::Window* /*window*/, const platform::WindowMessage& message) {
  switch (message.kind) {
    case platform::MessageKind::Char: {
      if (!g_game || !g_game->m_menu) return 0;
      const uint32_t code = message.wParam;
      if (code == 8) {
        g_game->m_menu->DeleteChar();
      } else if (code >= 32 && code <= 127) {
        g_game->m_menu->InsertChar(static_cast<int>(code));
      }
      return 0;
    }
    case platform::MessageKind::Close:
      // The window lives on until the device that presents to it has been released.
      g_quit = 1;
      return 0;
    case platform::MessageKind::ActivateApp:
      if (message.wParam == 1 && g_game) g_game->m_reacquireInput = 1;
      return 0;
    case platform::MessageKind::MouseMove:
      DI_SetMousePosition(static_cast<int>(message.lParam & 0xFFFF), static_cast<int>(message.lParam >> 16));
      return 0;
    default:
      return 0;
  }
}

bool CreateMainWindow(platform::Window& window, int outerWidth, int outerHeight) {
  std::string why;
  if (!window.Create(kMainWindowTitle, outerWidth, outerHeight, &why)) {
    platform::ShowMessageBox(nullptr, "CreateWindowEx (for main window) failed\n" + why, kMainWindowTitle,
                             platform::BoxIcon::Exclamation);
    return false;
  }
  return true;
}

namespace {

// A menu whose picture stayed the same this many frames, with no key held and no network game to
// serve, changes only with a message or when its time comes: the loop waits for a message, up to
// kRestMs and no longer than until that time, in place of the next tick.
constexpr uint32_t kStillFramesBeforeRest = 32;
constexpr uint32_t kRestMs = 250;

// A held key may still have to act (a volume steps at every 20 ms mark while its key is down),
// which no message would announce: the loop ticks until it is let go.
bool CommandHeld() {
  CommandWord held;
  DI_GetCommand(held);
  return held.Has0(CommandWord::kSevenKeys | CommandWord::kMenu) ||
         held.Has1(CommandWord::kSwitchScreenMode | CommandWord::kAccept);
}

}  // namespace

uint32_t RestMs(const CGameObject& game) {
  if (game.m_screenState != SCREEN_MENUS || !game.m_menu || game.m_net.InNetworkGame() || !game.m_device ||
      game.m_device->FramesUnchanged() < kStillFramesBeforeRest || CommandHeld()) {
    return 0;
  }
  return std::min(kRestMs, game.m_menu->MsUntilTimedChange());
}

namespace {

// A quit message raises the quit flag; any other goes to the window procedure.
void Dispatch(platform::Window& window, const platform::WindowMessage& message) {
  if (message.kind == platform::MessageKind::Quit) {
    g_quit = 1;
  } else {
    MainWndProc(&window, message);
  }
}

}  // namespace

bool RunOnePass(CGameObject& game, platform::Window& window) {
  if (g_quit) return false;
  platform::WindowMessage message;
  const bool took = window.PeekMessage(message);
  if (took) Dispatch(window, message);
  const uint32_t rest = took ? 0 : RestMs(game);
  if (rest > 0) {
    window.WaitForMessage(static_cast<int>(rest));
  } else {
    platform::SleepUntilNextTick();
  }
  game.UpdateFrameTimer();
  switch (game.m_screenState) {
    case SCREEN_MENUS:
      game.RunMenus();
      break;
    case SCREEN_GAME:
      game.RunGame();
      break;
    case SCREEN_GAME_MENU:
      game.RunGame();
      game.RunMenus();
      break;
    default:
      break;
  }
  game.RenderScene(0, 0, 0);
  return true;
}

bool KeepWindowAliveDuringWait(CGameObject& game, platform::Window& window) {
  platform::WindowMessage message;
  bool took = false;
  while (!g_quit && window.PeekMessage(message)) {
    took = true;
    if (message.kind != platform::MessageKind::Char) Dispatch(window, message);
  }
  if (g_quit) return false;
  // Keys and clicks of the wait are not carried past it (Enter would join again, Esc leave the
  // lobby the join reached): they are read now and dropped; keys still held stay held.
  DI_Update();
  DI_ClearCommandPressed();
  for (uint32_t button = 0; button < 3; ++button) DI_MouseClicked(button);
  // The picture changes only with a message (the window uncovered, the mouse moved): the one
  // drawn before the wait stays up until then.
  if (took) game.RenderScene(0, 0, 0);
  return true;
}

namespace {

// Kept untouched while the game runs (it costs address space, no memory) and freed when the game
// runs out of memory: a message box, made in a process of its own on X11, needs a few megabytes.
constexpr std::size_t kFatalBoxReserveBytes = std::size_t{16} << 20;

// A fatal error seen from where the game was started: without a datafiles/ folder in the working
// directory, nothing the game loads can be found, and the box says where it looked; with one the
// game may not read (its permissions), the box says that instead.
void AddWhereTheGameLooked(ErrorMessage& message) {
  std::error_code error;
  const bool found = std::filesystem::is_directory("datafiles", error);
  const bool missing = !found && (!error || error == std::errc::no_such_file_or_directory);
  std::error_code listError;
  if (found) std::filesystem::directory_iterator("datafiles", listError);
  if (found && !listError) return;
  const std::error_code why = found ? listError : error;
  std::error_code hereError;
  const std::filesystem::path here = std::filesystem::current_path(hereError);
  const std::string where = "the working directory " + (hereError ? std::string("(unknown)") : here.string());
  if (missing) {
    AppendErrorLine("No datafiles/ folder in " + where + ": start the game in its data folder", message);
  } else {
    AppendErrorLine("The datafiles/ folder in " + where + " cannot be read: " + why.message(), message);
  }
}

// Set to 1, the game ends as when its window is closed once its first frame is shown: a start-up
// check that needs nobody at the keys.
bool QuitsAfterFirstFrame() {
  const char* value = std::getenv("QUORVALE_QUIT_AFTER_FIRST_FRAME");
  return value && std::strcmp(value, "1") == 0;
}

}  // namespace

int WinMain(CGameObject& game, const char* commandLine) {
  static platform::Window window;
  if (!CreateMainWindow(window, game.m_screenWidth, game.m_screenHeight)) return -1;
  game.m_hWnd = &window;
  game.m_net.SetWaitCallback([&game] { return KeepWindowAliveDuringWait(game, window); });
  window.Show();
  // Whatever ends the game early is shown in the "Fatal Error" box, the game shuts down in order,
  // and the exit code tells a launcher that it failed. Out of memory, the box needs room of its
  // own: the reserve and the level are given back first.
  std::unique_ptr<char[]> reserve(new char[kFatalBoxReserveBytes]);
  std::optional<ErrorMessage> fatal = FatalErrorOf(
      [&] {
        game.Init();
        if (IsConfigSwitch(commandLine)) DI_InputConfig(&game);
        const bool oneFrame = QuitsAfterFirstFrame();
        while (RunOnePass(game, window) && !oneFrame) {
        }
      },
      [&] {
        reserve.reset();
        game.m_particles.Reset();
        game.m_level.Clear();
      });
  if (fatal) {
    AddWhereTheGameLooked(*fatal);
    ShowFatalError(&window, *fatal);
  }
  game.Shutdown();
  return fatal ? kFatalErrorExitCode : 0;
}
