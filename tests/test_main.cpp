#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/message_box.h"

int main(int argc, char** argv) {
  // Headless devices also when ctest's environment does not reach the program (the discovered
  // tests get only the first entry of a list-valued ENVIRONMENT property); set ones are kept.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QUORVALE_HEADLESS", "1", 0);
  // Tests never block on a modal box: boxes are recorded instead.
  platform::SetHeadlessMessageBoxes(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
