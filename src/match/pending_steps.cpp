// Steps of the match frame whose parts are not in the game yet. Each does nothing until its part
// arrives: the menu overlay.
#include "world/game_object.h"

void CGameObject::DrawMenuOverlay(SpriteBatch*) {}
