// ElderTavin, fighter 102: the template with his values; his first special turns energy into
// health, three specials move him (a forward hop, a straight leap, a dive from the air) and his
// walk notices a hit before its speed steps.
#include "fighters/move_set_template.h"

namespace {

using Tavin = MoveSetTemplate<TypeId(FighterType::ElderTavin)>;

// His hop, leap and dive are his row's special pushes, which his computer player judges too.
constexpr SpecialPush kHop = Tavin::P.forwardSpecialPush;
constexpr SpecialPush kLeap = Tavin::P.downSpecialPush;
constexpr SpecialPush kDive = Tavin::P.aerialSpecialPush;

void SpecialAttack1Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  Tavin::Range(slot, FighterState::SpecialAttack1);
  HealWithEnergy(slot);
}

void SpecialAttack2Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack2));
  Tavin::Range(slot, FighterState::SpecialAttack2);
  ch.AddVelocity(Forward(ch, kHop.forward), kHop.down);
}

// The template's, with a steady forward push on every frame of the hop.
void SpecialAttack2Execute(void* context) { HopExecute(Tavin::Slot(context), kHop.perFrame); }

void SpecialAttack3Enter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack3));
  Tavin::Range(slot, FighterState::SpecialAttack3);
  CharacterOf(slot).AddVelocity(kLeap.forward, kLeap.down);
}

void AerialSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Tavin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  PaySpecialCost(slot, kAerialSpecialCostEntry);
  Tavin::Range(slot, FighterState::AerialSpecialAttack);
  ch.AddVelocity(Forward(ch, kDive.forward), kDive.down);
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
