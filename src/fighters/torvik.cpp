// Torvik, fighter 109: the template with his values; his taunts last 6000 ms each (his row's taunt
// times), and in the air he notices an Out box the moment he touches it. The match starts the
// effects at his animation frames, not this move set.
#include "fighters/move_set_template.h"

namespace {

using Torvik = MoveSetTemplate<TypeId(FighterType::Torvik)>;

// The template's with the killed check first: touching an Out box in the air counts the suicide at
// once. Aerial ignores the killed event, and the hit of the same contact takes him to Damaged.
void AerialExecute(void* context) {
  CheckKilled(Torvik::Slot(context));
  Torvik::AerialExecute(context);
}

}  // namespace

void BuildTorvikStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Torvik).machineTitle;
  Torvik::Fill(ms);
  ms.SetExecute(FighterState::Aerial, AerialExecute);
  machine.InstallMoveSet(ms, slot);
}
