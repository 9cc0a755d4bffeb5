#include <cstdio>
#include <ctime>
#include <exception>
#include <memory>

#include "platform/random.h"
#include "shell/error_message.h"
#include "shell/fatal_error.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"

int main(int argc, char** argv) {
  platform::SeedRand(static_cast<unsigned>(std::time(nullptr)));
  // Made here rather than as a static, so that a failure while building it is reported.
  std::unique_ptr<CGameObject> game;
  try {
    game = std::make_unique<CGameObject>();
  } catch (const ErrorMessage& message) {
    ShowFatalError(nullptr, message);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Quorvale could not start: %s\n", e.what());
    return 1;
  }
  g_game = game.get();
  const char* commandLine = argc > 1 ? argv[1] : "";
  if (argc > 2) commandLine = "";  // more than one argument is never exactly the switch
  int result = 0;
  try {
    result = WinMain(*game, commandLine);
  } catch (const ResultCode& code) {
    std::fprintf(stderr, "Quorvale stopped on an unhandled result code 0x%08X\n", static_cast<unsigned>(code.code));
    result = 1;
  }
  game.reset();
  g_game = nullptr;
  return result;
}
