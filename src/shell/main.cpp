#include <ctime>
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
  if (auto fatal = FatalErrorOf([&] { game = std::make_unique<CGameObject>(); })) {
    ShowFatalError(nullptr, *fatal);
    return kFatalErrorExitCode;
  }
  g_game = game.get();
  const char* commandLine = argc > 1 ? argv[1] : "";
  if (argc > 2) commandLine = "";  // more than one argument is never exactly the switch
  const int result = WinMain(*game, commandLine);
  game.reset();
  g_game = nullptr;
  return result;
}
