#pragma once
// The menu flow's set-up values, carried between menu frames.
#include <cstdint>
#include <string>

class CCharacter;

extern uint8_t g_menuBots;          // computer players of the next match
extern uint8_t g_menuMaxPlayers;    // most players of the game being set up
extern std::string g_menuMapName;   // base name of the next match's level; empty: none yet
extern std::string g_menuServerAddress;  // the server being joined; empty: none
extern uint8_t g_menuColorCount;    // slots of the current lobby that got their colour

// Tints a player's character by colour index (0 to 11; anything else leaves it untinted).
void SetPlayerColor(int8_t color, CCharacter* character);
void FreeMenuStrings();
