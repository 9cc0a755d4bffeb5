#include "platform/window.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/clock.h"
#include "platform/lost_display.h"
#include "platform/window_manager.h"

namespace platform {

namespace {

// A driver named in SDL_VIDEODRIVER (or its hint) was asked for on purpose, screenless or not.
bool VideoDriverNamed() {
  const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  return named && *named;
}

}  // namespace

bool StartVideo(std::string* error) {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    if (error) *error = std::string("No video driver could start: ") + SDL_GetError();
    return false;
  }
  // Without a display SDL falls back to a driver without a screen, where a window would run
  // unseen and could never be closed: only a screenless driver asked for by name is taken.
  if (IsScreenless() && !VideoDriverNamed()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    if (error) *error = "No display could be opened: the game needs a desktop session (DISPLAY or WAYLAND_DISPLAY)";
    return false;
  }
  EndProcessWhenDisplayIsLost();
  // A software renderer shows its pictures through the window system's own shared memory, not
  // through an OpenGL context SDL would make for the window: that costs several times as much.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return true;
}

bool WantsAcceleration() {
  if (IsScreenless()) return false;
  if (const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER); driver && *driver) {
    return SDL_strcasecmp(driver, "software") != 0;
  }
  // Without a graphics device OpenGL is drawn by the processor as well, at several times the
  // cost of our own drawing, and loading it doubles the start-up.
  std::error_code error;
  if (std::filesystem::exists("/dev/nvidiactl", error)) return true;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

bool IsScreenless() {
  const char* video = SDL_GetCurrentVideoDriver();
  return video && (SDL_strcmp(video, "offscreen") == 0 || SDL_strcmp(video, "dummy") == 0);
}

void ClientToPicture(SDL_Window* window, int pictureWidth, int pictureHeight, int& x, int& y) {
  int w = pictureWidth, h = pictureHeight;
  if (window) SDL_GetWindowSize(window, &w, &h);
  x = static_cast<int>(static_cast<int64_t>(x) * pictureWidth / std::max(1, w));
  y = static_cast<int>(static_cast<int64_t>(y) * pictureHeight / std::max(1, h));
}

Window::~Window() { Destroy(); }

bool Window::Create(const std::string& title, int clientWidth, int clientHeight, std::string* error) {
  if (!StartVideo(error)) return false;
  m_logicalWidth = clientWidth;
  m_logicalHeight = clientHeight;
  m_fullscreenAsked = false;
  // Made ready for OpenGL from the start where it will draw through it: an accelerated renderer
  // would otherwise make the window anew, and whoever found the first one would lose it.
  if (WantsAcceleration()) {
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                clientHeight, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
  }
  if (!m_window) {
    m_window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, clientWidth,
                                clientHeight, SDL_WINDOW_HIDDEN);
  }
  if (!m_window) {
    if (error) *error = std::string("SDL: ") + SDL_GetError();
    return false;
  }
  SDL_StartTextInput();
  return true;
}

void Window::Show() {
  if (!m_window) return;
  SDL_ShowWindow(m_window);
  SDL_RaiseWindow(m_window);
}

void Window::Destroy() {
  if (m_window) {
    SDL_DestroyWindow(m_window);
    m_window = nullptr;
  }
  m_pending.clear();
}

void Window::SetTitle(const std::string& title) {
  if (m_window) SDL_SetWindowTitle(m_window, title.c_str());
}

void Window::SetFullscreen(bool fullscreen) {
  if (!m_window) return;
  m_fullscreenAsked = fullscreen;
  // Under X the window manager decides, and may refuse or ignore the request: it goes to the
  // manager alone, and the window is what the server then reports (SDL learns its size from the
  // server's events, and the picture is stretched over that). SDL's own request would take the
  // whole screen's size for the window's at once, granted or not, and only the top left of the
  // picture would show. Where no manager runs, nobody would answer: it is not asked.
  if (fullscreen && !FullscreenCanBeGranted(m_window)) return;
  if (RequestFullscreen(m_window, fullscreen, m_logicalWidth, m_logicalHeight)) return;
  SDL_SetWindowFullscreen(m_window, fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

void Window::Place(int x, int y, int clientWidth, int clientHeight) {
  // Asked to leave full screen, the window is placed whether or not its manager has done so yet:
  // the manager takes the requests in order.
  if (!m_window || m_fullscreenAsked) return;
  SDL_SetWindowSize(m_window, clientWidth, clientHeight);
  SDL_SetWindowPosition(m_window, x, y);
}

bool Window::IsFullscreen() const {
  if (!m_window) return false;
  if (const std::optional<bool> reported = ReportedFullscreen(m_window)) return *reported;
  return (SDL_GetWindowFlags(m_window) & SDL_WINDOW_FULLSCREEN) != 0;
}

uint32_t Window::Id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }

int Window::ClientWidth() const {
  int w = 0, h = 0;
  if (m_window) SDL_GetWindowSize(m_window, &w, &h);
  return w;
}

int Window::ClientHeight() const {
  int w = 0, h = 0;
  if (m_window) SDL_GetWindowSize(m_window, &w, &h);
  return h;
}

void Window::PostClose() { m_pending.push_back({MessageKind::Close, 0, 0}); }

bool Window::PeekMessage(WindowMessage& message) {
  if (m_pending.empty()) {
    SDL_Event event;
    if (SDL_PollEvent(&event)) Queue(event);
  }
  if (m_pending.empty()) return false;
  message = m_pending.front();
  m_pending.pop_front();
  return true;
}

bool Window::WaitForMessage(int timeoutMs) {
  if (!m_pending.empty()) return true;
  // With controllers or sensors to poll, SDL's wait would look every millisecond.
  const bool polled = (SDL_WasInit(SDL_INIT_JOYSTICK) && SDL_NumJoysticks() > 0) ||
                      (SDL_WasInit(SDL_INIT_SENSOR) && SDL_NumSensors() > 0);
  if (!m_window || IsScreenless() || polled) {
    SleepUntilNextTick();
    return false;
  }
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, timeoutMs) != 1) return false;
  Queue(event);
  return true;
}

void Window::Queue(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      // The desktop asks the program to end: the same as closing its window.
      m_pending.push_back({MessageKind::Close, 0, 0});
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        m_pending.push_back({MessageKind::Close, 0, 0});
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        m_pending.push_back({MessageKind::ActivateApp, 1, 0});
      } else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        m_pending.push_back({MessageKind::ActivateApp, 0, 0});
      } else {
        m_pending.push_back({MessageKind::Other, 0, 0});
      }
      break;
    case SDL_TEXTINPUT:
      // One character message per byte of plain ASCII; other characters are not typed.
      for (const char* p = event.text.text; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (c < 128) m_pending.push_back({MessageKind::Char, c, 0});
      }
      break;
    case SDL_KEYDOWN:
      if (event.key.keysym.sym == SDLK_BACKSPACE) {
        m_pending.push_back({MessageKind::Char, 8, 0});
      } else {
        m_pending.push_back({MessageKind::Other, 0, 0});
      }
      break;
    case SDL_MOUSEMOTION: {
      // Window pixels to the 800 x 600 space of the back buffer (they differ in full screen).
      int px = event.motion.x, py = event.motion.y;
      ClientToPicture(m_window, m_logicalWidth, m_logicalHeight, px, py);
      const auto x = static_cast<uint32_t>(std::clamp(px, 0, 0xFFFF));
      const auto y = static_cast<uint32_t>(std::clamp(py, 0, 0xFFFF));
      m_pending.push_back({MessageKind::MouseMove, 0, x | (y << 16)});
      break;
    }
    default:
      m_pending.push_back({MessageKind::Other, 0, 0});
      break;
  }
}

}  // namespace platform
