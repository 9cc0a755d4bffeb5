#pragma once
#include <cstddef>
#include <cstdint>

#include "world/roster/fighter_ids.h"

// The roster: every fact that belongs to one fighter, in one row per fighter. The game (file
// names, spawns, the result screen and its announcer), the move sets (their values, frames, title
// and builder) and the data set generator (names, sheets, projectile lists) all read it here.

class FighterStateMachine;
class PlayerSlot;

// Fills a fighter's machine tables and initialises it in Stand with the fighter's Stand handler.
using FighterBuilder = void (*)(FighterStateMachine& machine, PlayerSlot* slot);

// First and last animation frame a state's enter handler sets; `set` false: it sets none.
struct AnimRange {
  uint32_t first = 0;
  uint32_t last = 0;
  bool set = false;
};

constexpr AnimRange FrameRange(uint32_t first, uint32_t last) { return AnimRange{first, last, true}; }
constexpr AnimRange SingleFrame(uint32_t frame) { return AnimRange{frame, frame, true}; }
constexpr AnimRange kNoFrames{};

// The per-fighter values of the move-set template.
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

struct FighterFacts {
  FighterType type;
  const char* name;          // base name of the player, collision and sheet files
  const char* displayName;   // the name the player data carries
  const char* machineTitle;  // the name the fighter's state machine is initialised with
  const char* winText;       // the result screen's headline
  int32_t winSoundSlot;      // the announcer sound of the win (slots 3 to 12)
  const char* winSoundFile;  // what that slot loads; two fighters may share a file
  float spawnLift;           // raised this far above the usual spawn height
  uint32_t projectileSlots;  // slots of the projectile list that the moves launch
  FighterParams moveSet;
  FighterBuilder build;      // null while the fighter's move set is not in the game
};

// Each builder lives with its fighter's move set in src/fighters/.
void BuildKadrelStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildCommandoStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildElderTavinStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildValtrinStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildMorrekStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildGrisholtStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildDrubbleStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildVessikStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildBelgrinStateMachine(FighterStateMachine& machine, PlayerSlot* slot);
void BuildTorvikStateMachine(FighterStateMachine& machine, PlayerSlot* slot);

namespace roster_detail {

using S = FighterState;

struct RangeEntry {
  FighterState state;
  AnimRange range;
};

// jump, dodge, walk clamp, walk push, air clamp, air push, fall bias (none when hasBias is false),
// dodge end, taunt times; states not in `ranges` set no range.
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

// A fighter's own frames replace entries of a layout.
template <std::size_t N>
constexpr FighterParams WithRanges(FighterParams p, const RangeEntry (&ranges)[N]) {
  for (const RangeEntry& e : ranges) p.animRanges[StateId(e.state)] = e.range;
  return p;
}

// The sheet layout most fighters share, up to the crouching forward attack.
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

// The common layout with the taunt times 1000, 500 and 1000 ms, or `taunt` for all three.
constexpr FighterParams Common(float jump, float dodge, float walkClamp, float walkPush, float airClamp,
                               float airPush, bool hasBias, float bias, uint32_t dodgeEnd, uint32_t taunt = 0) {
  return MakeParams(jump, dodge, walkClamp, walkPush, airClamp, airPush, hasBias, bias, dodgeEnd,
                    taunt ? taunt : 1000, taunt ? taunt : 500, taunt ? taunt : 1000, kCommonRanges);
}

}  // namespace roster_detail

// By type - 100.
inline constexpr FighterFacts kFighterRoster[kFighterTypeCount] = {
    {FighterType::Kadrel, "Kadrel", "Kadrel", "Kadrel's State Machine", "Kadrel Wins!", 11, "sfx/kadrel wins.wav",
     0.0f, 2,
     roster_detail::WithRanges(roster_detail::Common(110, 70, 1 / 1.5f, 0.2f, 1 / 1.7f, 1 / 3.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, FrameRange(22, 23)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, FrameRange(32, 33)},
                                {FighterState::SpecialAttack3, SingleFrame(34)},
                                {FighterState::BestSpecialAttack, FrameRange(35, 36)}}),
     BuildKadrelStateMachine},
    {FighterType::Commando, "Commando", "Commando", "Dastrel's State Machine", "Commando Wins!", 12,
     "sfx/dastrel wins.wav", 0.0f, 5,
     roster_detail::WithRanges(roster_detail::Common(120, 74, 1 / 1.5f, 0.2f, 1 / 1.7f, 0.2f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, SingleFrame(33)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, SingleFrame(32)},
                                {FighterState::SpecialAttack3, SingleFrame(32)},
                                {FighterState::BestSpecialAttack, FrameRange(34, 35)}}),
     BuildCommandoStateMachine},
    {FighterType::ElderTavin, "ElderTavin", "Elder Tavin", "Elder Tavin's State Machine", "Elder Tavin Wins!", 8,
     "sfx/elder tavin wins.wav", 0.0f, 0,
     roster_detail::WithRanges(roster_detail::Common(115, 75, 1 / 1.7f, 0.2f, 1 / 1.9f, 1 / 7.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, SingleFrame(36)},
                                {FighterState::SpecialAttack1, SingleFrame(30)},
                                {FighterState::SpecialAttack2, FrameRange(31, 33)},
                                {FighterState::SpecialAttack3, FrameRange(34, 35)},
                                {FighterState::BestSpecialAttack, FrameRange(37, 39)}}),
     BuildElderTavinStateMachine},
    // A sheet of his own layout; he spawns 15 higher than the others.
    {FighterType::Valtrin, "Valtrin", "Valtrin", "Valtrin's State Machine", "Valtrin Wins!", 3,
     "sfx/valtrin 27 wins.wav", 15.0f, 1,
     roster_detail::MakeParams(160, 67, 1 / 1.5f, 0.2f, 1.0f, 0.2f, true, 1.0f, 420, 1000, 500, 1000,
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
     BuildValtrinStateMachine},
    // Morrek's win sound is Vessik's file, loaded a second time.
    {FighterType::Morrek, "Morrek", "Morrek", "Morrek's State Machine", "Morrek Wins!", 6, "sfx/vessik wins.wav",
     0.0f, 2,
     roster_detail::WithRanges(roster_detail::Common(105, 75, 1 / 1.5f, 0.2f, 1 / 1.9f, 1 / 3.3f, true, -0.8f, 600),
                               {{FighterState::AerialSpecialAttack, FrameRange(36, 37)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, FrameRange(32, 33)},
                                {FighterState::SpecialAttack3, FrameRange(34, 35)},
                                {FighterState::BestSpecialAttack, FrameRange(38, 39)}}),
     BuildMorrekStateMachine},
    {FighterType::Grisholt, "Grisholt", "Grisholt", "Gris Holt's State Machine", "Gris Holt Wins!", 10,
     "sfx/gris holt wins.wav", 0.0f, 2,
     roster_detail::WithRanges(roster_detail::Common(110, 69, 1 / 1.5f, 0.2f, 1 / 1.7f, 1 / 3.0f, false, 0, 420),
                               {{FighterState::AerialSpecialAttack, FrameRange(35, 36)},
                                {FighterState::SpecialAttack1, FrameRange(30, 31)},
                                {FighterState::SpecialAttack2, FrameRange(32, 34)},
                                {FighterState::SpecialAttack3, SingleFrame(37)},
                                {FighterState::BestSpecialAttack, SingleFrame(38)}}),
     BuildGrisholtStateMachine},
    {FighterType::Drubble, "Drubble", "Drubble", "Drubble's State Machine", "Drubble Wins!", 9,
     "sfx/drubble wins.wav", 0.0f, 3,
     roster_detail::WithRanges(roster_detail::Common(110, 69, 1 / 2.1f, 0.2f, 1 / 1.4f, 1 / 5.5f, false, 0, 400),
                               {{FighterState::AerialDownAttack, SingleFrame(24)},
                                {FighterState::AerialForwardAttack, SingleFrame(25)},
                                {FighterState::CrouchingForwardAttack, FrameRange(26, 27)},
                                {FighterState::AerialSpecialAttack, SingleFrame(29)},
                                {FighterState::SpecialAttack1, FrameRange(28, 29)},
                                {FighterState::SpecialAttack2, FrameRange(30, 31)},
                                {FighterState::SpecialAttack3, SingleFrame(13)},
                                {FighterState::BestSpecialAttack, FrameRange(32, 33)}}),
     BuildDrubbleStateMachine},
    {FighterType::Vessik, "Vessik", "Vessik", "Vessik's State Machine", "Vessik Wins!", 5, "sfx/vessik wins.wav",
     0.0f, 5,
     roster_detail::WithRanges(roster_detail::Common(120, 77, 1 / 1.7f, 0.2f, 1 / 1.9f, 0.2f, false, 0, 250),
                               {{FighterState::AerialSpecialAttack, FrameRange(34, 35)},
                                {FighterState::SpecialAttack1, SingleFrame(30)},
                                {FighterState::SpecialAttack2, FrameRange(31, 33)},
                                {FighterState::SpecialAttack3, SingleFrame(36)},
                                {FighterState::BestSpecialAttack, FrameRange(37, 39)}}),
     BuildVessikStateMachine},
    {FighterType::Belgrin, "Belgrin", "Belgrin", "Belgrin's State Machine", "Belgrin Wins!", 4,
     "sfx/belg wins.wav", 0.0f, 3,
     roster_detail::WithRanges(
         roster_detail::Common(110, 71, 1 / 1.7f, 1 / 3.0f, 1 / 1.5f, 1 / 3.0f, false, 0, 420),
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
     BuildBelgrinStateMachine},
    {FighterType::Torvik, "Torvik", "Torvik", "Torvik's State Machine", "Torvik Wins!", 7, "sfx/torvik wins.wav",
     0.0f, 0,
     roster_detail::WithRanges(
         roster_detail::Common(108, 72, 1 / 1.5f, 0.2f, 1 / 1.9f, 1 / 7.0f, false, 0, 420, 6000),
         {{FighterState::AerialSpecialAttack, SingleFrame(36)},
          {FighterState::SpecialAttack1, SingleFrame(30)},
          {FighterState::SpecialAttack2, FrameRange(31, 33)},
          {FighterState::SpecialAttack3, FrameRange(34, 35)},
          {FighterState::BestSpecialAttack, FrameRange(38, 40)}}),
     BuildTorvikStateMachine},
};

constexpr bool RosterInTypeOrder() {
  for (uint32_t i = 0; i < kFighterTypeCount; ++i) {
    if (TypeId(kFighterRoster[i].type) != kFirstFighterType + i) return false;
  }
  return true;
}
static_assert(RosterInTypeOrder());

constexpr const FighterFacts& FactsOf(FighterType type) { return kFighterRoster[TypeId(type) - kFirstFighterType]; }
// Null for a kind that is no fighter.
constexpr const FighterFacts* FindFighter(uint32_t kind) {
  return IsFighterType(kind) ? &kFighterRoster[kind - kFirstFighterType] : nullptr;
}

constexpr const FighterParams& ParamsOf(uint32_t fighterType) { return kFighterRoster[fighterType - kFirstFighterType].moveSet; }

// The number of sheet frames a fighter's moves show: one past the highest frame of any of its
// states. 0 for a kind that is no fighter.
constexpr uint32_t MoveSetFrameCount(uint32_t fighterType) {
  const FighterFacts* facts = FindFighter(fighterType);
  if (!facts) return 0;
  uint32_t count = 0;
  for (const AnimRange& range : facts->moveSet.animRanges) {
    const uint32_t end = (range.first > range.last ? range.first : range.last) + 1;
    if (range.set && end > count) count = end;
  }
  return count;
}

// The announcer's sounds the game loads at start-up, by slot: three lines, then the fighters' win
// sounds at the slots their rows name.
constexpr int kAnnouncerSoundSlots = 13;
constexpr const char* AnnouncerSoundFile(int slot) {
  constexpr const char* kLines[3] = {"sfx/announcer - fight.wav", "sfx/announcer - you lose.wav",
                                     "sfx/announcer - you win.wav"};
  if (slot >= 0 && slot < 3) return kLines[slot];
  for (const FighterFacts& fighter : kFighterRoster) {
    if (fighter.winSoundSlot == slot) return fighter.winSoundFile;
  }
  return nullptr;
}

constexpr bool EveryAnnouncerSlotNamed() {
  for (int slot = 0; slot < kAnnouncerSoundSlots; ++slot) {
    if (!AnnouncerSoundFile(slot)) return false;
  }
  return true;
}
static_assert(EveryAnnouncerSlotNamed());
