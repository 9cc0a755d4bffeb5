// Each end-to-end test program runs on a virtual X display of its own: the tests run side by
// side, each finds its windows by title on its own screen, and a window one of them leaves can
// never be taken for another's. The games and copies of the program it starts use it too.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fixtures/spawn.h"

namespace {

class OwnDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv(kMarker)) return;  // a copy of a program that has one
    std::string number;
    int ready[2];
    if (pipe(ready) == 0) {
      // Xvfb writes the number of the display it took once it takes connections.
      m_server = fixtures::Spawn([&] {
        close(ready[0]);
        const std::string fd = std::to_string(ready[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
               static_cast<char*>(nullptr));
      });
      close(ready[1]);
      char c = 0;
      while (read(ready[0], &c, 1) == 1 && c != '\n') number += c;
      close(ready[0]);
    }
    if (m_server < 0 || number.empty()) {
      std::fprintf(stderr, "Xvfb did not start: the end-to-end tests have no display\n");
      unsetenv("DISPLAY");
      return;
    }
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv(kMarker, "1", 1);
  }
  void TearDown() override {
    if (m_server <= 0) return;
    kill(m_server, SIGTERM);  // Xvfb removes its lock file and socket
    fixtures::WaitFor(m_server, std::chrono::seconds(10));
  }

 private:
  static constexpr const char* kMarker = "QUORVALE_OWN_DISPLAY";
  pid_t m_server = -1;
};

const bool kOwnDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay) != nullptr;

}  // namespace
