/*
 * Builds Kadrel's state machine from the shared move-set template and replaces three handlers: his
 * dodge, and the enter and execute of his best special. The best special starts with an impulse
 * along his facing and keeps a push on every frame. Once its animation finishes, he holds a single
 * frame for kHoldMs with no horizontal motion, then ends on the ground or goes airborne. The
 * hold's timer and flag live in one file-level KadrelHold, which KadrelBestHold hands out.
 */
#include "fighters/kadrel.h"

#include "fighters/move_set_template.h"

namespace {

using Kadrel = MoveSetTemplate<static_cast<uint32_t>(FighterType::Kadrel)>;

constexpr float kRushImpulse = 80.0f;
constexpr float kRushPush = 2.4f;
constexpr uint32_t kHoldMs = 300;
constexpr AnimRange kHoldFrame = SingleFrame(36);

KadrelHold s_bestHold;

// One direction only, right first.
void DodgeEnter(void* context) {
  PlayerSlot* slot = Kadrel::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Kadrel::Range(slot, FighterState::Dodge);
  if (Kadrel::DodgeRight(slot)) {
    ch.AddVelocity(Kadrel::P.dodgeSpeed, 0.0f);
    ch.m_facing = 1;
  } else if (Kadrel::DodgeLeft(slot)) {
    ch.AddVelocity(-Kadrel::P.dodgeSpeed, 0.0f);
    ch.m_facing = 0;
  }
  ch.m_dodgeStartTime = timeGetTime();
}

void BestSpecialAttackEnter(void* context) {
  PlayerSlot* slot = Kadrel::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Kadrel::Range(slot, FighterState::BestSpecialAttack);
  PayBestSpecialCost(slot);
  // Facing 0 gives +80 along x, any other facing gives -80.
  ch.AddVelocity(ch.m_facing == 0 ? kRushImpulse : -kRushImpulse, 0.0f);
}

void BestSpecialAttackExecute(void* context) {
  PlayerSlot* slot = Kadrel::Slot(context);
  CCharacter& ch = CharacterOf(slot);
  Kadrel::CheckAll(slot);
  ch.m_forceX += ch.m_facing == 0 ? kRushPush : -kRushPush;
  // Testing holding makes the hold start only once; otherwise every finished frame would restart
  // the 300 ms timer.
  if (MoveFinished(ch) && !s_bestHold.holding) {
    s_bestHold.start = timeGetTime();
    s_bestHold.holding = true;
    SetRange(slot, kHoldFrame);
  }
  // This runs after the push above, so the push added this frame is cancelled while he holds.
  if (s_bestHold.holding) {
    ch.m_forceX = 0.0f;
    ch.m_velocity[0] = 0.0f;
  }
  // Clearing holding here lets the next best special start a fresh hold.
  if (s_bestHold.holding && Over(s_bestHold.start, kHoldMs)) {
    s_bestHold.holding = false;
    if (ch.m_contact.onGround) {
      EndSpecialOnGround(slot);
    } else {
      RaiseEvent(slot, CommandWord::kAirborne);
    }
  }
}

}  // namespace

KadrelHold& KadrelBestHold() { return s_bestHold; }

void BuildKadrelStateMachine(FighterStateMachine& machine, PlayerSlot* slot) {
  FighterMoveSet ms;
  ms.title = FactsOf(FighterType::Kadrel).machineTitle;
  Kadrel::Fill(ms);
  ms.handlers[StateId(FighterState::Dodge)][kEnterHandler] = DodgeEnter;
  ms.handlers[StateId(FighterState::BestSpecialAttack)][kEnterHandler] = BestSpecialAttackEnter;
  ms.handlers[StateId(FighterState::BestSpecialAttack)][kExecuteHandler] = BestSpecialAttackExecute;
  // Up with special from Stand: a stance that keeps the Stand animation and notices nothing.
  ms.standToSpecialAttack4 = RowGuard::AlwaysAllow;
  // This and the next line repeat FighterMoveSet's defaults.
  ms.aerialToAerialSpecialAttack = RowGuard::AlwaysAllow;
  ms.standToSpecialAttack2 = RowGuard::IsDirectionPressed;
  machine.InstallMoveSet(ms, slot);
}
