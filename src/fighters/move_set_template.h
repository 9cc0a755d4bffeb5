#pragma once
#include <cmath>
#include <cstdint>

#include "fighters/fighter_state_machine.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/character.h"
#include "world/player_slot.h"

// The shape all ten move sets share: the state helpers every fighter calls, the template body of
// every enter and execute handler, and the per-fighter values those bodies take. A fighter's move
// set is MoveSetTemplate<its type> plus the handlers it does differently; its values are its row of
// the roster.

// --- State helpers, the same for every fighter ---------------------------------------------------

inline CCharacter& CharacterOf(PlayerSlot* slot) { return *slot->m_character; }

// Hands an event to the fighter's own machine; the transition happens at once.
void RaiseEvent(PlayerSlot* slot, uint32_t eventBit);
void SetRange(PlayerSlot* slot, const AnimRange& range);
// The move has finished: the animation passed the last frame of its range.
inline bool MoveFinished(const CCharacter& ch) { return ch.m_atLastFrame != 0; }
// Over n ms since t, by the platform clock (unsigned, so it holds across the clock's wrap).
inline bool Over(uint32_t t, uint32_t n) { return timeGetTime() - t > n; }

void CheckAirborne(PlayerSlot* slot);
void CheckHit(PlayerSlot* slot);
void CheckKilled(PlayerSlot* slot);
void FinishMove(PlayerSlot* slot);
void ApplyKnockback(PlayerSlot* slot);
void CheckPickup(PlayerSlot* slot);
// Charges a special attack's cost + 1, the shortfall from health (entries 8 to 11).
void PaySpecialCost(PlayerSlot* slot, uint32_t entry);
// Charges the best special attack's cost: at full energy from energy, below it energy less the
// cost goes to health.
void PayBestSpecialCost(PlayerSlot* slot);
// The Dead enter handler's body: the death is counted, a life lost and a food item dropped. The
// death is credited to whoever last took the fighter's health (`CCharacter::m_damagedBy`): one
// kill for another player, one suicide for the fighter itself, nothing for nobody.
void DieAndDropFood(PlayerSlot* slot, const AnimRange& deadRange);
// The end of a special on the ground: a fighter its cost drained dies by its own hand.
void EndSpecialOnGround(PlayerSlot* slot);
// The fighter's own doing took its health: a cost paid with health, a parry's drain, a hazard.
inline void NoteOwnHarm(CCharacter& ch) { ch.m_damagedBy = static_cast<int32_t>(ch.m_playerIndex); }
inline bool HarmedItself(const CCharacter& ch) { return ch.m_damagedBy == static_cast<int32_t>(ch.m_playerIndex); }
// Once the last frame's hits and payments are all taken: a fighter whose health has run out dies,
// whatever state they left it in. Only a special it paid for with the last of its health plays
// its animation out first.
void SettleDeath(PlayerSlot* slot);
// After the frame's handler: a fighter it took to Dead gains nothing from what the handler did
// after the death (a regeneration step, a heal). A dead body lies at exactly 0 health, which the
// match's respawn and its rule for who is out both wait for.
void KeepDeadBodyAtZero(PlayerSlot* slot);
// The specials, each of which may pay its cost with health.
constexpr bool IsSpecialAttack(FighterState state) {
  return StateId(state) >= StateId(FighterState::AerialSpecialAttack) &&
         StateId(state) <= StateId(FighterState::BestSpecialAttack);
}
// Lying dead, waiting for a respawn (a fighter without a machine: expired at 0 health).
bool IsDeadBody(const CCharacter& ch);

// `amount` in the way the fighter faces.
inline float Forward(const CCharacter& ch, float amount) { return ch.m_facing == 0 ? amount : -amount; }
// A heal in place of a cost: c + 1 energy buys c + 1 health; less energy buys what is left plus 2;
// without energy the heal costs c + 1 health. Nothing happens at full health. c is the cost of the
// first special.
void HealWithEnergy(PlayerSlot* slot);
// A hop's frames: the three checks without the airborne one, a steady forward push, and the
// special's end once the animation has finished.
void HopExecute(PlayerSlot* slot, float pushPerFrame);

// The match's respawn: a dead fighter (one whose death cost a life) with lives left comes back
// with full health and energy once over 4000 ms have passed since its death. The caller places it
// afterwards. True when it did.
bool RespawnIfDue(PlayerSlot* slot);

// A new match starts with no move of the last one under way that fighters of a type share.
void ForgetSharedMoves();

// Guards that read the character, the same for every fighter.
bool IsMoveFinished(void* slot);
bool IsOnGround(void* slot);
bool ParryGuard(void* slot);
bool BestSpecialAttackGuard(void* slot);
bool WalkToAerialGuard(void* slot);
bool SpecialAttack2ToWalkGuard(void* slot);

// The aerial special attack pays the cost of attack entry 11, the fourth special's.
constexpr uint32_t kAerialSpecialCostEntry = 11;
constexpr uint32_t kRespawnDelayMs = 4000;

// --- The template handlers ---------------------------------------------------------------------

template <uint32_t Type>
struct MoveSetTemplate {
  static constexpr const FighterParams& P = ParamsOf(Type);
  // Shared by every character of this fighter type in a match.
  static inline bool s_shortHopUsed = false;

  static PlayerSlot* Slot(void* context) { return static_cast<PlayerSlot*>(context); }
  static void Range(PlayerSlot* slot, FighterState state) { SetRange(slot, P.animRanges[StateId(state)]); }

  static void JumpAction(void* context) { CharacterOf(Slot(context)).AddVelocity(0.0f, -P.jumpImpulse); }

  static void StandEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    Range(slot, FighterState::Stand);
    CharacterOf(slot).m_energyTime = timeGetTime() - 60;
  }
  static void StandExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckAirborne(slot);
    CheckHit(slot);
    CheckPickup(slot);
    CheckKilled(slot);
    CCharacter& ch = CharacterOf(slot);
    if (Over(ch.m_energyTime, 120)) {
      if (ch.m_energy < FULL_ENERGY) ch.m_energy += 1;
      ch.m_energyTime = timeGetTime();
    }
  }

  static void WalkEnter(void* context) { Range(Slot(context), FighterState::Walk); }
  static void WalkExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckKilled(slot);
    CheckPickup(slot);
    if (WalkSteps(slot)) CheckHit(slot);
  }
  // Walk's ground, stop, speed and push steps. False when the speed was clamped, which ends the
  // handler.
  static bool WalkSteps(PlayerSlot* slot) {
    CCharacter& ch = CharacterOf(slot);
    const bool onGround = ch.m_contact.onGround != 0;
    if (onGround) {
      ch.m_velocity[1] = 0.0f;
    } else {
      RaiseEvent(slot, CommandWord::kAirborne);
    }
    if (ch.m_contact.blocked) ch.m_velocity[0] = 0.0f;
    const bool left = slot->m_held.Has0(CommandWord::kLeft);
    const bool right = slot->m_held.Has0(CommandWord::kRight);
    if (ch.m_contact.onGround && !left && !right) RaiseEvent(slot, CommandWord::kMoveFinished);
    const float vx = ch.m_velocity[0];
    const float vy = ch.m_velocity[1];
    const float speed = static_cast<float>(ch.m_speed);
    if (std::sqrt(vx * vx + vy * vy) > speed) {
      const float clamped = speed * P.walkClampFactor;
      ch.SetVelocity(ch.m_facing == 0 ? clamped : -clamped, 0.0f);
      return false;
    }
    if (left && right) {
      RaiseEvent(slot, CommandWord::kMoveFinished);
    } else if (right) {
      ch.m_facing = 0;
      ch.m_forceX += speed * P.walkPushFactor;
    } else if (left) {
      ch.m_facing = 1;
      ch.m_forceX -= speed * P.walkPushFactor;
    }
    return true;
  }

  static void AerialEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    s_shortHopUsed = false;
    Range(slot, FighterState::Aerial);
    CharacterOf(slot).m_contact.Reset();
  }
  static void AerialExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    CheckHit(slot);
    CheckPickup(slot);
    if (ch.m_contact.onGround) {
      const bool rising = ch.m_velocity[1] < 0.0f;
      ch.m_velocity[1] = 0.0f;
      ch.m_velocity[0] += 1.0f;
      if (!rising) RaiseEvent(slot, CommandWord::kMoveFinished);
    }
    if (!slot->m_held.Has0(CommandWord::kUp) && !s_shortHopUsed && ch.m_velocity[1] < 0.0f) {
      ch.m_velocity[1] = -40.0f;
      s_shortHopUsed = true;
    }
    if (P.hasAirFallBias) ch.m_velocity[1] += P.airFallBias;
    const float limit = static_cast<float>(ch.m_speed) * P.airClampFactor;
    if (ch.m_velocity[0] > limit) {
      ch.m_velocity[0] = limit;
      return;
    }
    if (ch.m_velocity[0] < -limit) {
      ch.m_velocity[0] = -limit;
      return;
    }
    const float push = static_cast<float>(ch.m_speed) * P.airPushFactor;
    if (slot->m_held.Has0(CommandWord::kLeft)) ch.m_forceX -= push;
    if (slot->m_held.Has0(CommandWord::kRight)) ch.m_forceX += push;
    if (ch.m_contact.blocked) ch.m_velocity[0] = 0.0f;
  }

  static void ParryEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    Range(slot, FighterState::Parry);
    CharacterOf(slot).m_energyTime = timeGetTime() - 125;
  }
  static void ParryExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    CheckAirborne(slot);
    CheckPickup(slot);
    ApplyKnockback(slot);
    if (ch.m_contact.damage == KILLED_BY_OUT_BOX_DAMAGE) RaiseEvent(slot, CommandWord::kHit);
    if (Over(ch.m_energyTime, 250)) {
      if (ch.m_energy > 0) {
        ch.m_energy -= 1;
      } else {
        ch.m_health -= 1;
        NoteOwnHarm(ch);
        if (ch.m_health == 1) RaiseEvent(slot, CommandWord::kMoveFinished);
      }
      ch.m_energyTime = timeGetTime();
    }
    if (!(slot->m_held == CommandWord(CommandWord::kValid | CommandWord::kParry, 0))) {
      RaiseEvent(slot, CommandWord::kMoveFinished);
    }
  }

  static void CrouchEnter(void* context) { Range(Slot(context), FighterState::Crouch); }
  static void CrouchExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckKilled(slot);
    CheckAirborne(slot);
    CheckHit(slot);
    CheckPickup(slot);
    constexpr uint32_t V = CommandWord::kValid, D = CommandWord::kDown;
    static constexpr CommandWord kStayWords[] = {
        {V | D, 0},
        {V | D | CommandWord::kSpecial, 0},
        {V | D | CommandWord::kLeft, 0},
        {V | D | CommandWord::kRight, 0},
        {V | D | CommandWord::kLeft | CommandWord::kRight, 0},
    };
    for (const CommandWord& word : kStayWords) {
      if (slot->m_held == word) return;
    }
    RaiseEvent(slot, CommandWord::kMoveFinished);
  }

  static void DodgeEnter(void* context) { StartDodge(Slot(context), false); }
  // A push of the dodge speed each way asked for (both cancel); the fighter then faces away from
  // the push, or with `facePush` the way it goes.
  static void StartDodge(PlayerSlot* slot, bool facePush) {
    CCharacter& ch = CharacterOf(slot);
    Range(slot, FighterState::Dodge);
    if (DodgeRight(slot)) {
      ch.AddVelocity(P.dodgeSpeed, 0.0f);
      ch.m_facing = facePush ? 0 : 1;
    }
    if (DodgeLeft(slot)) {
      ch.AddVelocity(-P.dodgeSpeed, 0.0f);
      ch.m_facing = facePush ? 1 : 0;
    }
    ch.m_dodgeStartTime = timeGetTime();
  }
  // Right newly pressed, or parry newly pressed while right is held (and the same for left).
  static bool DodgeRight(PlayerSlot* slot) {
    return slot->m_pressed.Has0(CommandWord::kRight) ||
           (slot->m_pressed.Has0(CommandWord::kParry) && slot->m_held.Has0(CommandWord::kRight));
  }
  static bool DodgeLeft(PlayerSlot* slot) {
    return slot->m_pressed.Has0(CommandWord::kLeft) ||
           (slot->m_pressed.Has0(CommandWord::kParry) && slot->m_held.Has0(CommandWord::kLeft));
  }
  static void DodgeExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    CheckAirborne(slot);
    CheckPickup(slot);
    if (ch.m_contact.damage == KILLED_BY_OUT_BOX_DAMAGE) RaiseEvent(slot, CommandWord::kHit);
    if (MoveFinished(ch) && Over(ch.m_dodgeStartTime, P.dodgeEndMs)) RaiseEvent(slot, CommandWord::kMoveFinished);
  }

  static void TauntEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    Range(slot, FighterState::Taunt);
    ch.m_tauntRequest = static_cast<uint32_t>(platform::Rand() % 3 + 1);
    ch.m_tauntTimes[ch.m_tauntRequest - 1] = timeGetTime();
  }
  static void TauntExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    CheckKilled(slot);
    CheckAirborne(slot);
    CheckHit(slot);
    CheckPickup(slot);
    // Requests 4 to 6 are taunts whose sound the sound pass has served.
    const uint32_t request = ch.m_tauntRequest;
    if (request < 4 || request > 6) return;
    const uint32_t taunt = request - 4;
    if (Over(ch.m_tauntTimes[taunt], P.tauntMs[taunt])) FinishMove(slot);
  }

  static void DamagedEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    const CollisionState& contact = ch.m_contact;
    Range(slot, FighterState::Damaged);
    // An Out box's damage is the hazard's, which the fighter walked into.
    if (contact.killed) {
      NoteOwnHarm(ch);
    } else {
      ch.m_damagedBy = contact.attacker;
    }
    ch.m_health -= static_cast<int32_t>(contact.damage);
    ch.SetVelocity(ch.m_velocity[0] / 6.0f, ch.m_velocity[1] / 6.0f);
    ch.AddVelocity(contact.impulseX, contact.impulseY);
    const uint32_t healthBefore = static_cast<uint32_t>(ch.m_health) + contact.damage;
    if (healthBefore < 100 && (contact.specialHit || contact.projectileHit)) RaiseEvent(slot, CommandWord::kKilled);
  }
  static void DamagedExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckPickup(slot);
    CheckKilled(slot);
    FinishMove(slot);
  }

  static void DeadEnter(void* context) { DieAndDropFood(Slot(context), P.animRanges[StateId(FighterState::Dead)]); }

  static void FrozenEnter(void* context) { Range(Slot(context), FighterState::Frozen); }
  static void FrozenExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckKilled(slot);
    CheckAirborne(slot);
    CheckPickup(slot);
  }

  // The four checks most moves run first.
  static void CheckAll(PlayerSlot* slot) {
    CheckKilled(slot);
    CheckAirborne(slot);
    CheckHit(slot);
    CheckPickup(slot);
  }

  template <FighterState St>
  static void EnterWithRange(void* context) {
    Range(Slot(context), St);
  }

  static void NormalStandAttackExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckAll(slot);
    if (MoveFinished(CharacterOf(slot))) RaiseEvent(slot, CommandWord::kMoveFinished);
  }
  // StrongStandAttack, NormalUpAttack and CrouchingForwardAttack.
  static void GroundAttackExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckAll(slot);
    FinishMove(slot);
  }

  // AerialUpAttack and AerialForwardAttack end with their animation; AerialDownAttack on landing.
  template <bool EndOnLanding>
  static void AerialAttackExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    CheckKilled(slot);
    CheckHit(slot);
    CheckPickup(slot);
    if (ch.m_contact.onGround) {
      ch.m_velocity[1] = 0.0f;
    } else {
      RaiseEvent(slot, CommandWord::kAirborne);
    }
    if (EndOnLanding ? ch.m_contact.onGround != 0 : MoveFinished(ch)) RaiseEvent(slot, CommandWord::kMoveFinished);
    if (ch.m_contact.blocked) ch.m_velocity[0] = 0.0f;
  }

  template <FighterState St, uint32_t Entry>
  static void SpecialEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    PaySpecialCost(slot, Entry);
    Range(slot, St);
  }
  static void SpecialAttack1Execute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckAll(slot);
    if (MoveFinished(CharacterOf(slot))) EndSpecialOnGround(slot);
  }
  static void SpecialAttack2Execute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckKilled(slot);
    CheckHit(slot);
    CheckPickup(slot);
    if (MoveFinished(CharacterOf(slot))) EndSpecialOnGround(slot);
  }
  static void SpecialAttack3Execute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckKilled(slot);
    CheckHit(slot);
    CheckPickup(slot);
    const CCharacter& ch = CharacterOf(slot);
    if (MoveFinished(ch) && ch.m_contact.onGround) EndSpecialOnGround(slot);
  }
  // AerialSpecialAttack and BestSpecialAttack: on the ground as Special Attack #1 ends, in the air
  // the airborne event.
  static void SpecialEndsOnLandingExecute(void* context) {
    PlayerSlot* slot = Slot(context);
    CheckAll(slot);
    const CCharacter& ch = CharacterOf(slot);
    if (!MoveFinished(ch)) return;
    if (ch.m_contact.onGround) {
      EndSpecialOnGround(slot);
    } else {
      RaiseEvent(slot, CommandWord::kAirborne);
    }
  }

  static void BestSpecialAttackEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    Range(slot, FighterState::BestSpecialAttack);
    PayBestSpecialCost(slot);
  }

  static void DeadExecute(void* context) { CheckAirborne(Slot(context)); }

  // Fills the move set with every template handler and the shared guards and jump action.
  static void Fill(FighterMoveSet& ms) {
    using F = FighterState;
    auto set = [&ms](F state, StateHandler enter, StateHandler execute) {
      ms.handlers[StateId(state)][kEnterHandler] = enter;
      ms.handlers[StateId(state)][kExecuteHandler] = execute;
      ms.handlers[StateId(state)][kExitHandler] = nullptr;
    };
    set(F::Stand, StandEnter, StandExecute);
    set(F::Walk, WalkEnter, WalkExecute);
    set(F::Jump, nullptr, nullptr);
    set(F::Aerial, AerialEnter, AerialExecute);
    set(F::Parry, ParryEnter, ParryExecute);
    set(F::Crouch, CrouchEnter, CrouchExecute);
    set(F::Dodge, DodgeEnter, DodgeExecute);
    set(F::Taunt, TauntEnter, TauntExecute);
    set(F::Damaged, DamagedEnter, DamagedExecute);
    set(F::Dead, DeadEnter, DeadExecute);
    set(F::Frozen, FrozenEnter, FrozenExecute);
    set(F::NormalStandAttack, EnterWithRange<F::NormalStandAttack>, NormalStandAttackExecute);
    set(F::StrongStandAttack, EnterWithRange<F::StrongStandAttack>, GroundAttackExecute);
    set(F::NormalUpAttack, EnterWithRange<F::NormalUpAttack>, GroundAttackExecute);
    set(F::CrouchingForwardAttack, EnterWithRange<F::CrouchingForwardAttack>, GroundAttackExecute);
    set(F::AerialUpAttack, EnterWithRange<F::AerialUpAttack>, AerialAttackExecute<false>);
    set(F::AerialForwardAttack, EnterWithRange<F::AerialForwardAttack>, AerialAttackExecute<false>);
    set(F::AerialDownAttack, EnterWithRange<F::AerialDownAttack>, AerialAttackExecute<true>);
    set(F::SpecialAttack1, SpecialEnter<F::SpecialAttack1, 8>, SpecialAttack1Execute);
    set(F::SpecialAttack2, SpecialEnter<F::SpecialAttack2, 9>, SpecialAttack2Execute);
    set(F::SpecialAttack3, SpecialEnter<F::SpecialAttack3, 10>, SpecialAttack3Execute);
    set(F::SpecialAttack4, nullptr, nullptr);  // only Kadrel reaches it, and it does nothing
    set(F::AerialSpecialAttack, SpecialEnter<F::AerialSpecialAttack, kAerialSpecialCostEntry>, SpecialEndsOnLandingExecute);
    set(F::BestSpecialAttack, BestSpecialAttackEnter, SpecialEndsOnLandingExecute);

    ms.isMoveFinished = IsMoveFinished;
    ms.isOnGround = IsOnGround;
    ms.parryGuard = ParryGuard;
    ms.bestSpecialAttackGuard = BestSpecialAttackGuard;
    ms.walkToAerialGuard = WalkToAerialGuard;
    ms.specialAttack2ToWalkGuard = SpecialAttack2ToWalkGuard;
    ms.jumpAction = JumpAction;
  }
};
