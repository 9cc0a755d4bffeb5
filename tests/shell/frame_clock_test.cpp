#include <gtest/gtest.h>

#include <memory>

#include "platform/clock.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"

namespace {

struct ClockGuard {
  ~ClockGuard() { platform::ReleaseClockForTest(); }
};

TEST(FrameClock, StepIsTheUnsignedDifferenceCappedAtOneSecond) {
  ClockGuard guard;
  auto owner = std::make_unique<CGameObject>();  // far too large for the stack
  CGameObject& game = *owner;
  struct Case {
    uint32_t last, now, expected;
  } cases[] = {
      {1000, 1000, 0},             // two passes 0 ms apart
      {1000, 6000, 1000},          // a pause of 5 s advances by 1000 only
      {1000, 2000, 1000},          // exactly the cap
      {4294967280u, 16, 32},       // across the timer's wrap
      {500, 517, 17},
  };
  for (const Case& c : cases) {
    game.m_lastTime = c.last;
    platform::SetClockForTest(c.now);
    game.UpdateFrameTimer();
    EXPECT_EQ(game.m_elapsedMs, c.expected) << c.last << " -> " << c.now;
    EXPECT_EQ(game.m_lastTime, c.now);
  }
}

TEST(FrameClock, PeriodElapsedCountsCrossedMultiples) {
  auto owner = std::make_unique<CGameObject>();  // far too large for the stack
  CGameObject& game = *owner;
  struct Case {
    uint32_t from, to;
    bool expected;
  } cases[] = {
      {95, 101, true},    // 100 was crossed
      {81, 99, false},    // no multiple of 20 in between
      {80, 100, false},   // a step of exactly the period never counts
      {85, 105, false},
      {80, 101, true},    // a step of 21 ms always counts
      {4294967290u, 4, true},  // across the wrap: the step crosses a multiple of 20 modulo 2^32
  };
  for (const Case& c : cases) {
    game.m_lastTime = c.to;
    game.m_elapsedMs = c.to - c.from;
    EXPECT_EQ(game.PeriodElapsed(20), c.expected) << c.from << " -> " << c.to;
  }
}

TEST(FrameClock, ConfigSwitchMustMatchExactly) {
  EXPECT_TRUE(IsConfigSwitch("-config"));
  for (const char* miss : {"-config ", "-CONFIG", "-configx", "", "config", "-confi"}) {
    EXPECT_FALSE(IsConfigSwitch(miss)) << '"' << miss << '"';
  }
  EXPECT_FALSE(IsConfigSwitch(nullptr));
}

}  // namespace
