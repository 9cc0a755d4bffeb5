#pragma once
#include <cstdint>

// The numbers that name a fighter and a fighter's state. They sit below the roster, the world's
// passes and the move sets, which all key their tables by them.

// The ten fighters; the value is also the fighter's object kind.
enum class FighterType : uint32_t {
  Kadrel = 100,
  Commando = 101,
  ElderTavin = 102,
  Valtrin = 103,
  Morrek = 104,
  Grisholt = 105,
  Drubble = 106,
  Vessik = 107,
  Belgrin = 108,
  Torvik = 109,
};

constexpr uint32_t kFirstFighterType = 100;
constexpr uint32_t kFighterTypeCount = 10;

// A player's choice of fighter, as the menus and the player state carry it, counts from 0 for
// the first type; any other value is no choice yet.
constexpr bool IsFighterChoice(uint32_t choice) { return choice < kFighterTypeCount; }
constexpr bool IsFighterType(uint32_t kind) { return IsFighterChoice(kind - kFirstFighterType); }
// The fighter type a choice names.
constexpr uint32_t FighterTypeOfChoice(uint32_t choice) { return kFirstFighterType + choice; }
// The nearest choice of a fighter to a menu's entry or argument.
constexpr uint32_t NearestFighterChoice(int32_t value) {
  if (value < 0) return 0;
  return IsFighterChoice(static_cast<uint32_t>(value)) ? static_cast<uint32_t>(value) : kFighterTypeCount - 1;
}
constexpr uint32_t TypeId(FighterType type) { return static_cast<uint32_t>(type); }

// The fighter's states; the id is the registration index. Ids 0 to 12 are the attack states and
// also index a character's attack table.
enum class FighterState : int32_t {
  NormalStandAttack = 0,
  StrongStandAttack = 1,
  NormalUpAttack = 2,
  AerialUpAttack = 3,
  AerialDownAttack = 4,
  AerialForwardAttack = 5,
  CrouchingForwardAttack = 6,
  AerialSpecialAttack = 7,
  SpecialAttack1 = 8,
  SpecialAttack2 = 9,
  SpecialAttack3 = 10,
  SpecialAttack4 = 11,
  BestSpecialAttack = 12,
  Stand = 13,
  Walk = 14,
  Jump = 15,  // registered, but no row leads into or out of it
  Parry = 16,
  Crouch = 17,
  Dodge = 18,
  Taunt = 19,
  Damaged = 20,
  Dead = 21,
  Frozen = 22,  // registered, but no row leads into or out of it
  Aerial = 23,
};

constexpr int kFighterStateCount = 24;
static_assert(static_cast<int>(FighterState::Aerial) + 1 == kFighterStateCount);

constexpr int32_t StateId(FighterState state) { return static_cast<int32_t>(state); }
