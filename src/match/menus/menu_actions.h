#pragma once
// What the entries of the screens run: each leaves a command (and its arguments) in the menu
// for the menu flow, or changes the menu itself.
#include <cstdint>

class Menu;

void MenuActionQuit(Menu& menu);
void MenuActionLadderFighter(Menu& menu);
void MenuActionLobbyFighter(Menu& menu);
void MenuActionStartLadder(Menu& menu);
void MenuActionBack(Menu& menu);
void MenuActionJoin(Menu& menu);
void MenuActionHost(Menu& menu);
void MenuActionNone(Menu& menu);
void MenuActionResume(Menu& menu);
void MenuActionMainMenu(Menu& menu);
void MenuActionLevelPopup(Menu& menu);
void MenuActionModePopup(Menu& menu);
void MenuActionControls(Menu& menu);
void MenuActionMatchOver(Menu& menu);
void MenuActionSoundVolume(Menu& menu, int32_t step);
void MenuActionMusicVolume(Menu& menu, int32_t step);
void MenuActionClear(Menu& menu, int32_t step);
