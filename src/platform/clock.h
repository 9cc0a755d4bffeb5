#pragma once
#include <cstdint>

// The game's one millisecond clock: unsigned 32-bit milliseconds since boot, wrapping.
uint32_t timeGetTime();

namespace platform {

// Tests take the clock over: while set, timeGetTime returns the set value.
void SetClockForTest(uint32_t ms);
void AdvanceClockForTest(uint32_t ms);
void ReleaseClockForTest();
bool ClockIsUnderTest();

// Sleeps until the next tick of a 64 Hz scheduler (the next multiple of 15.625 ms of the
// monotonic clock), which paces the frame loop at about 64 frames a second without busy waiting.
void SleepUntilNextTick();

}  // namespace platform
