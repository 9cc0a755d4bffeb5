#pragma once
#include <cstdint>
#include <list>

class CCharacter;
class CSprite;
class MasterLists;

// A dying fighter's food item appears 32 px above it and, across, 32 px into its cell; a fighter
// blocked sideways in that frame drops it at 20 px when the blow pushed it right and at 48 px
// otherwise. The machine that runs the fighters and every client that hears of the drop place it
// by this one rule, so all of them show the item in the same place.
constexpr float kFoodDropRise = 32.0f;
float FoodDropX(float x, bool blocked, bool pushedRight);

// Appends a copy of the master of food kind `id` to `items` at (x, y, 4) rising at (0, -100) and
// owned by `owner`. False, and nothing added, when the masters are not all 17 food kinds or none
// is of that kind.
bool SpawnFoodItem(const MasterLists& masters, std::list<CSprite>& items, int32_t id, float x, float y,
                   CCharacter* owner);

// The same into the running game's level from its master lists; false when no game runs.
bool SpawnFood(int32_t id, float x, float y, CCharacter* owner);
