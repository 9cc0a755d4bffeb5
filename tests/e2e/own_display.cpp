// Each end-to-end test program runs on a virtual X display of its own: the tests run side by
// side, each finds its windows by title on its own screen, and a window one of them leaves can
// never be taken for another's. The games and copies of the program it starts use it too.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "fixtures/virtual_display.h"

namespace {

class OwnDisplay : public testing::Environment {
 public:
  void SetUp() override {
    if (std::getenv(kMarker)) return;  // a copy of a program that has one
    m_server = std::make_unique<fixtures::VirtualDisplay>();
    if (m_server->Name().empty()) {
      std::fprintf(stderr, "Xvfb did not start: the end-to-end tests have no display\n");
      unsetenv("DISPLAY");
      return;
    }
    setenv("DISPLAY", m_server->Name().c_str(), 1);
    setenv(kMarker, "1", 1);
  }
  void TearDown() override { m_server.reset(); }  // Xvfb removes its lock file and socket

 private:
  static constexpr const char* kMarker = "QUORVALE_OWN_DISPLAY";
  std::unique_ptr<fixtures::VirtualDisplay> m_server;
};

const bool kOwnDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay) != nullptr;

}  // namespace
