/*
 * Defines the shared name tables declared with the kind counts and the look-ups over them. A
 * compile-time check makes the build fail if any table entry is left without a name, and each
 * look-up returns null for an index outside its table. Fighter names come from the roster's facts
 * instead of a table here.
 */
#include "world/names.h"

#include "world/roster/fighter_roster.h"

// Index 0 is kind 700, index 28 is kind 728; brace initialisation with fewer strings than the
// count would leave null entries, which the check below rejects.
constexpr const char* const kProjectileNames[NUM_PROJECTILE_KINDS] = {
    "airwave",         "energywave",    "bullet",         "grenade",         "mine",
    "rocket",          "Shrapnel",      "TacoDown",       "smokebomb",       "caltrop",
    "goat",            "TacoBack",      "fireball",       "iceblast",        "cross",
    "holybeam",        "spear",         "scalpel",        "SnowBoulderDown", "stronggrenade",
    "beachball",       "TacoFwd",       "acidwater",      "teddybearbomb",   "explosiveballoons",
    "dummy",           "explosiveball", "SnowBoulderFwd", "blizzard",
};

// The extra last entry serves NO_FAVORITE_FOOD (17), so FoodName(17) returns "none" while the
// other 17 entries name real foods.
constexpr const char* const kFoodNames[NUM_FOOD_KINDS + 1] = {
    "sushi",  "hamburger",   "rice",   "chocolate", "goatcheese", "frogpotion",
    "fish",   "friedchicken", "duck",  "coffee",    "bananasplit", "grits",
    "taco",   "grapes",      "cookie", "beefstew",  "pudding",    "none",
};

constexpr const char* const kStatusNames[NUM_STATUS_NAMES] = {
    "none",      "poisoned",         "invincible",   "invisible",
    "paralyzed", "reversedcontrols", "assassinmode", "adrenaline",
};

constexpr const char* const kParticleNames[NUM_PARTICLE_KINDS] = {
    "flame", "smoke", "snow", "rain", "spark", "beam", "musicNote", "barf",
};

namespace {

// A table with fewer names than its count would hand out null names.
template <int32_t N>
constexpr bool EveryEntryNamed(const char* const (&table)[N]) {
  // Runs at compile time; each entry is tested for null one by one.
  for (const char* name : table) {
    if (!name) return false;
  }
  return true;
}
// Any table shorter than its declared count stops the build here rather than handing out a null
// name at run time.
static_assert(EveryEntryNamed(kProjectileNames) && EveryEntryNamed(kFoodNames) && EveryEntryNamed(kStatusNames) &&
              EveryEntryNamed(kParticleNames));

template <int32_t N>
const char* Lookup(const char* const (&table)[N], int32_t index) {
  // Both bounds are checked, so for a table of 8, Lookup(-1) and Lookup(8) both give null.
  return index >= 0 && index < N ? table[index] : nullptr;
}
}  // namespace

const char* FighterName(int32_t fighterId) {
  // The id is passed to the roster as unsigned; an id with no roster entry gives a null name.
  const FighterFacts* facts = FindFighter(static_cast<uint32_t>(fighterId));
  return facts ? facts->name : nullptr;
}
const char* ProjectileName(int32_t projectileIndex) { return Lookup(kProjectileNames, projectileIndex); }
// Accepts 0 to 17, one past NUM_FOOD_KINDS, because of the trailing "none".
const char* FoodName(int32_t foodIndex) { return Lookup(kFoodNames, foodIndex); }
const char* ParticleName(int32_t kind) { return Lookup(kParticleNames, kind); }
