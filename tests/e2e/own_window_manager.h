#pragma once
// Window managers of the test's own on the test's X display, each on a connection of its own and
// served when the test asks (so what it made of a request is settled at a known moment): one that
// takes a window to full screen, one that leaves full screen out of what it supports and ignores
// the request, one that lists full screen and ignores the request, and a client that names itself
// as a manager without managing anything. Each can also end as a stopped manager does.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <map>
#include <vector>

namespace e2e {

enum class ManagerKind { GrantsFullScreen, LeavesFullScreenOut, IgnoresFullScreen, OnlyNamesItself };

class OwnWindowManager {
 public:
  explicit OwnWindowManager(ManagerKind kind) : m_kind(kind), m_display(XOpenDisplay(nullptr)) {
    if (!m_display) return;
    ::Display* x = m_display;
    const Window root = DefaultRootWindow(x);
    m_state = XInternAtom(x, "_NET_WM_STATE", False);
    m_fullscreen = XInternAtom(x, "_NET_WM_STATE_FULLSCREEN", False);
    if (kind != ManagerKind::OnlyNamesItself) {
      XSelectInput(x, root, SubstructureRedirectMask | SubstructureNotifyMask);
    }
    m_check = XCreateSimpleWindow(x, root, -10, -10, 1, 1, 0, 0, 0);
    const Atom check = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", False);
    for (const Window on : {root, m_check}) {
      XChangeProperty(x, on, check, XA_WINDOW, 32, PropModeReplace, reinterpret_cast<const unsigned char*>(&m_check),
                      1);
    }
    std::vector<Atom> supported{m_state};
    if (kind != ManagerKind::LeavesFullScreenOut) supported.push_back(m_fullscreen);
    XChangeProperty(x, root, XInternAtom(x, "_NET_SUPPORTED", False), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(supported.data()), static_cast<int>(supported.size()));
    XSync(x, False);
  }
  ~OwnWindowManager() {
    if (!m_display) return;
    // The windows it took to full screen go back as they were, and the root names no manager.
    for (const auto& [window, geometry] : m_saved) Restore(window, geometry);
    const Window root = DefaultRootWindow(m_display);
    XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False));
    XDeleteProperty(m_display, root, XInternAtom(m_display, "_NET_SUPPORTED", False));
    XCloseDisplay(m_display);
  }
  OwnWindowManager(const OwnWindowManager&) = delete;
  OwnWindowManager& operator=(const OwnWindowManager&) = delete;

  bool Running() const { return m_display != nullptr; }

  // Ends as a manager that is stopped may: the windows it holds full screen go back where they
  // were or stay over the whole screen, their full-screen state is left for the next manager, and
  // the root still names its window, now gone.
  void ExitLeavingState(bool putBack) {
    if (!m_display) return;
    for (const auto& [window, geometry] : m_saved) {
      if (putBack) MoveResize(window, geometry);
    }
    XCloseDisplay(m_display);
    m_display = nullptr;
  }

  // Answers every request that reached the server so far.
  void Serve() {
    if (!m_display) return;
    XSync(m_display, False);
    while (XPending(m_display) > 0) {
      XEvent event;
      XNextEvent(m_display, &event);
      if (event.type == MapRequest) {
        XMapWindow(m_display, event.xmaprequest.window);
      } else if (event.type == ConfigureRequest) {
        const XConfigureRequestEvent& asked = event.xconfigurerequest;
        XWindowChanges changes{};
        changes.x = asked.x;
        changes.y = asked.y;
        changes.width = asked.width;
        changes.height = asked.height;
        changes.border_width = asked.border_width;
        changes.sibling = asked.above;
        changes.stack_mode = asked.detail;
        XConfigureWindow(m_display, asked.window, static_cast<unsigned>(asked.value_mask), &changes);
      } else if (event.type == ClientMessage && event.xclient.message_type == m_state &&
                 m_kind == ManagerKind::GrantsFullScreen) {
        ChangeState(event.xclient);
      }
      XSync(m_display, False);
    }
  }

 private:
  struct Geometry {
    int x, y, width, height;
  };

  // Add (1), remove (0) or toggle (2) full screen, as the desktop conventions ask it.
  void ChangeState(const XClientMessageEvent& message) {
    if (static_cast<Atom>(message.data.l[1]) != m_fullscreen && static_cast<Atom>(message.data.l[2]) != m_fullscreen) {
      return;
    }
    const Window window = message.window;
    const bool now = m_saved.count(window) != 0;
    const bool wanted = message.data.l[0] == 2 ? !now : message.data.l[0] == 1;
    if (wanted == now) return;
    if (wanted) {
      XWindowAttributes attributes{};
      if (!XGetWindowAttributes(m_display, window, &attributes)) return;
      m_saved[window] = {attributes.x, attributes.y, attributes.width, attributes.height};
      ::Screen* screen = DefaultScreenOfDisplay(m_display);
      XMoveResizeWindow(m_display, window, 0, 0, static_cast<unsigned>(WidthOfScreen(screen)),
                        static_cast<unsigned>(HeightOfScreen(screen)));
      XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(&m_fullscreen), 1);
    } else {
      Restore(window, m_saved[window]);
      m_saved.erase(window);
    }
  }
  void MoveResize(Window window, const Geometry& geometry) {
    XMoveResizeWindow(m_display, window, geometry.x, geometry.y, static_cast<unsigned>(geometry.width),
                      static_cast<unsigned>(geometry.height));
  }
  void Restore(Window window, const Geometry& geometry) {
    MoveResize(window, geometry);
    XChangeProperty(m_display, window, m_state, XA_ATOM, 32, PropModeReplace, nullptr, 0);
    XSync(m_display, False);
  }

  ManagerKind m_kind;
  ::Display* m_display;
  Atom m_state = None;
  Atom m_fullscreen = None;
  Window m_check = None;
  std::map<Window, Geometry> m_saved;  // the windows it holds full screen, and where they were
};

}  // namespace e2e
