// Kept apart from the window: X11's headers define names (Window, None, Status) used elsewhere.
#include "platform/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace platform {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// Xlib's error handler is one for the whole process: while the check runs, errors of its
// display are noted (a window named there may be gone), those of any other go on as before.
::Display* g_checkedDisplay = nullptr;
bool g_checkFailed = false;
XErrorHandler g_handlerBeforeCheck = nullptr;

int NoteCheckError(::Display* display, XErrorEvent* error) {
  if (display == g_checkedDisplay) {
    g_checkFailed = true;
    return 0;
  }
  return g_handlerBeforeCheck ? g_handlerBeforeCheck(display, error) : 0;
}

// The one window that `property` on `window` names, or None.
::Window NamedWindow(::Display* display, ::Window window, Atom property) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  ::Window named = None;
  if (XGetWindowProperty(display, window, property, 0, 1, False, XA_WINDOW, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_WINDOW && format == 32 && count == 1 && data) {
    named = static_cast<::Window>(*reinterpret_cast<unsigned long*>(data));
  }
  if (data) XFree(data);
  return named;
}

}  // namespace
#endif

bool FullscreenCanBeGranted(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  // A running window manager that follows the desktop conventions names a window of its own on
  // the root, and that window names itself the same way. One that has exited may leave the
  // root's name behind, naming a window that is gone or, later, someone else's.
  ::Display* display = info.info.x11.display;
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  XSync(display, False);  // errors of earlier requests go to the handler that was there for them
  g_checkedDisplay = display;
  g_checkFailed = false;
  g_handlerBeforeCheck = XSetErrorHandler(NoteCheckError);
  const ::Window named = NamedWindow(display, DefaultRootWindow(display), check);
  const bool live = named != None && NamedWindow(display, named, check) == named;
  XSync(display, False);
  XSetErrorHandler(g_handlerBeforeCheck);
  g_checkedDisplay = nullptr;
  return live && !g_checkFailed;
#else
  (void)window;
  return true;
#endif
}

}  // namespace platform
