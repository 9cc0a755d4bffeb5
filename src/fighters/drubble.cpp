// Drubble, fighter 106: the template with his values, and he fights with his body. His stand
// attack lunges, his aerial down attack pushes him down, his second special is a hop that keeps
// pushing, his third has him play dead until a key goes down, and his aerial special lasts until
// he lands. He dodges facing the way he moves. His projectiles are launched at his animation
// frames by the match, not here.
#include "fighters/move_set_template.h"

namespace {

using Drubble = MoveSetTemplate<TypeId(FighterType::Drubble)>;
using F = FighterState;

constexpr float kLungeX = 30.0f;
constexpr float kDownPush = 10.0f;
// His hop is his row's forward special push, which his computer player judges too.
constexpr SpecialPush kHop = Drubble::P.forwardSpecialPush;

void NormalStandAttackEnter(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Drubble::Range(slot, F::NormalStandAttack);
  ch.AddVelocity(Forward(ch, kLungeX), 0.0f);
}

void AerialDownAttackEnter(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  Drubble::Range(slot, F::AerialDownAttack);
  CharacterOf(slot).m_velocity[1] += kDownPush;
}

// The airborne check comes first, so a hit taken on the landing frame keeps the vertical part of
// its knockback. Landing ends the move.
void AerialDownAttackExecute(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  CheckAirborne(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (ch.m_contact.onGround) RaiseEvent(slot, CommandWord::kMoveFinished);
  if (ch.m_contact.blocked) ch.m_velocity[0] = 0.0f;
}

void SpecialAttack2Enter(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  PaySpecialCost(slot, StateId(F::SpecialAttack2));
  Drubble::Range(slot, F::SpecialAttack2);
  ch.AddVelocity(Forward(ch, kHop.forward), kHop.down);
}

void SpecialAttack2Execute(void* context) { HopExecute(Drubble::Slot(context), kHop.perFrame); }

// Playing dead: he lies still on the ground until attack, parry, a direction or special goes down
// once the pose has shown. A hit still ends it.
void SpecialAttack3Execute(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (ch.m_contact.onGround) ch.SetVelocity(0.0f, 0.0f);
  if (MoveFinished(ch) &&
      (IsAttackPressed(slot) || IsParryPressed(slot) || IsDirectionPressed(slot) || IsSpecialPressed(slot))) {
    EndSpecialOnGround(slot);
  }
}

// Lasts until he lands, its range looping however long the fall.
void AerialSpecialAttackExecute(void* context) {
  PlayerSlot* slot = Drubble::Slot(context);
  Drubble::CheckAll(slot);
  if (CharacterOf(slot).m_contact.onGround) EndSpecialOnGround(slot);
}

// The template's with the facing reversed: he faces the way he dodges.
void DodgeEnter(void* context) { Drubble::StartDodge(Drubble::Slot(context), true); }

}  // namespace

void BuildDrubbleStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Drubble).machineTitle;
  Drubble::Fill(ms);
  ms.SetEnter(F::NormalStandAttack, NormalStandAttackEnter);
  ms.SetEnter(F::AerialDownAttack, AerialDownAttackEnter);
  ms.SetExecute(F::AerialDownAttack, AerialDownAttackExecute);
  ms.SetEnter(F::SpecialAttack2, SpecialAttack2Enter);
  ms.SetExecute(F::SpecialAttack2, SpecialAttack2Execute);
  ms.SetExecute(F::SpecialAttack3, SpecialAttack3Execute);
  ms.SetExecute(F::AerialSpecialAttack, AerialSpecialAttackExecute);
  ms.SetEnter(F::Dodge, DodgeEnter);
  // The aerial special starts only on the frame the special key goes down.
  ms.aerialToAerialSpecialAttack = RowGuard::IsSpecialPressed;
  machine.InstallMoveSet(ms, slot);
}
