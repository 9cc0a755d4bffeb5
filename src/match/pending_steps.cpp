// Steps of the match frame whose parts are not in the game yet. Each does nothing until its part
// arrives: the computer players and the menu overlay.
#include "world/game_object.h"

void CGameObject::UpdateComputerPlayers() {}
void CGameObject::DrawMenuOverlay(SpriteBatch*) {}
