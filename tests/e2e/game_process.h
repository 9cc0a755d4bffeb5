#pragma once
// Starts the real game binary in its data folder under the test's X display, finds its window
// by title and talks to it as a window manager would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace e2e {

inline std::string BinaryDir() { return QUORVALE_BINARY_DIR; }
inline std::string DataDir() { return BinaryDir() + "/data"; }

// Where and how a program is started: its folder, environment changes (a value of nullopt
// removes the variable) and a file that receives its standard error output.
struct Launch {
  std::string dir = DataDir();
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string stderrPath;
};

class GameProcess {
 public:
  explicit GameProcess(std::vector<std::string> args = {}, std::string program = "quorvale")
      : GameProcess(Launch{}, std::move(args), std::move(program)) {}
  GameProcess(const Launch& launch, std::vector<std::string> args, std::string program = "quorvale") {
    m_pid = fork();
    if (m_pid == 0) {
      if (chdir(launch.dir.c_str()) != 0) _exit(120);
      setenv("SDL_VIDEODRIVER", "x11", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("QUORVALE_HEADLESS", "1", 1);  // boxes go to stderr, never block the test
      for (const auto& [name, value] : launch.env) {
        if (value) setenv(name.c_str(), value->c_str(), 1);
        else unsetenv(name.c_str());
      }
      if (!launch.stderrPath.empty()) {
        const int fd = open(launch.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || dup2(fd, STDERR_FILENO) < 0) _exit(121);
        close(fd);
      }
      std::string path = BinaryDir() + "/" + program;
      std::vector<char*> argv{path.data()};
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      execv(path.c_str(), argv.data());
      _exit(127);
    }
  }
  ~GameProcess() {
    if (m_pid > 0 && !m_exitCode) {
      kill(m_pid, SIGKILL);
      waitpid(m_pid, nullptr, 0);
    }
  }
  // Waits for the process to end; nullopt on time-out.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
        m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        return m_exitCode;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return std::nullopt;
  }
  pid_t Pid() const { return m_pid; }

 private:
  pid_t m_pid = -1;
  std::optional<int> m_exitCode;
};

class Display {
 public:
  // A window can go away between finding it and talking to it (the game re-creates its window
  // on a screen-mode switch): X errors are ignored rather than ending the test program.
  Display() : m_display(XOpenDisplay(nullptr)) { XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; }); }
  ~Display() {
    if (m_display) XCloseDisplay(m_display);
  }
  bool Open() const { return m_display != nullptr; }
  ::Display* Get() const { return m_display; }

  // Searches the window tree for a window titled exactly `title`.
  Window Find(const std::string& title, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      if (Window w = Search(DefaultRootWindow(m_display), title)) return w;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return 0;
  }
  // Sends the window manager's close request (WM_DELETE_WINDOW).
  void Close(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, w, False, NoEventMask, &ev);
    XFlush(m_display);
  }

 private:
  Window Search(Window w, const std::string& title) {
    char* name = nullptr;
    if (XFetchName(m_display, w, &name) && name) {
      const bool match = title == name;
      XFree(name);
      if (match) return w;
    }
    Window root, parent;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(m_display, w, &root, &parent, &children, &count)) return 0;
    Window found = 0;
    for (unsigned i = 0; i < count && !found; ++i) found = Search(children[i], title);
    if (children) XFree(children);
    return found;
  }
  ::Display* m_display;
};

}  // namespace e2e
