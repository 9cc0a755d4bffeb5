// Morrek, fighter 104: the template with his values (a lift in the air, a 600 ms dodge); three of
// his specials change the whole match: doubled gravity, doubled damage, and one blow to everyone.
// He only opens the windows of the match's effects; physics and collisions read them.
#include "fighters/move_set_template.h"
#include "world/physics.h"

namespace {

using Morrek = MoveSetTemplate<TypeId(FighterType::Morrek)>;

// The effects of Morrek's match; none for a fighter the game did not load.
MatchEffects* EffectsOf(PlayerSlot* slot) { return slot->m_character ? slot->m_character->m_matchEffects : nullptr; }

void SpecialAttack3Enter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  PaySpecialCost(slot, StateId(FighterState::SpecialAttack3));
  Morrek::Range(slot, FighterState::SpecialAttack3);
  if (MatchEffects* effects = EffectsOf(slot)) effects->heavyGravityStart = timeGetTime();  // restarts an open window
}

void AerialSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  PaySpecialCost(slot, kAerialSpecialCostEntry);
  Morrek::Range(slot, FighterState::AerialSpecialAttack);
  if (MatchEffects* effects = EffectsOf(slot)) effects->doubleDamageStart = timeGetTime();
}

void BestSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Morrek::Slot(context);
  Morrek::Range(slot, FighterState::BestSpecialAttack);
  PayBestSpecialCost(slot);
  if (MatchEffects* effects = EffectsOf(slot)) effects->hitAllPending = 1;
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
