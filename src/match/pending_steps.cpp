// Steps of the match frame whose parts are not in the game yet. Each does nothing until its part
// arrives: the computer players, the fighters' timed specials and match sounds, and the
// head-up display.
#include "world/game_object.h"

void CGameObject::UpdateComputerPlayers() {}
void CGameObject::UpdateCharacterSpecials(CCharacter*) {}
void CGameObject::UpdateSound() {}
void CGameObject::UpdateHud() {}
void CGameObject::DrawHud(SpriteBatch*, uint8_t) {}
