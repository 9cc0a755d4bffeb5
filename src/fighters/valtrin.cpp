// Valtrin, fighter 103: the template with her values (the strongest jump, a fall bias, no slowing
// in the air) on a sheet of her own layout, and no aerial special attack. Her projectiles and
// effects are launched at her animation frames by the match, not here.
#include "fighters/move_set_template.h"

namespace {

using Valtrin = MoveSetTemplate<TypeId(FighterType::Valtrin)>;

}  // namespace

void BuildValtrinStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Valtrin).machineTitle;
  Valtrin::Fill(ms);
  // The aerial special is never entered; its row still matches special in the air, so no later
  // row of Aerial sees those words.
  ms.SetEnter(FighterState::AerialSpecialAttack, nullptr);
  ms.SetExecute(FighterState::AerialSpecialAttack, nullptr);
  ms.aerialToAerialSpecialAttack = RowGuard::NeverAllow;
  machine.InstallMoveSet(ms, slot);
}
