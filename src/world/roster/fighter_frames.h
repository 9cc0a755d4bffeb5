#pragma once
#include <cstddef>
#include <cstdint>

// What a fighter's animation does when it reaches a frame of its sheet: play a sound, and fire a
// timed special (a launch, a burst or an effect). Each row of the roster holds one table of each,
// indexed by frame; the match's sound and special passes read them.

// The frames of a sheet that can carry an event.
constexpr uint32_t kEventFrames = 64;

enum class SoundGate : uint8_t {
  Open,    // played whenever the frame is reached
  ArmedA,  // played once per passage through Stand or Walk (the fighter's armed byte a, b or c)
  ArmedB,
  ArmedC,
  Taunt,   // the taunt the Taunt state chose, slot 18 + request
};

// Slot 0 plays nothing, unless the cell is the taunt's.
struct FrameSoundCell {
  uint8_t slot = 0;
  SoundGate gate = SoundGate::Open;
};

enum class SpecialAction : uint8_t {
  Nothing,
  Launch,          // the projectile of the fighter's slot `slot`
  ShrapnelRing,    // a ring of 91 Shrapnel owned by the fighter, with brown puffs
  BallBurstOr,     // nine explosiveballs over 0 to 180 degrees when the slot holds them, else a launch
  NoteBurst,       // music notes bursting from the fighter
  BarfBurst,       // barf from the fighter's mouth
  NoteStreams,     // notes streaming to both sides
  SnowFromCorner,  // snow burst from the fighter's corner
  SnowFromCentre,  // snow burst from the middle of the fighter's cell
  ProjectileRow,   // the fighter's slot `slot` launched every 122 px across the level
};

struct TimedSpecial {
  SpecialAction action = SpecialAction::Nothing;
  uint32_t slot = 0;
  int32_t minTimerMs = 400;  // time since the fighter's last special
};

// One cell per frame; frames past the table carry nothing.
template <typename Cell>
struct FrameTable {
  Cell cells[kEventFrames] = {};

  constexpr Cell At(uint32_t frame) const { return frame < kEventFrames ? cells[frame] : Cell{}; }
};

using FrameSounds = FrameTable<FrameSoundCell>;
using TimedSpecials = FrameTable<TimedSpecial>;

struct FrameSoundEntry {
  uint32_t frame;
  FrameSoundCell cell;
};

struct TimedSpecialEntry {
  uint32_t frame;
  TimedSpecial special;
};

// The entries over a base table; an entry past the table does not compile.
template <std::size_t N>
constexpr FrameSounds WithSounds(FrameSounds table, const FrameSoundEntry (&entries)[N]) {
  for (const FrameSoundEntry& e : entries) table.cells[e.frame] = e.cell;
  return table;
}

template <std::size_t N>
constexpr TimedSpecials MakeSpecials(const TimedSpecialEntry (&entries)[N]) {
  TimedSpecials table;
  for (const TimedSpecialEntry& e : entries) table.cells[e.frame] = e.special;
  return table;
}

namespace frame_cells {

constexpr FrameSoundCell kSilent{};
constexpr FrameSoundCell kTaunt{0, SoundGate::Taunt};
constexpr FrameSoundCell Sound(uint8_t slot) { return {slot, SoundGate::Open}; }
constexpr FrameSoundCell SoundA(uint8_t slot) { return {slot, SoundGate::ArmedA}; }
constexpr FrameSoundCell SoundB(uint8_t slot) { return {slot, SoundGate::ArmedB}; }
constexpr FrameSoundCell SoundC(uint8_t slot) { return {slot, SoundGate::ArmedC}; }

constexpr TimedSpecial Launch(uint32_t slot, int32_t minTimerMs = 400) {
  return {SpecialAction::Launch, slot, minTimerMs};
}
constexpr TimedSpecial Special(SpecialAction action, uint32_t slot = 0) { return {action, slot}; }

}  // namespace frame_cells
