// Steps of the match frame whose parts are not in the game yet. Each does nothing until its part
// arrives: the network game's final scores and snapshots, the fighters' timed specials and match
// sounds, the head-up display and the menu overlay.
#include "world/game_object.h"

void CGameObject::SendFinalScores() {}
void CGameObject::ApplyServerSnapshot() {}
void CGameObject::UpdateCharacterSpecials(CCharacter*) {}
void CGameObject::UpdateSound() {}
void CGameObject::UpdateHud() {}
void CGameObject::DrawHud(SpriteBatch*, uint8_t) {}
void CGameObject::DrawMenuOverlay(SpriteBatch*) {}
