// Belgrin, fighter 108: the template's logic on a sheet of his own layout, with a stronger push
// while walking, a parry that always faces right, a Frozen state that keeps whatever pose he had
// (his row sets no Frozen frames), and no fourth special at all. The match acts at his animation
// frames, not this move set.
#include "fighters/move_set_template.h"

namespace {

using Belgrin = MoveSetTemplate<TypeId(FighterType::Belgrin)>;

// He turns to face right whenever he parries, whichever way he faced before.
void ParryEnter(void* context) {
  PlayerSlot* slot = Belgrin::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Belgrin::Range(slot, FighterState::Parry);
  ch.m_facing = 0;
  ch.m_energyTime = timeGetTime() - 125;
}

}  // namespace

void BuildBelgrinStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Belgrin).machineTitle;
  Belgrin::Fill(ms);
  ms.SetEnter(FighterState::Parry, ParryEnter);
  // He never enters Special Attack #4: its rows keep no guards or actions.
  ms.specialAttack4Rows = false;
  machine.InstallMoveSet(ms, slot);
}
