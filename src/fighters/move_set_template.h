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
// set is MoveSetTemplate<its type> plus the handlers it does differently.

// First and last animation frame a state's enter handler sets; `set` false: it sets none.
struct AnimRange {
  uint32_t first = 0;
  uint32_t last = 0;
  bool set = false;
};

constexpr AnimRange FrameRange(uint32_t first, uint32_t last) { return AnimRange{first, last, true}; }
constexpr AnimRange SingleFrame(uint32_t frame) { return AnimRange{frame, frame, true}; }
constexpr AnimRange kNoFrames{};

// The per-fighter values of the template.
struct FighterParams {
  float jumpImpulse = 0.0f;
  float dodgeSpeed = 0.0f;
  float walkClampFactor = 0.0f;
  float walkPushFactor = 0.0f;
  float airClampFactor = 0.0f;
  float airPushFactor = 0.0f;
  bool hasAirFallBias = false;
  float airFallBias = 0.0f;
  uint32_t dodgeEndMs = 0;
  uint32_t tauntMs[3] = {};
  AnimRange animRanges[kFighterStateCount] = {};
};

namespace moveset_detail {

using S = FighterState;

// Builds a range table from (state, range) pairs; states not named set no range.
struct RangeEntry {
  FighterState state;
  AnimRange range;
};

template <std::size_t N>
constexpr FighterParams MakeParams(float jump, float dodge, float walkClamp, float walkPush, float airClamp,
                                   float airPush, bool hasBias, float bias, uint32_t dodgeEnd, uint32_t taunt1,
                                   uint32_t taunt2, uint32_t taunt3, const RangeEntry (&ranges)[N]) {
  FighterParams p;
  p.jumpImpulse = jump;
  p.dodgeSpeed = dodge;
  p.walkClampFactor = walkClamp;
  p.walkPushFactor = walkPush;
  p.airClampFactor = airClamp;
  p.airPushFactor = airPush;
  p.hasAirFallBias = hasBias;
  p.airFallBias = bias;
  p.dodgeEndMs = dodgeEnd;
  p.tauntMs[0] = taunt1;
  p.tauntMs[1] = taunt2;
  p.tauntMs[2] = taunt3;
  for (const RangeEntry& e : ranges) p.animRanges[StateId(e.state)] = e.range;
  return p;
}

// Animation ranges of the fighters whose sheets follow the common layout; each fighter's own
// frames replace entries of it.
template <std::size_t N>
constexpr FighterParams WithRanges(FighterParams p, const RangeEntry (&ranges)[N]) {
  for (const RangeEntry& e : ranges) p.animRanges[StateId(e.state)] = e.range;
  return p;
}

inline constexpr RangeEntry kCommonRanges[] = {
    {S::Stand, FrameRange(0, 1)},
    {S::Walk, FrameRange(2, 4)},
    {S::Aerial, SingleFrame(5)},
    {S::Parry, SingleFrame(6)},
    {S::Crouch, SingleFrame(7)},
    {S::Dodge, SingleFrame(8)},
    {S::Taunt, FrameRange(9, 10)},
    {S::Damaged, FrameRange(11, 12)},
    {S::Dead, SingleFrame(13)},
    {S::Frozen, SingleFrame(14)},
    {S::NormalStandAttack, FrameRange(15, 16)},
    {S::StrongStandAttack, FrameRange(17, 19)},
    {S::NormalUpAttack, FrameRange(20, 21)},
    {S::AerialUpAttack, FrameRange(22, 23)},
    {S::AerialDownAttack, FrameRange(24, 25)},
    {S::AerialForwardAttack, FrameRange(26, 27)},
    {S::CrouchingForwardAttack, FrameRange(28, 29)},
};

// jump, dodge, walk clamp, walk push, air clamp, air push, fall bias, dodge end, taunts.
constexpr FighterParams Common(float jump, float dodge, float walkClamp, float walkPush, float airClamp,
                               float airPush, bool hasBias, float bias, uint32_t dodgeEnd, uint32_t taunt = 0) {
  return MakeParams(jump, dodge, walkClamp, walkPush, airClamp, airPush, hasBias, bias, dodgeEnd,
                    taunt ? taunt : 1000, taunt ? taunt : 500, taunt ? taunt : 1000, kCommonRanges);
}

}  // namespace moveset_detail

// The values of the ten fighters, by type - 100 (Kadrel, Commando, ElderTavin, Valtrin, Morrek,
// Grisholt, Drubble, Vessik, Belgrin, Torvik).
inline constexpr FighterParams kFighterParams[kFighterTypeCount] = {
    // 100 Kadrel
    moveset_detail::WithRanges(moveset_detail::Common(110, 70, 1 / 1.5f, 0.2f, 1 / 1.7f, 1 / 3.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, FrameRange(22, 23)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, FrameRange(32, 33)},
                                {FighterState::SpecialAttack3, SingleFrame(34)},
                                {FighterState::BestSpecialAttack, FrameRange(35, 36)}}),
    // 101 Commando
    moveset_detail::WithRanges(moveset_detail::Common(120, 74, 1 / 1.5f, 0.2f, 1 / 1.7f, 0.2f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, SingleFrame(33)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, SingleFrame(32)},
                                {FighterState::SpecialAttack3, SingleFrame(32)},
                                {FighterState::BestSpecialAttack, FrameRange(34, 35)}}),
    // 102 ElderTavin
    moveset_detail::WithRanges(moveset_detail::Common(115, 75, 1 / 1.7f, 0.2f, 1 / 1.9f, 1 / 7.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, SingleFrame(36)},
                                {FighterState::SpecialAttack1, SingleFrame(30)},
                                {FighterState::SpecialAttack2, FrameRange(31, 33)},
                                {FighterState::SpecialAttack3, FrameRange(34, 35)},
                                {FighterState::BestSpecialAttack, FrameRange(37, 39)}}),
    // 103 Valtrin: a sheet of his own layout
    moveset_detail::MakeParams(160, 67, 1 / 1.5f, 0.2f, 1.0f, 0.2f, true, 1.0f, 420, 1000, 500, 1000,
                               {{FighterState::Stand, SingleFrame(0)},
                                {FighterState::Walk, FrameRange(1, 3)},
                                {FighterState::Aerial, SingleFrame(6)},
                                {FighterState::Parry, SingleFrame(7)},
                                {FighterState::Crouch, SingleFrame(26)},
                                {FighterState::Dodge, SingleFrame(8)},
                                {FighterState::Taunt, FrameRange(13, 14)},
                                {FighterState::Damaged, FrameRange(20, 21)},
                                {FighterState::Dead, SingleFrame(9)},
                                {FighterState::Frozen, SingleFrame(10)},
                                {FighterState::NormalStandAttack, FrameRange(11, 12)},
                                {FighterState::StrongStandAttack, FrameRange(27, 29)},
                                {FighterState::NormalUpAttack, FrameRange(4, 5)},
                                {FighterState::AerialUpAttack, FrameRange(4, 5)},
                                {FighterState::AerialDownAttack, SingleFrame(22)},
                                {FighterState::AerialForwardAttack, SingleFrame(15)},
                                {FighterState::CrouchingForwardAttack, FrameRange(16, 17)},
                                {FighterState::AerialSpecialAttack, kNoFrames},
                                {FighterState::SpecialAttack1, FrameRange(27, 29)},
                                {FighterState::SpecialAttack2, FrameRange(18, 19)},
                                {FighterState::SpecialAttack3, FrameRange(23, 25)},
                                {FighterState::BestSpecialAttack, SingleFrame(30)}}),
    // 104 Morrek
    moveset_detail::WithRanges(
        moveset_detail::Common(105, 75, 1 / 1.5f, 0.2f, 1 / 1.9f, 1 / 3.3f, true, -0.8f, 600),
        {{FighterState::AerialSpecialAttack, FrameRange(36, 37)},
         {FighterState::SpecialAttack1, FrameRange(30, 31)},
         {FighterState::SpecialAttack2, FrameRange(32, 33)},
         {FighterState::SpecialAttack3, FrameRange(34, 35)},
         {FighterState::BestSpecialAttack, FrameRange(38, 39)}}),
    // 105 Grisholt
    moveset_detail::WithRanges(moveset_detail::Common(110, 69, 1 / 1.5f, 0.2f, 1 / 1.7f, 1 / 3.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, FrameRange(35, 36)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, FrameRange(32, 34)},
                                {FighterState::SpecialAttack3, SingleFrame(37)},
                                {FighterState::BestSpecialAttack, SingleFrame(38)}}),
    // 106 Drubble
    moveset_detail::WithRanges(moveset_detail::Common(110, 69, 1 / 2.1f, 0.2f, 1 / 1.4f, 1 / 5.5f, false, 0, 400),
                               {{FighterState::AerialDownAttack, SingleFrame(24)},
                                {FighterState::AerialForwardAttack, SingleFrame(25)},
                                {FighterState::CrouchingForwardAttack, FrameRange(26, 27)},
                                {FighterState::AerialSpecialAttack, SingleFrame(29)},
                                {FighterState::SpecialAttack1, FrameRange(28, 29)},
                                {FighterState::SpecialAttack2, FrameRange(30, 31)},
                                {FighterState::SpecialAttack3, SingleFrame(13)},
                                {FighterState::BestSpecialAttack, FrameRange(32, 33)}}),
    // 107 Vessik
    moveset_detail::WithRanges(moveset_detail::Common(120, 77, 1 / 1.7f, 0.2f, 1 / 1.9f, 0.2f, false, 0, 250),
                               {{FighterState::AerialSpecialAttack, FrameRange(34, 35)},
                                {FighterState::SpecialAttack1, SingleFrame(30)},
                                {FighterState::SpecialAttack2, FrameRange(31, 33)},
                                {FighterState::SpecialAttack3, SingleFrame(36)},
                                {FighterState::BestSpecialAttack, FrameRange(37, 39)}}),
    // 108 Belgrin
    moveset_detail::WithRanges(moveset_detail::Common(110, 71, 1 / 1.7f, 1 / 3.0f, 1 / 1.5f, 1 / 3.0f, false, 0, 420),
                               {{FighterState::Walk, FrameRange(2, 5)},
                                {FighterState::Aerial, SingleFrame(6)},
                                {FighterState::Parry, SingleFrame(24)},
                                {FighterState::Taunt, SingleFrame(9)},
                                {FighterState::Damaged, FrameRange(10, 11)},
                                {FighterState::Dead, SingleFrame(32)},
                                {FighterState::Frozen, kNoFrames},
                                {FighterState::NormalStandAttack, FrameRange(12, 13)},
                                {FighterState::StrongStandAttack, FrameRange(18, 19)},
                                {FighterState::NormalUpAttack, FrameRange(30, 31)},
                                {FighterState::AerialDownAttack, FrameRange(20, 21)},
                                {FighterState::AerialForwardAttack, FrameRange(16, 17)},
                                {FighterState::CrouchingForwardAttack, FrameRange(14, 15)},
                                {FighterState::AerialSpecialAttack, SingleFrame(25)},
                                {FighterState::SpecialAttack1, SingleFrame(28)},
                                {FighterState::SpecialAttack2, SingleFrame(27)},
                                {FighterState::SpecialAttack3, SingleFrame(26)},
                                {FighterState::BestSpecialAttack, SingleFrame(29)}}),
    // 109 Torvik
    moveset_detail::WithRanges(
        moveset_detail::Common(108, 72, 1 / 1.5f, 0.2f, 1 / 1.9f, 1 / 7.0f, false, 0, 420, 6000),
        {{FighterState::AerialSpecialAttack, SingleFrame(36)},
         {FighterState::SpecialAttack1, SingleFrame(30)},
         {FighterState::SpecialAttack2, FrameRange(31, 33)},
         {FighterState::SpecialAttack3, FrameRange(34, 35)},
         {FighterState::BestSpecialAttack, FrameRange(38, 40)}}),
};

constexpr const FighterParams& ParamsOf(uint32_t fighterType) {
  return kFighterParams[fighterType - kFirstFighterType];
}

// The number of sheet frames a fighter's move set needs: one past the highest frame any of its
// states shows. 0 for a type that is no fighter.
uint32_t MoveSetFrameCount(uint32_t fighterType);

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
// The Dead enter handler's body: the death is counted, a life lost and a food item dropped.
void DieAndDropFood(PlayerSlot* slot, const AnimRange& deadRange);
// The end of a special on the ground: a fighter its cost drained dies by its own hand.
void EndSpecialOnGround(PlayerSlot* slot);

// The match's respawn: a dead fighter with lives left comes back with full health and energy once
// over 4000 ms have passed since its death. The caller places it afterwards. True when it did.
bool RespawnIfDue(PlayerSlot* slot);

// Guards that read the character, the same for every fighter.
bool IsMoveFinished(void* slot);
bool IsOnGround(void* slot);
bool ParryGuard(void* slot);
bool BestSpecialAttackGuard(void* slot);
bool WalkToAerialGuard(void* slot);
bool SpecialAttack2ToWalkGuard(void* slot);

constexpr uint32_t kTacoFood = 212;
constexpr uint32_t kFirstFoodKind = 200;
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
    CCharacter& ch = CharacterOf(slot);
    CheckKilled(slot);
    CheckPickup(slot);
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
      return;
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
    CheckHit(slot);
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

  static void DodgeEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    Range(slot, FighterState::Dodge);
    if (DodgeRight(slot)) {
      ch.AddVelocity(P.dodgeSpeed, 0.0f);
      ch.m_facing = 1;
    }
    if (DodgeLeft(slot)) {
      ch.AddVelocity(-P.dodgeSpeed, 0.0f);
      ch.m_facing = 0;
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
    // Requests 4 to 6 are taunts whose sound was played. A request the sound pass never serves
    // (no sound device) counts as served, so the taunt still ends.
    const uint32_t request = ch.m_tauntRequest;
    if (request < 1 || request > 6) return;
    const uint32_t taunt = (request - 1) % 3;
    if (Over(ch.m_tauntTimes[taunt], P.tauntMs[taunt])) FinishMove(slot);
  }

  static void DamagedEnter(void* context) {
    PlayerSlot* slot = Slot(context);
    CCharacter& ch = CharacterOf(slot);
    const CollisionState& contact = ch.m_contact;
    Range(slot, FighterState::Damaged);
    ch.m_damagedBy = contact.attacker;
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
    CCharacter& ch = CharacterOf(slot);
    if (ch.m_health <= 0) {
      // The blow that brought health down kills now: its attacker gets the kill.
      if (ch.m_contact.attacker == NO_ATTACKER) ch.m_contact.attacker = ch.m_damagedBy;
      RaiseEvent(slot, CommandWord::kKilled);
    }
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
    set(F::AerialSpecialAttack, SpecialEnter<F::AerialSpecialAttack, 11>, SpecialEndsOnLandingExecute);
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
