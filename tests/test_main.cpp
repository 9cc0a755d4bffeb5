#include <gtest/gtest.h>

#include "platform/message_box.h"

int main(int argc, char** argv) {
  // Tests never block on a modal box: boxes are recorded instead.
  platform::SetHeadlessMessageBoxes(true);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
