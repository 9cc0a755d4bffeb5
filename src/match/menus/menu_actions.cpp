/*
 * Each function here is run by an activated entry of the Menu it gets. Most only leave a command,
 * and sometimes m_arg, for the menu flow to read after Select; Back, Join and the two pop-up
 * openers also call into the menu itself.
 */
#include "match/menus/menu_actions.h"

#include "match/menus/menu.h"

void MenuActionQuit(Menu& menu) { menu.m_command = MENUCMD_QUIT; }

void MenuActionLadderFighter(Menu& menu) {
  menu.m_command = MENUCMD_LADDER_FIGHTER;
  // The selected index is passed on as it stands; the flow turns it into a fighter choice.
  menu.m_arg = menu.m_selected;
}

void MenuActionLobbyFighter(Menu& menu) {
  menu.m_command = MENUCMD_LOBBY_FIGHTER;
  menu.m_arg = menu.m_selected;
}

void MenuActionStartLadder(Menu& menu) { menu.m_command = MENUCMD_START_LADDER; }

void MenuActionBack(Menu& menu) {
  menu.Back();
  menu.m_command = MENUCMD_CHANGED;
}

void MenuActionJoin(Menu& menu) {
  menu.m_command = MENUCMD_JOIN;
  menu.m_arg = 0;
  // m_selected is signed and may lie outside the entry array; then SetAddress gets a null pointer.
  const bool valid = menu.m_selected >= 0 && static_cast<size_t>(menu.m_selected) < menu.m_items.size();
  menu.SetAddress(valid ? menu.m_items[menu.m_selected].text.c_str() : nullptr);
}

void MenuActionNone(Menu&) {}

void MenuActionResume(Menu& menu) {
  menu.m_command = MENUCMD_RESUME;
  menu.m_arg = 0;
}

void MenuActionMainMenu(Menu& menu) { menu.m_command = MENUCMD_MAIN_MENU; }

// Start mode 3 builds the pop-up as the level list.
void MenuActionLevelPopup(Menu& menu) { menu.OpenPopup(192, 384, 3); }

void MenuActionModePopup(Menu& menu) { menu.OpenPopup(192, 320, 6); }

void MenuActionControls(Menu& menu) { menu.m_command = MENUCMD_CONTROLS; }

void MenuActionMatchOver(Menu& menu) { menu.m_command = MENUCMD_MATCH_OVER; }

void MenuActionSoundVolume(Menu& menu, int32_t step) {
  menu.m_command = MENUCMD_SOUND_VOLUME;
  menu.m_arg = step;
}

void MenuActionMusicVolume(Menu& menu, int32_t step) {
  menu.m_command = MENUCMD_MUSIC_VOLUME;
  menu.m_arg = step;
}

void MenuActionClear(Menu& menu, int32_t) {
  menu.m_command = MENUCMD_NONE;
  menu.m_arg = 0;
}
