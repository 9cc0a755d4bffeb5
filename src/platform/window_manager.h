#pragma once
#include <optional>

struct SDL_Window;

namespace platform {

// Whether the window system can take the window to full screen. Under X that is the window
// manager's work: with none running, nobody would answer a request.
bool FullscreenCanBeGranted(SDL_Window* window);

// Asks the window manager to take an X11 window to full screen or back, by the desktop
// conventions. Its fixed size is let go while it is full screen (a manager may refuse full screen
// to a window that cannot change size) and set again to `windowedWidth` x `windowedHeight` when it
// leaves. False when the window is not an X11 one.
bool RequestFullscreen(SDL_Window* window, bool fullscreen, int windowedWidth, int windowedHeight);

// Whether an X11 window is full screen now, whatever was asked: a running window manager that
// can take windows to full screen keeps that state on it, or the window covers the whole screen.
// A state left on it by a manager that has ended counts for nothing. Nullopt when the window is
// not an X11 one.
std::optional<bool> ReportedFullscreen(SDL_Window* window);

}  // namespace platform
