#pragma once
// The menu flow: its set-up of the next match is the game object's MatchSetup.
#include <cstdint>

class CCharacter;

// Tints a player's character by colour index (0 to 11; anything else leaves it untinted).
void SetPlayerColor(int8_t color, CCharacter* character);
