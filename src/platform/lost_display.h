#pragma once

namespace platform {

// Exit code of a game ended by a fatal error; losing its display is one.
constexpr int kFatalErrorExitCode = 1;

// From here on, a connection to the X server that breaks (the server ended, the connection was
// closed) ends the process at once: a line on stderr after "[Fatal Error] " and
// kFatalErrorExitCode, with no box, no destructors and no exit handlers, since each of them could
// wait for good on the dead connection. Does nothing where the game does not draw through X.
void EndProcessWhenDisplayIsLost();

}  // namespace platform
