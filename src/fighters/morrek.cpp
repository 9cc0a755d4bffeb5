// Morrek, fighter 104: the template with his values (a lift in the air, a 600 ms dodge); three of
// his specials change the whole match: doubled gravity, doubled damage, and one blow to everyone.
// He only opens the windows; physics and collisions read them.
#include "fighters/move_set_template.h"
#include "world/physics.h"

namespace {

using Morrek = MoveSetTemplate<TypeId(FighterType::Morrek)>;

void SpecialAttack3Enter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack3));
  Morrek::Range(slot, FighterState::SpecialAttack3);
  g_heavyGravityStart = timeGetTime();  // restarts an open window
}

void AerialSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  PaySpecialCost(slot, kAerialSpecialCostEntry);
  Morrek::Range(slot, FighterState::AerialSpecialAttack);
  g_doubleDamageStart = timeGetTime();
}

void BestSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  Morrek::Range(slot, FighterState::BestSpecialAttack);
  PayBestSpecialCost(slot);
  g_hitAllPending = 1;
}

}  // namespace

void BuildMorrekStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Morrek).machineTitle;
  Morrek::Fill(ms);
  ms.SetEnter(FighterState::SpecialAttack3, SpecialAttack3Enter);
  ms.SetEnter(FighterState::AerialSpecialAttack, AerialSpecialAttackEnter);
  ms.SetEnter(FighterState::BestSpecialAttack, BestSpecialAttackEnter);
  machine.InstallMoveSet(ms, slot);
}
