#pragma once
#include <cstdint>

// What a fighter does when its animation reaches one of the listed frames of its moves.
enum class SpecialAction : uint8_t {
  Launch,          // the projectile of the fighter's slot `slot`
  ShrapnelRing,    // a ring of 91 Shrapnel owned by the fighter, with brown puffs
  BallBurstOr,     // nine explosiveballs over 0 to 180 degrees when the slot holds kind 726, else a launch
  NoteBurst,       // music notes bursting from the fighter
  BarfBurst,       // barf from the fighter's mouth
  NoteStreams,     // notes streaming to both sides
  SnowFromCorner,  // snow burst from the fighter's corner
  SnowFromCentre,  // snow burst from the middle of the fighter's cell
  ProjectileRow,   // the fighter's slot `slot` launched every 122 px across the level
};

struct TimedSpecial {
  uint32_t fighter;
  uint32_t frame;
  SpecialAction action;
  uint32_t slot = 0;
  int32_t minTimerMs = 400;  // time since the fighter's last special
};

// Every fighter's timed specials in the order they are tested.
extern const TimedSpecial kTimedSpecials[];
extern const uint32_t kTimedSpecialCount;

// A sound a fighter's animation plays when it reaches a frame.
enum class SoundGate : uint8_t {
  Always,
  ArmedA,  // played once per passage through Stand or Walk (the fighter's armed byte a, b or c)
  ArmedB,
  ArmedC,
  Taunt,   // the taunt the Taunt state chose, slot 18 + request
};

struct FrameSound {
  uint32_t frame;
  uint32_t slot;
  SoundGate gate = SoundGate::Always;
};

// The sound a fighter's animation plays at a frame; false when none is listed.
bool FrameSoundOf(uint32_t fighter, uint32_t frame, FrameSound* out);

// The animation frame each player's sound pass last ran for; 0 at start, never reset.
extern uint32_t g_lastSoundFrame[64];
