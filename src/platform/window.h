#pragma once
#include <cstdint>
#include <deque>
#include <string>

struct SDL_Window;
union SDL_Event;

namespace platform {

// The messages the game's window procedure sees, taken one per pass of the frame loop.
enum class MessageKind { Quit, Char, Close, ActivateApp, MouseMove, Other };

struct WindowMessage {
  MessageKind kind = MessageKind::Other;
  uint32_t wParam = 0;  // Char: the character code; ActivateApp: 1 when the program became active
  uint32_t lParam = 0;  // MouseMove: x in the low, y in the high 16 bits (800 x 600 space)
};

// The main window. Its client area is the game's 800 x 600 back buffer at one pixel per pixel,
// so the picture is crisp and the cursor lands exactly where the pointer is.
class Window {
 public:
  Window() = default;
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // False when the window cannot be made; `error` then says why.
  bool Create(const std::string& title, int clientWidth, int clientHeight, std::string* error = nullptr);
  void Show();
  void Destroy();
  void SetTitle(const std::string& title);
  // Asks for full screen or a window; what the window becomes is up to the window system.
  void SetFullscreen(bool fullscreen);
  // Places a window (not one asked to be full screen) with its client area at the given size and
  // position.
  void Place(int x, int y, int clientWidth, int clientHeight);
  // Whether the window is full screen now, as the window system reports it (not as asked).
  bool IsFullscreen() const;
  // Takes at most one message without waiting.
  bool PeekMessage(WindowMessage& message);
  // Waits up to `timeoutMs` for a message, which the next PeekMessage takes; false when none came.
  // Where the window system cannot be waited on without polling (no screen, game controllers to
  // poll), it sleeps to the frame clock's next tick instead.
  bool WaitForMessage(int timeoutMs);
  // Queues a close message, as a click on the window's close box would.
  void PostClose();
  SDL_Window* Handle() const { return m_window; }
  uint32_t Id() const;
  int ClientWidth() const;
  int ClientHeight() const;

 private:
  // The messages an event of the window system makes, queued.
  void Queue(const SDL_Event& event);

  SDL_Window* m_window = nullptr;
  std::deque<WindowMessage> m_pending;
  int m_logicalWidth = 800;
  int m_logicalHeight = 600;
  bool m_fullscreenAsked = false;
};

// Where a point of a window's client area falls on the picture of the given size that the window
// shows stretched over its whole client area (in full screen, or in a window made larger).
void ClientToPicture(SDL_Window* window, int pictureWidth, int pictureHeight, int& x, int& y);

// Starts SDL's video part once per process; false (with the reason in `error`) when no video
// driver can start, or when only a screenless one could and none was named in SDL_VIDEODRIVER.
bool StartVideo(std::string* error = nullptr);
// True on the offscreen and dummy video drivers, where there is no screen to accelerate.
bool IsScreenless();
// Whether the game draws through an accelerated renderer: as SDL's render-driver hint asks, or
// else where the machine has a graphics device. The software path is the cheaper one without.
bool WantsAcceleration();

}  // namespace platform
