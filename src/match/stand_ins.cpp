// Stand-ins for passes of the game object that are being written elsewhere (the level passes);
// this file goes when they land.
#include "world/game_object.h"

void CGameObject::UpdateWorld() {}
void CGameObject::ScrollBackground() {}
void CGameObject::UpdateParallax() {}
void CGameObject::DrawBackground(SpriteBatch*) {}
void CGameObject::DrawLevel(SpriteBatch*) {}
