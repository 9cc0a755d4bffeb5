/*
 * Serves the game's millisecond clock from the monotonic clock unless a test has frozen it at a
 * set value, and paces frames by sleeping to absolute 1/64 s boundaries.
 */
#include "platform/clock.h"

#include <ctime>
#include <cerrno>

namespace {
bool g_clockUnderTest = false;
uint32_t g_testClock = 0;

uint64_t MonotonicNanoseconds() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<uint64_t>(ts.tv_sec) * 1000000000ull + static_cast<uint64_t>(ts.tv_nsec);
}
}  // namespace

uint32_t timeGetTime() {
  if (g_clockUnderTest) return g_testClock;
  // Truncating to 32 bits makes the value wrap about every 49.7 days.
  return static_cast<uint32_t>(MonotonicNanoseconds() / 1000000ull);
}

namespace platform {

void SetClockForTest(uint32_t ms) {
  g_clockUnderTest = true;
  g_testClock = ms;
}

void AdvanceClockForTest(uint32_t ms) {
  g_clockUnderTest = true;
  g_testClock += ms;
}

void ReleaseClockForTest() { g_clockUnderTest = false; }

bool ClockIsUnderTest() { return g_clockUnderTest; }

void SleepUntilNextTick() {
  constexpr uint64_t kTickNs = 15625000ull;  // 1/64 s
  const uint64_t now = MonotonicNanoseconds();
  // At 20 ms the next tick is 31.25 ms; exactly on a tick, it is the following one.
  const uint64_t next = (now / kTickNs + 1) * kTickNs;
  timespec target{static_cast<time_t>(next / 1000000000ull), static_cast<long>(next % 1000000000ull)};
  // clock_nanosleep returns the error number itself, and the absolute target lets a sleep cut
  // short by a signal resume without drifting.
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &target, nullptr) == EINTR) {
  }
}

}  // namespace platform
