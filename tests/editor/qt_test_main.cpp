#include <gtest/gtest.h>

#include <QApplication>

#include "fixtures/game_errors.h"

int main(int argc, char** argv) {
  // The editor runs on Qt's offscreen platform unless a display is asked for.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  fixtures::GameErrorPrinter::Install();
  return RUN_ALL_TESTS();
}
