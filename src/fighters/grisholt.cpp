// Grisholt, fighter 105: the template with his values, and he heals. A point of health comes back
// about once a second in almost every state, his first special turns energy into health, his third
// is a stance no hit breaks, and his best and aerial specials hold their poses for a while. His
// projectiles are launched at his animation frames by the match, not here.
#include "fighters/move_set_template.h"

namespace {

using Grisholt = MoveSetTemplate<TypeId(FighterType::Grisholt)>;
using F = FighterState;

constexpr uint32_t kRegenPeriodMs = 1000;
// Entering a state puts the last step this far back: the first step comes 500 ms after it.
constexpr uint32_t kRegenEntryLeadMs = 500;
constexpr uint32_t kStanceMinMs = 550;
constexpr uint32_t kBestSpecialMinMs = 250;

void StampRegen(PlayerSlot* slot) { CharacterOf(slot).m_regenTime = timeGetTime() - kRegenEntryLeadMs; }

// One point of health once over a second has passed since the last step.
void RegenerateHealth(PlayerSlot* slot) {
  CCharacter& ch = CharacterOf(slot);
  if (!Over(ch.m_regenTime, kRegenPeriodMs)) return;
  if (ch.m_health < FULL_HEALTH) ch.m_health += 1;
  ch.m_regenTime = timeGetTime();
}

// A template handler, then the regeneration stamp (enter) or step (execute). The step runs after
// any transition the handler took, so it may run in the state the handler led to (in Dead it
// gives nothing back: the machine keeps a dead body at 0).
template <StateHandler Enter>
void Stamped(void* context) {
  Enter(context);
  StampRegen(Grisholt::Slot(context));
}
template <StateHandler Execute>
void Regenerating(void* context) {
  Execute(context);
  RegenerateHealth(Grisholt::Slot(context));
}
template <StateHandler Enter, StateHandler Execute>
void SetRegenerating(FighterMoveSet& ms, FighterState state) {
  ms.SetEnter(state, Stamped<Enter>);
  ms.SetExecute(state, Regenerating<Execute>);
}

// No regeneration on the frames whose speed is clamped to the walking maximum.
void WalkExecute(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  CheckKilled(slot);
  CheckPickup(slot);
  if (!Grisholt::WalkSteps(slot)) return;
  CheckHit(slot);
  RegenerateHealth(slot);
}

// The heal takes the place of the cost.
void SpecialAttack1Enter(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  Grisholt::Range(slot, F::SpecialAttack1);
  HealWithEnergy(slot);
  StampRegen(slot);
}

// Finished in the air the move goes on to Aerial.
void SpecialAttack2Execute(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  const CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (MoveFinished(ch)) {
    if (ch.m_contact.onGround) {
      EndSpecialOnGround(slot);
    } else {
      RaiseEvent(slot, CommandWord::kAirborne);
    }
  }
  RegenerateHealth(slot);
}

void SpecialAttack3Enter(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  PaySpecialCost(slot, StateId(F::SpecialAttack3));
  Grisholt::Range(slot, F::SpecialAttack3);
  CharacterOf(slot).m_moveStartTime = timeGetTime();
  StampRegen(slot);
}

// The stance has no hit check: hits neither end it nor cost health (only Damaged takes damage).
// An Out box still kills, and leaving the ground ends it.
void SpecialAttack3Execute(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  const CCharacter& ch = CharacterOf(slot);
  CheckKilled(slot);
  CheckAirborne(slot);
  CheckPickup(slot);
  if (MoveFinished(ch) && Over(ch.m_moveStartTime, kStanceMinMs)) EndSpecialOnGround(slot);
  RegenerateHealth(slot);
}

void BestSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  Grisholt::Range(slot, F::BestSpecialAttack);
  PayBestSpecialCost(slot);
  CharacterOf(slot).m_moveStartTime = timeGetTime();
  StampRegen(slot);
}

// In the air the airborne check has already taken him to Aerial, so the end needs no ground test.
void BestSpecialAttackExecute(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  const CCharacter& ch = CharacterOf(slot);
  Grisholt::CheckAll(slot);
  if (MoveFinished(ch) && Over(ch.m_moveStartTime, kBestSpecialMinMs)) EndSpecialOnGround(slot);
  RegenerateHealth(slot);
}

// Ends with its animation, also in mid-air: he then falls in the Stand pose.
void AerialSpecialAttackExecute(void* context) {
  PlayerSlot* slot = Grisholt::Slot(context);
  CheckKilled(slot);
  CheckHit(slot);
  CheckPickup(slot);
  if (MoveFinished(CharacterOf(slot))) EndSpecialOnGround(slot);
  RegenerateHealth(slot);
}

}  // namespace

void BuildGrisholtStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  using G = Grisholt;
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Grisholt).machineTitle;
  G::Fill(ms);
  SetRegenerating<G::StandEnter, G::StandExecute>(ms, F::Stand);
  SetRegenerating<G::AerialEnter, G::AerialExecute>(ms, F::Aerial);
  SetRegenerating<G::CrouchEnter, G::CrouchExecute>(ms, F::Crouch);
  SetRegenerating<G::DodgeEnter, G::DodgeExecute>(ms, F::Dodge);
  SetRegenerating<G::TauntEnter, G::TauntExecute>(ms, F::Taunt);
  SetRegenerating<G::EnterWithRange<F::NormalStandAttack>, G::NormalStandAttackExecute>(ms, F::NormalStandAttack);
  SetRegenerating<G::EnterWithRange<F::StrongStandAttack>, G::GroundAttackExecute>(ms, F::StrongStandAttack);
  SetRegenerating<G::EnterWithRange<F::NormalUpAttack>, G::GroundAttackExecute>(ms, F::NormalUpAttack);
  SetRegenerating<G::EnterWithRange<F::CrouchingForwardAttack>, G::GroundAttackExecute>(ms,
                                                                                        F::CrouchingForwardAttack);
  SetRegenerating<G::EnterWithRange<F::AerialUpAttack>, G::AerialAttackExecute<false>>(ms, F::AerialUpAttack);
  SetRegenerating<G::EnterWithRange<F::AerialForwardAttack>, G::AerialAttackExecute<false>>(ms,
                                                                                            F::AerialForwardAttack);
  SetRegenerating<G::EnterWithRange<F::AerialDownAttack>, G::AerialAttackExecute<true>>(ms, F::AerialDownAttack);
  // Parry stamps on entry but does not regenerate; Damaged, Dead and Frozen do neither.
  ms.SetEnter(F::Parry, Stamped<G::ParryEnter>);
  ms.SetEnter(F::Walk, Stamped<G::WalkEnter>);
  ms.SetExecute(F::Walk, WalkExecute);
  ms.SetEnter(F::SpecialAttack1, SpecialAttack1Enter);
  ms.SetExecute(F::SpecialAttack1, Regenerating<G::SpecialAttack1Execute>);
  ms.SetEnter(F::SpecialAttack2, Stamped<G::SpecialEnter<F::SpecialAttack2, StateId(F::SpecialAttack2)>>);
  ms.SetExecute(F::SpecialAttack2, SpecialAttack2Execute);
  ms.SetEnter(F::SpecialAttack3, SpecialAttack3Enter);
  ms.SetExecute(F::SpecialAttack3, SpecialAttack3Execute);
  ms.SetEnter(F::BestSpecialAttack, BestSpecialAttackEnter);
  ms.SetExecute(F::BestSpecialAttack, BestSpecialAttackExecute);
  ms.SetEnter(F::AerialSpecialAttack,
              Stamped<G::SpecialEnter<F::AerialSpecialAttack, kAerialSpecialCostEntry>>);
  ms.SetExecute(F::AerialSpecialAttack, AerialSpecialAttackExecute);
  // The aerial special starts only on the frame the special key goes down.
  ms.aerialToAerialSpecialAttack = RowGuard::IsSpecialPressed;
  machine.InstallMoveSet(ms, slot);
}
