#pragma once
#include <cstdint>

#include "platform/lost_display.h"
#include "platform/window.h"

class CGameObject;

extern uint8_t g_quit;

constexpr const char* kMainWindowTitle = "Halvorn's: Quorvale V1.0";

// True when the command line is exactly the key configuration switch.
bool IsConfigSwitch(const char* commandLine);

// The game's window procedure: typed characters to the menu's text entry, close, activation
// and mouse moves.
int MainWndProc(platform::Window* window, const platform::WindowMessage& message);

// Creates the main window for the game object; false (after its box) when it cannot be made.
bool CreateMainWindow(platform::Window& window, int outerWidth, int outerHeight);

// Exit code of a game ended by a fatal error (after its box and the orderly shutdown, or at once
// when the display is lost).
using platform::kFatalErrorExitCode;

// The game's entry: window, start-up, optional key configuration, the frame loop, shutdown.
// Returns 0 after a normal quit, kFatalErrorExitCode after a fatal error, -1 when the window
// cannot be made.
int WinMain(CGameObject& game, const char* commandLine);

// How long the next pass of the loop may wait for a message, in milliseconds, when none is
// waiting; 0: it runs at the next tick.
uint32_t RestMs(const CGameObject& game);

// One pass of the frame loop; false when the loop must end before it.
bool RunOnePass(CGameObject& game, platform::Window& window);

// What the game does while it waits for a network peer's answer outside the frame loop (a join),
// after drawing what the wait shows: the window's messages are taken (typed characters are
// dropped), keys pressed and clicks are dropped, the picture is drawn again after any message, and
// a close of the window ends the wait: false then, and the frame loop ends at its next pass.
bool KeepWindowAliveDuringWait(CGameObject& game, platform::Window& window);
