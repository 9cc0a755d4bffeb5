// Kept apart from the window: X11's headers define names (Window, None, Status) used elsewhere.
#include "platform/window_manager.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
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

// The X11 display and window of an SDL window, or false when it is not an X11 one.
bool X11WindowOf(SDL_Window* window, ::Display*& display, ::Window& xWindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xWindow = info.info.x11.window;
  return true;
}

}  // namespace
#endif

bool FullscreenCanBeGranted(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xWindow = None;
  if (!X11WindowOf(window, display, xWindow)) return true;
  // A running window manager that follows the desktop conventions names a window of its own on
  // the root, and that window names itself the same way. One that has exited may leave the
  // root's name behind, naming a window that is gone or, later, someone else's.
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

bool RequestFullscreen(SDL_Window* window, bool fullscreen, int windowedWidth, int windowedHeight) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xWindow = None;
  if (!X11WindowOf(window, display, xWindow)) return false;
  const auto setFixedSize = [&](bool fixed) {
    XSizeHints* hints = XAllocSizeHints();
    if (!hints) return;
    long supplied = 0;
    XGetWMNormalHints(display, xWindow, hints, &supplied);
    if (fixed) {
      hints->flags |= PMinSize | PMaxSize;
      hints->min_width = hints->max_width = windowedWidth;
      hints->min_height = hints->max_height = windowedHeight;
    } else {
      hints->flags &= ~(PMinSize | PMaxSize);
    }
    XSetWMNormalHints(display, xWindow, hints);
    XFree(hints);
  };
  if (fullscreen) setFixedSize(false);
  XEvent request{};
  request.xclient.type = ClientMessage;
  request.xclient.window = xWindow;
  request.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  request.xclient.format = 32;
  request.xclient.data.l[0] = fullscreen ? 1 : 0;  // add, remove
  request.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  request.xclient.data.l[3] = 1;  // from an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &request);
  if (!fullscreen) setFixedSize(true);
  XFlush(display);
  return true;
#else
  (void)window;
  (void)fullscreen;
  (void)windowedWidth;
  (void)windowedHeight;
  return false;
#endif
}

std::optional<bool> ReportedFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  ::Display* display = nullptr;
  ::Window xWindow = None;
  if (!X11WindowOf(window, display, xWindow)) return std::nullopt;
  const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
  const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (state == None || full == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool fullscreen = false;
  if (XGetWindowProperty(display, xWindow, state, 0, 64, False, XA_ATOM, &type, &format, &count, &after, &data) ==
          Success &&
      type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) fullscreen = fullscreen || atoms[i] == full;
  }
  if (data) XFree(data);
  return fullscreen;
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace platform
