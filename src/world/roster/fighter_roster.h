#pragma once
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <utility>

#include "world/roster/fighter_frames.h"
#include "world/roster/fighter_ids.h"

// The roster: every fact that belongs to one fighter, in one row per fighter. The game (file
// names, spawns, icons, the result screen and its announcer), the move sets (their values, frames,
// title and builder), the match (frame sounds and timed specials), the computer players (how they
// climb) and the data set generator (names, sheets, projectile lists) all read it here.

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

// A special that carries the fighter by its own push: the speed it adds on entry (forward, and
// down, up where negative) and a forward push on every frame of the move.
struct SpecialPush {
  float forward = 0.0f;
  float down = 0.0f;
  float perFrame = 0.0f;
  constexpr bool Carries() const { return forward != 0.0f || down != 0.0f || perFrame != 0.0f; }
};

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
  uint32_t tauntMs[3] = {1000, 500, 1000};
  AnimRange animRanges[kFighterStateCount] = {};
  // The specials that carry the fighter; most carry it nowhere.
  SpecialPush forwardSpecialPush = {};  // Special Attack #2
  SpecialPush downSpecialPush = {};     // Special Attack #3
  SpecialPush aerialSpecialPush = {};
};

// How the fighter's computer player climbs to a higher node of its path: up held for frames +
// r(spread) frames, then, for some, an attack of 5 + r(3) frames.
struct PathJump {
  uint32_t frames = 0;
  uint32_t spread = 0;
  bool attack = false;
};

struct FighterFacts {
  FighterType type;
  const char* name = nullptr;          // base name of the player, collision, sheet and icon files
  const char* displayName = nullptr;   // the name the player data carries
  const char* machineTitle = nullptr;  // the name the fighter's state machine is initialised with
  const char* winText = nullptr;       // the result screen's headline
  int32_t winSoundSlot = 0;            // the announcer sound of the win (slots 3 on)
  const char* winSoundFile = nullptr;  // what that slot loads; two fighters may share a file
  float spawnLift = 0.0f;              // raised this far above the usual spawn height
  uint32_t projectileSlots = 0;        // slots of the projectile list that the moves launch
  FighterParams moveSet;
  FighterBuilder build = nullptr;
  PathJump pathJump;
  FrameSounds frameSounds;
  TimedSpecials timedSpecials;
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
using namespace frame_cells;

struct RangeEntry {
  FighterState state;
  AnimRange range;
};

// The fighter's own frames replace entries of a layout; states not named keep theirs.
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

// The values on the common layout, then the fighter's own frames.
template <std::size_t N>
constexpr FighterParams Common(FighterParams p, const RangeEntry (&ranges)[N]) {
  return WithRanges(WithRanges(p, kCommonRanges), ranges);
}

// The sounds of the common layout, up to frame 30.
inline constexpr FrameSounds kCommonSounds =
    WithSounds(FrameSounds{}, {{5, SoundB(32)}, {8, Sound(15)}, {9, kTaunt}, {10, kTaunt}, {11, Sound(23)},
                               {13, SoundA(26)}, {14, Sound(29)}, {15, Sound(35)}, {17, SoundC(38)}, {20, Sound(41)},
                               {22, Sound(44)}, {24, Sound(47)}, {26, Sound(50)}, {28, Sound(56)}, {30, Sound(59)}});

// How the computer players climb: a hop that takes every fighter a tier up, steered in the air.
// Longer climbs come down before the fighter can steer onto the ledge, and an attack in the air
// takes the steering away.
constexpr PathJump kHop{.frames = 10, .spread = 3};

// By type - 100.
inline constexpr FighterFacts kRows[kFighterTypeCount] = {
    {.type = FighterType::Kadrel,
     .name = "Kadrel",
     .displayName = "Kadrel",
     .machineTitle = "Kadrel's State Machine",
     .winText = "Kadrel Wins!",
     .winSoundSlot = 11,
     .winSoundFile = "sfx/kadrel wins.wav",
     .projectileSlots = 2,
     .moveSet = Common({.jumpImpulse = 110, .dodgeSpeed = 70, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.7f, .airPushFactor = 1 / 3.0f, .dodgeEndMs = 420},
                       {{S::AerialSpecialAttack, FrameRange(22, 23)},
                        {S::SpecialAttack1, FrameRange(30, 31)},
                        {S::SpecialAttack2, FrameRange(32, 33)},
                        {S::SpecialAttack3, SingleFrame(34)},
                        {S::BestSpecialAttack, FrameRange(35, 36)}}),
     .build = BuildKadrelStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{32, Sound(62)}, {34, Sound(65)}, {35, Sound(71)}}),
     .timedSpecials = MakeSpecials({{32, Launch(0)}, {23, Launch(1, 500)}})},
    {.type = FighterType::Commando,
     .name = "Commando",
     .displayName = "Commando",
     .machineTitle = "Dastrel's State Machine",
     .winText = "Commando Wins!",
     .winSoundSlot = 12,
     .winSoundFile = "sfx/dastrel wins.wav",
     .projectileSlots = 5,
     .moveSet = Common({.jumpImpulse = 120, .dodgeSpeed = 74, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.7f, .airPushFactor = 0.2f, .dodgeEndMs = 420},
                       {{S::AerialSpecialAttack, SingleFrame(33)},
                        {S::SpecialAttack1, FrameRange(30, 31)},
                        {S::SpecialAttack2, SingleFrame(32)},
                        {S::SpecialAttack3, SingleFrame(32)},
                        {S::BestSpecialAttack, FrameRange(34, 35)}}),
     .build = BuildCommandoStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{32, Sound(62)}, {34, Sound(71)}}),
     .timedSpecials = MakeSpecials({{31, Launch(0)}, {32, Launch(1)}, {33, Launch(3)}, {35, Launch(4)}})},
    {.type = FighterType::ElderTavin,
     .name = "ElderTavin",
     .displayName = "Elder Tavin",
     .machineTitle = "Elder Tavin's State Machine",
     .winText = "Elder Tavin Wins!",
     .winSoundSlot = 8,
     .winSoundFile = "sfx/elder tavin wins.wav",
     .projectileSlots = 0,
     .moveSet = Common({.jumpImpulse = 115, .dodgeSpeed = 75, .walkClampFactor = 1 / 1.7f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.9f, .airPushFactor = 1 / 7.0f, .dodgeEndMs = 420,
                        .forwardSpecialPush = {.forward = 25, .down = -70, .perFrame = 0.6f},
                        .downSpecialPush = {.down = -120},
                        .aerialSpecialPush = {.forward = 80, .down = 150}},
                       {{S::AerialSpecialAttack, SingleFrame(36)},
                        {S::SpecialAttack1, SingleFrame(30)},
                        {S::SpecialAttack2, FrameRange(31, 33)},
                        {S::SpecialAttack3, FrameRange(34, 35)},
                        {S::BestSpecialAttack, FrameRange(37, 39)}}),
     .build = BuildElderTavinStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{31, Sound(62)}, {34, Sound(65)}, {36, Sound(53)}, {37, Sound(71)}}),
     .timedSpecials = {}},
    // A sheet of his own layout; he spawns 15 higher than the others. His high jump climbs with a
    // shorter hop, which rises about as far as the others' and not into the ledge above.
    {.type = FighterType::Valtrin,
     .name = "Valtrin",
     .displayName = "Valtrin",
     .machineTitle = "Valtrin's State Machine",
     .winText = "Valtrin Wins!",
     .winSoundSlot = 3,
     .winSoundFile = "sfx/valtrin 27 wins.wav",
     .spawnLift = 15.0f,
     .projectileSlots = 1,
     .moveSet = WithRanges({.jumpImpulse = 160, .dodgeSpeed = 67, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                            .airClampFactor = 1.0f, .airPushFactor = 0.2f, .hasAirFallBias = true, .airFallBias = 1.0f,
                            .dodgeEndMs = 420},
                           {{S::Stand, SingleFrame(0)},
                            {S::Walk, FrameRange(1, 3)},
                            {S::Aerial, SingleFrame(6)},
                            {S::Parry, SingleFrame(7)},
                            {S::Crouch, SingleFrame(26)},
                            {S::Dodge, SingleFrame(8)},
                            {S::Taunt, FrameRange(13, 14)},
                            {S::Damaged, FrameRange(20, 21)},
                            {S::Dead, SingleFrame(9)},
                            {S::Frozen, SingleFrame(10)},
                            {S::NormalStandAttack, FrameRange(11, 12)},
                            {S::StrongStandAttack, FrameRange(27, 29)},
                            {S::NormalUpAttack, FrameRange(4, 5)},
                            {S::AerialUpAttack, FrameRange(4, 5)},
                            {S::AerialDownAttack, SingleFrame(22)},
                            {S::AerialForwardAttack, SingleFrame(15)},
                            {S::CrouchingForwardAttack, FrameRange(16, 17)},
                            {S::AerialSpecialAttack, kNoFrames},
                            {S::SpecialAttack1, FrameRange(27, 29)},
                            {S::SpecialAttack2, FrameRange(18, 19)},
                            {S::SpecialAttack3, FrameRange(23, 25)},
                            {S::BestSpecialAttack, SingleFrame(30)}}),
     .build = BuildValtrinStateMachine,
     .pathJump = {.frames = 6, .spread = 3},
     .frameSounds = WithSounds(FrameSounds{}, {{4, Sound(44)},
                                               {6, SoundB(32)},
                                               {8, Sound(15)},
                                               {9, SoundA(26)},
                                               {11, Sound(35)},
                                               {13, kTaunt},
                                               {14, kTaunt},
                                               {15, Sound(50)},
                                               {16, Sound(56)},
                                               {18, Sound(62)},
                                               {20, Sound(23)},
                                               {22, Sound(47)},
                                               {23, Sound(65)},
                                               {27, SoundC(38)},
                                               {30, Sound(71)},
                                               {36, Sound(68)}}),
     .timedSpecials = MakeSpecials({{19, Launch(0)}, {30, Special(SpecialAction::ShrapnelRing)}})},
    // Morrek's win sound is Vessik's file, loaded a second time.
    {.type = FighterType::Morrek,
     .name = "Morrek",
     .displayName = "Morrek",
     .machineTitle = "Morrek's State Machine",
     .winText = "Morrek Wins!",
     .winSoundSlot = 6,
     .winSoundFile = "sfx/vessik wins.wav",
     .projectileSlots = 2,
     .moveSet = Common({.jumpImpulse = 105, .dodgeSpeed = 75, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.9f, .airPushFactor = 1 / 3.3f, .hasAirFallBias = true,
                        .airFallBias = -0.8f, .dodgeEndMs = 600},
                       {{S::AerialSpecialAttack, FrameRange(36, 37)},
                        {S::SpecialAttack1, FrameRange(30, 31)},
                        {S::SpecialAttack2, FrameRange(32, 33)},
                        {S::SpecialAttack3, FrameRange(34, 35)},
                        {S::BestSpecialAttack, FrameRange(38, 39)}}),
     .build = BuildMorrekStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{32, Sound(62)}, {34, Sound(65)}, {36, Sound(53)}, {38, Sound(71)}}),
     .timedSpecials = MakeSpecials({{30, Launch(0)}, {33, Launch(1)}})},
    {.type = FighterType::Grisholt,
     .name = "Grisholt",
     .displayName = "Grisholt",
     .machineTitle = "Gris Holt's State Machine",
     .winText = "Gris Holt Wins!",
     .winSoundSlot = 10,
     .winSoundFile = "sfx/gris holt wins.wav",
     .projectileSlots = 2,
     .moveSet = Common({.jumpImpulse = 110, .dodgeSpeed = 69, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.7f, .airPushFactor = 1 / 3.0f, .dodgeEndMs = 420},
                       {{S::AerialSpecialAttack, FrameRange(35, 36)},
                        {S::SpecialAttack1, FrameRange(30, 31)},
                        {S::SpecialAttack2, FrameRange(32, 34)},
                        {S::SpecialAttack3, SingleFrame(37)},
                        {S::BestSpecialAttack, SingleFrame(38)}}),
     .build = BuildGrisholtStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{32, Sound(62)}, {37, Sound(65)}, {38, Sound(71)}}),
     .timedSpecials = MakeSpecials({{36, Launch(0)}, {38, Launch(1)}})},
    {.type = FighterType::Drubble,
     .name = "Drubble",
     .displayName = "Drubble",
     .machineTitle = "Drubble's State Machine",
     .winText = "Drubble Wins!",
     .winSoundSlot = 9,
     .winSoundFile = "sfx/drubble wins.wav",
     .projectileSlots = 3,
     .moveSet = Common({.jumpImpulse = 110, .dodgeSpeed = 69, .walkClampFactor = 1 / 2.1f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.4f, .airPushFactor = 1 / 5.5f, .dodgeEndMs = 400,
                        .forwardSpecialPush = {.forward = 5, .down = -70, .perFrame = 0.4f}},
                       {{S::AerialDownAttack, SingleFrame(24)},
                        {S::AerialForwardAttack, SingleFrame(25)},
                        {S::CrouchingForwardAttack, FrameRange(26, 27)},
                        {S::AerialSpecialAttack, SingleFrame(29)},
                        {S::SpecialAttack1, FrameRange(28, 29)},
                        {S::SpecialAttack2, FrameRange(30, 31)},
                        {S::SpecialAttack3, SingleFrame(13)},
                        {S::BestSpecialAttack, FrameRange(32, 33)}}),
     .build = BuildDrubbleStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{31, Sound(62)}, {34, Sound(65)}, {36, Sound(68)}, {37, Sound(71)}}),
     .timedSpecials = MakeSpecials({{31, Launch(1)}, {29, Launch(2)}, {28, Launch(0)}})},
    {.type = FighterType::Vessik,
     .name = "Vessik",
     .displayName = "Vessik",
     .machineTitle = "Vessik's State Machine",
     .winText = "Vessik Wins!",
     .winSoundSlot = 5,
     .winSoundFile = "sfx/vessik wins.wav",
     .projectileSlots = 5,
     .moveSet = Common({.jumpImpulse = 120, .dodgeSpeed = 77, .walkClampFactor = 1 / 1.7f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.9f, .airPushFactor = 0.2f, .dodgeEndMs = 250},
                       {{S::AerialSpecialAttack, FrameRange(34, 35)},
                        {S::SpecialAttack1, SingleFrame(30)},
                        {S::SpecialAttack2, FrameRange(31, 33)},
                        {S::SpecialAttack3, SingleFrame(36)},
                        {S::BestSpecialAttack, FrameRange(37, 39)}}),
     .build = BuildVessikStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{31, Sound(62)}, {36, Sound(65)}, {37, Sound(71)}}),
     .timedSpecials = MakeSpecials({{30, Launch(0)},
                                    {33, Launch(1)},
                                    {36, Launch(2)},
                                    {34, Launch(3)},
                                    {39, Special(SpecialAction::BallBurstOr, 4)}})},
    // The shortest sheet: his own sounds from frame 26, none on 30.
    {.type = FighterType::Belgrin,
     .name = "Belgrin",
     .displayName = "Belgrin",
     .machineTitle = "Belgrin's State Machine",
     .winText = "Belgrin Wins!",
     .winSoundSlot = 4,
     .winSoundFile = "sfx/belg wins.wav",
     .projectileSlots = 3,
     .moveSet = Common({.jumpImpulse = 110, .dodgeSpeed = 71, .walkClampFactor = 1 / 1.7f, .walkPushFactor = 1 / 3.0f,
                        .airClampFactor = 1 / 1.5f, .airPushFactor = 1 / 3.0f, .dodgeEndMs = 420},
                       {{S::Walk, FrameRange(2, 5)},
                        {S::Aerial, SingleFrame(6)},
                        {S::Parry, SingleFrame(24)},
                        {S::Taunt, SingleFrame(9)},
                        {S::Damaged, FrameRange(10, 11)},
                        {S::Dead, SingleFrame(32)},
                        {S::Frozen, kNoFrames},
                        {S::NormalStandAttack, FrameRange(12, 13)},
                        {S::StrongStandAttack, FrameRange(18, 19)},
                        {S::NormalUpAttack, FrameRange(30, 31)},
                        {S::AerialDownAttack, FrameRange(20, 21)},
                        {S::AerialForwardAttack, FrameRange(16, 17)},
                        {S::CrouchingForwardAttack, FrameRange(14, 15)},
                        {S::AerialSpecialAttack, SingleFrame(25)},
                        {S::SpecialAttack1, SingleFrame(28)},
                        {S::SpecialAttack2, SingleFrame(27)},
                        {S::SpecialAttack3, SingleFrame(26)},
                        {S::BestSpecialAttack, SingleFrame(29)}}),
     .build = BuildBelgrinStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds,
                               {{26, Sound(65)}, {27, Sound(62)}, {28, Sound(59)}, {29, Sound(71)}, {30, kSilent}}),
     .timedSpecials = MakeSpecials({{28, Special(SpecialAction::SnowFromCorner)},
                                    {27, Launch(0)},
                                    {26, Launch(1)},
                                    {29, Special(SpecialAction::ProjectileRow, 2)},
                                    {25, Special(SpecialAction::SnowFromCentre)}})},
    // His taunts last 6000 ms each.
    {.type = FighterType::Torvik,
     .name = "Torvik",
     .displayName = "Torvik",
     .machineTitle = "Torvik's State Machine",
     .winText = "Torvik Wins!",
     .winSoundSlot = 7,
     .winSoundFile = "sfx/torvik wins.wav",
     .projectileSlots = 0,
     .moveSet = Common({.jumpImpulse = 108, .dodgeSpeed = 72, .walkClampFactor = 1 / 1.5f, .walkPushFactor = 0.2f,
                        .airClampFactor = 1 / 1.9f, .airPushFactor = 1 / 7.0f, .dodgeEndMs = 420,
                        .tauntMs = {6000, 6000, 6000}},
                       {{S::AerialSpecialAttack, SingleFrame(36)},
                        {S::SpecialAttack1, SingleFrame(30)},
                        {S::SpecialAttack2, FrameRange(31, 33)},
                        {S::SpecialAttack3, FrameRange(34, 35)},
                        {S::BestSpecialAttack, FrameRange(38, 40)}}),
     .build = BuildTorvikStateMachine,
     .pathJump = kHop,
     .frameSounds = WithSounds(kCommonSounds, {{31, Sound(62)}, {34, Sound(65)}, {37, Sound(71)}}),
     .timedSpecials = MakeSpecials({{30, Special(SpecialAction::NoteBurst)},
                                    {31, Special(SpecialAction::BarfBurst)},
                                    {39, Special(SpecialAction::NoteStreams)}})},
};

}  // namespace roster_detail

inline constexpr const auto& kFighterRoster = roster_detail::kRows;

constexpr const FighterFacts& FactsOf(FighterType type) { return kFighterRoster[TypeId(type) - kFirstFighterType]; }
// Null for a kind that is no fighter.
constexpr const FighterFacts* FindFighter(uint32_t kind) {
  return IsFighterType(kind) ? &kFighterRoster[kind - kFirstFighterType] : nullptr;
}

constexpr const FighterParams& ParamsOf(uint32_t fighterType) {
  return kFighterRoster[fighterType - kFirstFighterType].moveSet;
}

// The icon of the fighter select screens and the head-up display.
inline std::string IconPictureOf(const FighterFacts& fighter) {
  return std::string("images/characters/i") + fighter.name + ".bmp";
}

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

// The announcer's sounds the game loads at start-up, by slot: three lines, then one win sound per
// fighter at the slot its row names.
constexpr int kAnnouncerLineCount = 3;
constexpr int kAnnouncerSoundSlots = kAnnouncerLineCount + static_cast<int>(kFighterTypeCount);
constexpr const char* AnnouncerSoundFile(int slot) {
  constexpr const char* kLines[kAnnouncerLineCount] = {"sfx/announcer - fight.wav", "sfx/announcer - you lose.wav",
                                                       "sfx/announcer - you win.wav"};
  if (slot >= 0 && slot < kAnnouncerLineCount) return kLines[slot];
  for (const FighterFacts& fighter : kFighterRoster) {
    if (fighter.winSoundSlot == slot) return fighter.winSoundFile;
  }
  return nullptr;
}

namespace roster_detail {

// With one slot per fighter, every slot named means every fighter has a slot of its own.
constexpr bool EveryAnnouncerSlotNamed() {
  for (int slot = 0; slot < kAnnouncerSoundSlots; ++slot) {
    if (!AnnouncerSoundFile(slot)) return false;
  }
  return true;
}

constexpr bool HasNames(const FighterFacts& f) {
  return f.name && f.displayName && f.machineTitle && f.winText && f.winSoundFile;
}

// A computer player that climbs holds up at least a frame, and draws its spread from a range.
constexpr bool Climbs(const FighterFacts& f) { return f.pathJump.frames > 0 && f.pathJump.spread > 0; }

constexpr bool HasFrameSounds(const FighterFacts& f) {
  for (const FrameSoundCell& cell : f.frameSounds.cells) {
    if (cell.slot != 0 || cell.gate == SoundGate::Taunt) return true;
  }
  return false;
}

// One past the last slot of the projectile list that the fighter's timed specials launch.
constexpr uint32_t LaunchedSlots(const FighterFacts& f) {
  uint32_t slots = 0;
  for (const TimedSpecial& special : f.timedSpecials.cells) {
    const bool launches = special.action == SpecialAction::Launch || special.action == SpecialAction::BallBurstOr ||
                          special.action == SpecialAction::ProjectileRow;
    if (launches && special.slot + 1 > slots) slots = special.slot + 1;
  }
  return slots;
}

// A fighter's name as a template argument: GCC shows it in the instantiation of a failed check.
struct RowName {
  char text[32] = {};
  constexpr explicit RowName(const char* name) {
    for (std::size_t i = 0; name && name[i] && i + 1 < std::size(text); ++i) text[i] = name[i];
  }
};

// Not constexpr: reached while a check runs at compile time, it stops the build. The notes of the
// error show the call of Entry below with the fighter and the field (clang), and the check's
// instantiation with the fighter's name (GCC).
inline bool MissingRosterEntry() { return false; }
constexpr bool Entry(bool present, const char* /*fighter*/, const char* /*field*/) {
  return present || MissingRosterEntry();
}

template <RowName fighter>
constexpr bool RowComplete(std::size_t row) {
  const FighterFacts& f = kRows[row];
  const char* name = f.name ? f.name : "a row without a name";
  return Entry(TypeId(f.type) == kFirstFighterType + row, name, "type: the rows stand in type order") &&
         Entry(HasNames(f), name, "name, displayName, machineTitle, winText or winSoundFile") &&
         Entry(f.build != nullptr, name, "build") && Entry(Climbs(f), name, "pathJump") &&
         Entry(HasFrameSounds(f), name, "frameSounds") &&
         Entry(LaunchedSlots(f) <= f.projectileSlots, name, "projectileSlots: timedSpecials launch past them") &&
         Entry(LaunchedSlots(f) >= f.projectileSlots, name,
               "timedSpecials: none launches the last of its projectileSlots") &&
         Entry(f.moveSet.animRanges[StateId(FighterState::Stand)].set, name, "moveSet: the frames of Stand") &&
         Entry(MoveSetFrameCount(TypeId(f.type)) <= kEventFrames, name, "moveSet: frames past the event tables");
}

template <std::size_t... row>
constexpr bool EveryRowComplete(std::index_sequence<row...>) {
  return (RowComplete<RowName(kRows[row].name)>(row) && ...);
}

}  // namespace roster_detail

static_assert(roster_detail::EveryAnnouncerSlotNamed());
static_assert(roster_detail::EveryRowComplete(std::make_index_sequence<kFighterTypeCount>()));
