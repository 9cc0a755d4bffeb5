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

// Whether the X server reports the window full screen now (the state its window manager keeps on
// it), whatever was asked; nullopt when the window is not an X11 one.
std::optional<bool> ReportedFullscreen(SDL_Window* window);

}  // namespace platform
