#pragma once
#include <cstdint>

#include "world/roster/fighter_frames.h"

// What a fighter does when its animation reaches one of the listed frames of its moves: each
// fighter's row of the roster lists its timed specials and frame sounds.

// A sound a fighter's animation plays when it reaches a frame.
struct FrameSound {
  uint32_t frame;
  uint32_t slot;
  SoundGate gate = SoundGate::Open;
};

// The sound a fighter's animation plays at a frame; false when none is listed.
bool FrameSoundOf(uint32_t fighter, uint32_t frame, FrameSound* out);
