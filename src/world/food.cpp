/*
 * Places dropped food: the drop's x offset from the fighter, and a new live item copied from the
 * master of the asked-for kind.
 */
#include "world/food.h"

#include "world/character.h"
#include "world/master_lists.h"
#include "world/names.h"
#include "world/sprite.h"

namespace {

constexpr float kFoodDepth = 4.0f;
constexpr float kFoodPopVelocity = -100.0f;

}  // namespace

float FoodDropX(float x, bool blocked, bool pushedRight) {
  // Example: x = 100 gives 132 when not blocked, 120 when pushed right and 148 otherwise.
  if (!blocked) return x + 32.0f;
  return pushedRight ? x + 20.0f : x + 48.0f;
}

bool SpawnFoodItem(const MasterLists& masters, std::list<CSprite>& items, int32_t id, float x, float y,
                   CCharacter* owner) {
  // Stops before searching when fewer masters than food kinds are loaded; the first master of the
  // kind is the one copied.
  if (masters.m_foods.size() < static_cast<size_t>(NUM_FOOD_KINDS)) return false;
  const CSprite* master = nullptr;
  for (const CSprite& s : masters.m_foods) {
    if (s.m_kind == id) {
      master = &s;
      break;
    }
  }
  if (!master) return false;
  CSprite& item = items.emplace_back();
  item = *master;
  item.SetPosition(x, y, kFoodDepth);
  item.SetVelocity(0.0f, kFoodPopVelocity);
  // Owners are read back as sprites.
  item.m_owner = static_cast<CSprite*>(owner);
  return true;
}
