#pragma once

struct SDL_Window;

namespace platform {

// Whether the window system can take the window to full screen. Under X that is the window
// manager's work: with none running, a request changes nothing but SDL's idea of the size.
bool FullscreenCanBeGranted(SDL_Window* window);

}  // namespace platform
