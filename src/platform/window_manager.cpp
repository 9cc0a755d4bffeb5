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

// Whether `property` on `window`, a list of atoms, holds `atom`.
bool ListsAtom(::Display* display, ::Window window, Atom property, Atom atom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  bool listed = false;
  if (XGetWindowProperty(display, window, property, 0, 1024, False, XA_ATOM, &type, &format, &count, &after,
                         &data) == Success &&
      type == XA_ATOM && format == 32 && data) {
    const auto* atoms = reinterpret_cast<const unsigned long*>(data);
    for (unsigned long i = 0; i < count; ++i) listed = listed || atoms[i] == atom;
  }
  if (data) XFree(data);
  return listed;
}

// Whether a window manager that follows the desktop conventions runs: it names a window of its
// own on the root, and that window names itself the same way. One that has ended may leave the
// root's name behind, naming a window that is gone or, later, someone else's.
bool ManagerRuns(::Display* display) {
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
}

// Whether the window, wherever its manager put it among its own, covers the whole screen.
bool CoversScreen(::Display* display, ::Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) || !attributes.screen) return false;
  int x = 0, y = 0;
  ::Window child = None;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child)) return false;
  return x <= 0 && y <= 0 && x + attributes.width >= WidthOfScreen(attributes.screen) &&
         y + attributes.height >= HeightOfScreen(attributes.screen);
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
  return ManagerRuns(display);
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
  // A manager that has ended leaves the state on the window for the next one to take up, and may
  // have put the window back in a window first: the state counts only while one that can take a
  // window to full screen runs.
  const Atom state = XInternAtom(display, "_NET_WM_STATE", True);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", True);
  const Atom full = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", True);
  if (state != None && supported != None && full != None && ListsAtom(display, xWindow, state, full) &&
      ListsAtom(display, DefaultRootWindow(display), supported, full) && ManagerRuns(display)) {
    return true;
  }
  return CoversScreen(display, xWindow);
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace platform
