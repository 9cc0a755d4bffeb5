#pragma once
// Starts the real game binary in its data folder under the test's X display, finds its window
// by title and talks to it as a window manager would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/spawn.h"

namespace e2e {

inline std::string BinaryDir() { return QUORVALE_BINARY_DIR; }
inline std::string DataDir() { return BinaryDir() + "/data"; }

// Makes the default data set in DataDir() unless it is there (tools/test makes it before the
// tests run); false when the generator fails.
inline bool EnsureDataSet() {
  const std::string data = DataDir();
  if (std::filesystem::exists(data + "/datafiles/ldf/Map1.ldf") && std::filesystem::exists(data + "/story.txt")) {
    return true;
  }
  return fixtures::RunCommand(BinaryDir() + "/makedata " + data, std::chrono::minutes(10)) == 0;
}

// Where and how a program is started: its folder, environment changes (a value of nullopt
// removes the variable), a file that receives its standard error output and the network
// namespace it runs in (one `ip netns` made; empty: the test's own).
struct Launch {
  std::string dir = DataDir();
  std::vector<std::pair<std::string, std::optional<std::string>>> env;
  std::string stderrPath;
  std::string netns;
};

// Sends a key event ("keydown", "keyup" or "key") to the window; false when xdotool failed.
// On another display than DISPLAY names when `display` is given (":N").
inline bool SendKey(const std::string& event, Window window, const std::string& key,
                    const std::string& display = "") {
  const std::string on = display.empty() ? "" : "DISPLAY=" + display + " ";
  return fixtures::RunCommand(on + "xdotool " + event + " --window " + std::to_string(window) + " " + key) == 0;
}

class GameProcess {
 public:
  explicit GameProcess(std::vector<std::string> args = {}, std::string program = "quorvale")
      : GameProcess(Launch{}, std::move(args), std::move(program)) {}
  GameProcess(const Launch& launch, std::vector<std::string> args, std::string program = "quorvale") {
    m_pid = fixtures::Spawn([&] {
      if (chdir(launch.dir.c_str()) != 0) _exit(120);
      if (!launch.netns.empty()) {
        const int fd = open(("/run/netns/" + launch.netns).c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || setns(fd, CLONE_NEWNET) != 0) _exit(122);
        close(fd);
      }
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
    });
  }
  ~GameProcess() {
    if (!m_exitCode) fixtures::EndGroup(m_pid);
  }
  // Waits for the process to end; nullopt on time-out. Once it has ended, its exit code at once.
  std::optional<int> Wait(std::chrono::milliseconds limit) {
    if (m_exitCode) return m_exitCode;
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
  // The display named (":N"), or the one DISPLAY names.
  explicit Display(const char* name = nullptr) : m_display(XOpenDisplay(name)) { XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; }); }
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
  // The top left width x height pixels of the window (0xRRGGBB, row by row), taken once the window
  // is viewable at that size at least: a window being made or made anew gives no picture for a
  // while. Throws when none comes within the limit.
  std::vector<uint32_t> Grab(Window w, int width, int height,
                             std::chrono::milliseconds limit = std::chrono::seconds(20)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    XWindowAttributes seen{};
    do {
      if (XGetWindowAttributes(m_display, w, &seen) && seen.map_state == IsViewable && seen.width >= width &&
          seen.height >= height) {
        if (XImage* image = XGetImage(m_display, w, 0, 0, width, height, AllPlanes, ZPixmap)) {
          std::vector<uint32_t> pixels(static_cast<size_t>(width) * height);
          const bool whole = image->width == width && image->height == height;
          for (int y = 0; whole && y < height; ++y) {
            for (int x = 0; x < width; ++x) {
              pixels[static_cast<size_t>(y) * width + x] = XGetPixel(image, x, y) & 0xFFFFFF;
            }
          }
          XDestroyImage(image);
          if (whole) return pixels;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    } while (std::chrono::steady_clock::now() < end);
    throw std::runtime_error("no picture of window " + std::to_string(w) + " within " + std::to_string(limit.count()) +
                             " ms: it is " + std::to_string(seen.width) + " x " + std::to_string(seen.height) +
                             (seen.map_state == IsViewable ? ", viewable" : ", not viewable"));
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

// The game's intro pages as they come: two go by on their own, the third waits for the accept key.
// They are done once two at least were seen and the screen has stayed the same for 3 s (a slow
// start can take the first page past before it is drawn).
inline std::vector<std::vector<uint32_t>> WaitForIntroPages(Display& display, Window window, int width, int height) {
  using namespace std::chrono_literals;
  const auto count = [](const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    size_t n = 0;
    for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
    return n;
  };
  const std::vector<uint32_t> black(static_cast<size_t>(width) * height, 0);
  std::vector<std::vector<uint32_t>> pages;
  std::vector<uint32_t> shown = display.Grab(window, width, height);
  auto since = std::chrono::steady_clock::now();
  const auto end = since + 60s;
  while ((pages.size() < 2 || std::chrono::steady_clock::now() - since < 3s) &&
         std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(100ms);
    std::vector<uint32_t> now = display.Grab(window, width, height);
    if (count(shown, now) > 10000) {
      since = std::chrono::steady_clock::now();
      if (count(black, now) > 10000) pages.push_back(now);
      shown = std::move(now);
    }
  }
  return pages;
}

}  // namespace e2e
