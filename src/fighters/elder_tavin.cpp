// ElderTavin, fighter 102: the template with his values; his first special turns energy into
// health, three specials move him (a forward hop, a straight leap, a dive from the air) and his
// walk notices a hit before its speed steps.
#include <algorithm>

#include "fighters/move_set_template.h"

namespace {

using Tavin = MoveSetTemplate<TypeId(FighterType::ElderTavin)>;

constexpr float kHopX = 25.0f;
constexpr float kHopY = -70.0f;
constexpr float kHopPush = 0.6f;
constexpr float kLeapY = -120.0f;
constexpr float kDiveX = 80.0f;
constexpr float kDiveY = 150.0f;

float Forward(const CCharacter& ch, float amount) { return ch.m_facing == 0 ? amount : -amount; }

// A heal instead of a cost: c + 1 energy buys c + 1 health; less energy buys what is left plus 2;
// without energy the heal costs c + 1 health. Free at full health.
void SpecialAttack1Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Tavin::Range(slot, FighterState::SpecialAttack1);
  if (ch.m_health >= FULL_HEALTH) return;
  const int32_t cost = ch.m_attacks[StateId(FighterState::SpecialAttack1)].energyCost;
  if (static_cast<uint32_t>(ch.m_energy) >= static_cast<uint32_t>(cost + 1)) {
    ch.m_health = std::min(ch.m_health + cost + 1, FULL_HEALTH);
    ch.m_energy -= cost + 1;
  } else if (ch.m_energy > 0) {
    ch.m_health = std::min(ch.m_health + ch.m_energy + 2, FULL_HEALTH);
    ch.m_energy = 0;
  } else {
    ch.m_health -= cost + 1;
  }
}

void SpecialAttack2Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack2));
  Tavin::Range(slot, FighterState::SpecialAttack2);
  ch.AddVelocity(Forward(ch, kHopX), kHopY);
}

// The template's, with a steady forward push on every frame of the hop.
void SpecialAttack2Execute(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  ch.m_forceX += Forward(ch, kHopPush);
  if (MoveFinished(ch)) EndSpecialOnGround(slot);
}

void SpecialAttack3Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack3));
  Tavin::Range(slot, FighterState::SpecialAttack3);
  CharacterOf(slot).AddVelocity(0.0f, kLeapY);
}

void AerialSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  PaySpecialCost(slot, kAerialSpecialCostEntry);
  Tavin::Range(slot, FighterState::AerialSpecialAttack);
  ch.AddVelocity(Forward(ch, kDiveX), kDiveY);
}

// The hit check comes right after the killed and pickup checks, so a hit counts also in a frame
// whose speed is clamped.
void WalkExecute(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CheckKilled(slot);
  CheckPickup(slot);
  CheckHit(slot);
  Tavin::WalkSteps(slot);
}

}  // namespace

void BuildElderTavinStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::ElderTavin).machineTitle;
  Tavin::Fill(ms);
  ms.SetEnter(FighterState::SpecialAttack1, SpecialAttack1Enter);
  ms.SetEnter(FighterState::SpecialAttack2, SpecialAttack2Enter);
  ms.SetExecute(FighterState::SpecialAttack2, SpecialAttack2Execute);
  ms.SetEnter(FighterState::SpecialAttack3, SpecialAttack3Enter);
  ms.SetEnter(FighterState::AerialSpecialAttack, AerialSpecialAttackEnter);
  ms.SetExecute(FighterState::Walk, WalkExecute);
  // He never enters Special Attack #4: its rows keep no guards or actions.
  ms.specialAttack4Rows = false;
  machine.InstallMoveSet(ms, slot);
}
