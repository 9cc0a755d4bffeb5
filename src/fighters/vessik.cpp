// Vessik, fighter 107: the template with her values. Each special shows a frame at which the match
// launches one of her projectiles, so the first and third hold their poses for a while and the
// aerial one ends on its last frame even in mid-air; her dodge is the fastest and shortest, and
// standing, her second special starts on the special key.
#include "fighters/move_set_template.h"

namespace {

using Vessik = MoveSetTemplate<TypeId(FighterType::Vessik)>;
using F = FighterState;

constexpr uint32_t kFirstSpecialMinMs = 500;
constexpr uint32_t kThirdSpecialMinMs = 250;
constexpr float kDodgeEndSpeedFactor = 1 / 3.0f;

template <F St>
void TimedSpecialEnter(void* context) {
  PlayerSlot* slot = Vessik::Slot(context);
  PaySpecialCost(slot, StateId(St));
  Vessik::Range(slot, St);
  CharacterOf(slot).m_moveStartTime = timeGetTime();
}

void SpecialAttack1Execute(void* context) {
  PlayerSlot* slot = Vessik::Slot(context);
  const CCharacter& ch = CharacterOf(slot);
  Vessik::CheckAll(slot);
  if (MoveFinished(ch) && Over(ch.m_moveStartTime, kFirstSpecialMinMs)) EndSpecialOnGround(slot);
}

// Finished in the air, it waits for the ground.
void SpecialAttack3Execute(void* context) {
  PlayerSlot* slot = Vessik::Slot(context);
  const CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (MoveFinished(ch) && Over(ch.m_moveStartTime, kThirdSpecialMinMs) && ch.m_contact.onGround) {
    EndSpecialOnGround(slot);
  }
}

// Ends with its animation, also in mid-air: she then falls in the Stand pose.
void AerialSpecialAttackExecute(void* context) {
  PlayerSlot* slot = Vessik::Slot(context);
  Vessik::CheckAll(slot);
  if (MoveFinished(CharacterOf(slot))) EndSpecialOnGround(slot);
}

// The dodge ends with a third of its horizontal speed.
void DodgeExecute(void* context) {
  PlayerSlot* slot = Vessik::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  CheckAirborne(slot);
  CheckPickup(slot);
  if (ch.m_contact.damage == KILLED_BY_OUT_BOX_DAMAGE) RaiseEvent(slot, CommandWord::kHit);
  if (MoveFinished(ch) && Over(ch.m_dodgeStartTime, Vessik::P.dodgeEndMs)) {
    ch.SetVelocity(ch.m_velocity[0] * kDodgeEndSpeedFactor, ch.m_velocity[1]);
    RaiseEvent(slot, CommandWord::kMoveFinished);
  }
}

}  // namespace

void BuildVessikStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Vessik).machineTitle;
  Vessik::Fill(ms);
  ms.SetEnter(F::SpecialAttack1, TimedSpecialEnter<F::SpecialAttack1>);
  ms.SetExecute(F::SpecialAttack1, SpecialAttack1Execute);
  ms.SetEnter(F::SpecialAttack3, TimedSpecialEnter<F::SpecialAttack3>);
  ms.SetExecute(F::SpecialAttack3, SpecialAttack3Execute);
  ms.SetExecute(F::AerialSpecialAttack, AerialSpecialAttackExecute);
  ms.SetExecute(F::Dodge, DodgeExecute);
  // Standing, the second special starts on the frame special goes down with a direction held.
  ms.standToSpecialAttack2 = RowGuard::IsSpecialPressed;
  machine.InstallMoveSet(ms, slot);
}
