// Commando, fighter 101: the template with his values; his aerial down attack stops dead when it
// lands. His projectiles are launched at his animation frames by the match, not here.
#include "fighters/move_set_template.h"

namespace {

using Commando = MoveSetTemplate<TypeId(FighterType::Commando)>;

// The template's, except that landing stops both components of the velocity.
void AerialDownAttackExecute(void* context) {
  PlayerSlot* slot = Commando::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (ch.m_contact.onGround) {
    ch.SetVelocity(0.0f, 0.0f);
    RaiseEvent(slot, CommandWord::kMoveFinished);
  } else {
    RaiseEvent(slot, CommandWord::kAirborne);
  }
  if (ch.m_contact.blocked) ch.m_velocity[0] = 0.0f;
}

}  // namespace

void BuildCommandoStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Commando).machineTitle;
  Commando::Fill(ms);
  ms.SetExecute(FighterState::AerialDownAttack, AerialDownAttackExecute);
  machine.InstallMoveSet(ms, slot);
}
