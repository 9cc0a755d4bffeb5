// Kept apart from the window: X11's headers define names (Window, None, Status) used elsewhere.
#include "platform/lost_display.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib's own handler calls exit(), whose destructors and exit handlers (the static window, the
// leak check) would talk to the dead connection and may wait on it for good; other threads (sound,
// drawing, network) would keep the process alive meanwhile. Nothing here touches the display.
int LeaveOnLostDisplay(::Display* display) {
  const char* name = display ? XDisplayString(display) : nullptr;
  char text[512];
  const int length = std::snprintf(text, sizeof text,
                                   "[Fatal Error] Lost the display %s: its X server ended or broke the connection\n",
                                   name && *name ? name : "(unnamed)");
  if (length > 0) {
    const size_t size = std::min(static_cast<size_t>(length), sizeof text - 1);
    for (size_t written = 0; written < size;) {
      const ssize_t n = write(STDERR_FILENO, text + written, size - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<size_t>(n);
    }
  }
  _exit(kFatalErrorExitCode);
}

}  // namespace
#endif

void EndProcessWhenDisplayIsLost() {
#if defined(SDL_VIDEO_DRIVER_X11)
  // The handler is one for the whole process and every connection of it, SDL's included; SDL sets
  // none of its own.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver && std::strcmp(driver, "x11") == 0) XSetIOErrorHandler(LeaveOnLostDisplay);
#endif
}

}  // namespace platform
