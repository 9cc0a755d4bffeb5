#pragma once
#include <cstdint>

// The game's shared text tables. Every part that shows or builds a name from a kind, a fighter,
// a state or a particle texture reads it from here.

constexpr int32_t NUM_PROJECTILE_KINDS = 29;
constexpr int32_t FIRST_PROJECTILE_KIND = 700;
constexpr int32_t NUM_FOOD_KINDS = 17;
constexpr int32_t FIRST_FOOD_KIND = 200;
constexpr int32_t NO_FAVORITE_FOOD = NUM_FOOD_KINDS;  // the player data's food index for "no favourite food"
// A taco that came to rest is eaten as the taco food item, the harmful one.
constexpr int32_t KIND_TACO_FOOD = 212;
constexpr int32_t NUM_STATUS_NAMES = 8;
constexpr int32_t NUM_PARTICLE_KINDS = 8;

// By projectile kind minus 700: the base names of the kinds' data files and sheets.
extern const char* const kProjectileNames[NUM_PROJECTILE_KINDS];
// By food kind minus 200; index 17 (no favourite food) reads "none".
extern const char* const kFoodNames[NUM_FOOD_KINDS + 1];
// "none" first, then one name per status flag of a sprite, in flag order.
extern const char* const kStatusNames[NUM_STATUS_NAMES];
// The 24 state names live with the fighter state machine (kFighterStateNames).
// By particle kind: the texture is "images/particles/" + name + ".bmp".
extern const char* const kParticleNames[NUM_PARTICLE_KINDS];

// Range-checked look-ups: null for an id outside the table. A fighter's name is the base name of
// its player, collision and sheet files (the roster's).
const char* FighterName(int32_t fighterId);
const char* ProjectileName(int32_t projectileIndex);
const char* FoodName(int32_t foodIndex);
const char* ParticleName(int32_t kind);
