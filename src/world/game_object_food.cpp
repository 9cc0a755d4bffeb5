/*
 * Routes food spawns into the running game's food kinds and level items.
 */
#include "world/food.h"
#include "world/game_object.h"

bool SpawnFood(int32_t id, float x, float y, CCharacter* owner) {
  if (!g_game) return false;
  return SpawnFoodItem(g_game->m_masterLists, g_game->m_level.m_foodItems, id, x, y, owner);
}
