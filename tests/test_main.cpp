#include <gtest/gtest.h>

#include <cstdlib>

#include "fixtures/game_errors.h"
#include "platform/message_box.h"

int main(int argc, char** argv) {
  // ctest hands only the first of the test environment's variables on: these are the defaults
  // for whatever the caller left unset, so that tests never open a real window or sound card.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QUORVALE_HEADLESS", "1", 0);
  // Tests never block on a modal box: boxes are recorded instead.
  platform::SetHeadlessMessageBoxes(true);
  testing::InitGoogleTest(&argc, argv);
  fixtures::GameErrorPrinter::Install();
  return RUN_ALL_TESTS();
}
