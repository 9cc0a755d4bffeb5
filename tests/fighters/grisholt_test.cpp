/*
 * Tests Grisholt through the FighterTest fixture: each test calls Fresh to rebuild the machine as
 * Grisholt with given health and energy, drives frames with key words and the test clock, and
 * checks state, health and the slot's counters. His regeneration is timed from entering the
 * current state, so tests advance the clock between frames and check that a state change resets
 * the wait.
 */
#include "fighter_fixture.h"

namespace {

using GrisholtTest = FighterTest;
using F = FighterState;

TEST_F(GrisholtTest, HasNoFourthSpecial) {
  Fresh(FighterType::Grisholt);
  // His tables leave both handlers of the fourth special null.
  EXPECT_EQ(ch.m_machine.m_states[StateId(F::SpecialAttack4)].m_enter, nullptr);
  EXPECT_EQ(ch.m_machine.m_states[StateId(F::SpecialAttack4)].m_execute, nullptr);
}

TEST_F(GrisholtTest, StandingHeRegainsAPointAfter500MsThenEverySecondUpToFull) {
  Fresh(FighterType::Grisholt, 150, 100);  // entered Stand now
  struct Step {
    uint32_t advance;
    int32_t health;
  };
  // Counted from entering Stand: at 500 ms nothing comes back, at 501 the first point, at 1501
  // nothing, at 1502 the second; each later point needs more than 1000 ms after the one before, so
  // 3502 gives nothing and 3505 gives 154.
  const Step steps[] = {{500, 150}, {1, 151}, {1000, 151}, {1, 152}, {1001, 153}, {999, 153}, {3, 154}};
  for (const Step& s : steps) {
    Advance(s.advance);
    Frame();
    EXPECT_EQ(ch.m_health, s.health) << "after " << s.advance;
  }
  // At full health a due point is not added, and he stays in Stand.
  ch.m_health = 200;
  Advance(1001);
  Frame();
  EXPECT_EQ(ch.m_health, 200);
  EXPECT_EQ(State(), F::Stand);
}

TEST_F(GrisholtTest, RegenerationRunsInMovesButNotInParryDamagedOrDead) {
  struct Case {
    const char* what;
    FighterState from;
    uint32_t keys;
    FighterState state;
    int32_t healthAfter;  // from 150, 1001 ms after entering
  };
  const Case cases[] = {
      {"crouching", F::Stand, kDown, F::Crouch, 151},
      {"in the air", F::Walk, kUp, F::Aerial, 151},
      {"in the stance", F::Walk, kDown | kSpecial, F::SpecialAttack3, 151},
      {"parrying", F::Stand, kParry, F::Parry, 150},
  };
  // Each case takes its own path into the state, waits 1001 ms and checks whether one point came
  // back.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Grisholt, 150);
    if (c.from != F::Stand) Reach(c.from);
    PressFrame(c.keys);
    ASSERT_EQ(State(), c.state);
    Advance(1001);
    Frame();
    EXPECT_EQ(State(), c.state);
    EXPECT_EQ(ch.m_health, c.healthAfter);
  }
  // Walking: not on a frame whose speed is clamped to the walking maximum.
  Fresh(FighterType::Grisholt, 150);
  PressFrame(kRight);
  Advance(1001);
  // Faster than walking: this frame is clamped, so no point comes back on it.
  ch.SetVelocity(100.0f, 0.0f);
  Frame();
  EXPECT_EQ(ch.m_health, 150);
  Frame();  // clamped to 20 now, under the walk speed of 30
  EXPECT_EQ(ch.m_health, 151);
  // Damaged and Dead: no health comes back, however long.
  Fresh(FighterType::Grisholt, 150);
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 10;
  Frame();
  ASSERT_EQ(State(), F::Damaged);
  // Contact cleared so Damaged is not hit again; health stays at 140, the hit's 10 off, however
  // long he waits.
  ch.m_contact = CollisionState();
  ch.m_contact.onGround = 1;
  Advance(3000);
  Frame();
  EXPECT_EQ(ch.m_health, 140);
  // Zero health takes him to Dead on the next frame.
  ch.m_health = 0;
  Frame();
  ASSERT_EQ(State(), F::Dead);
  Advance(3000);
  Frame();
  EXPECT_EQ(ch.m_health, 0);
}

TEST_F(GrisholtTest, ChangingStateEvery500MsGivesNoRegeneration) {
  Fresh(FighterType::Grisholt, 150);
  // Each state lasts only 500 ms, so the wait restarts before any point is due and health stays at
  // 150.
  for (int i = 0; i < 8; ++i) {
    Advance(500);
    PressFrame(i % 2 ? kLeft : kRight);
    ASSERT_EQ(State(), F::Walk);
    Advance(500);
    Hold(0);
    Frame();
    ASSERT_EQ(State(), F::Stand);
  }
  EXPECT_EQ(ch.m_health, 150);
}

TEST_F(GrisholtTest, AHealPaidWithHealthCanKillHimAsASuicide) {
  Fresh(FighterType::Grisholt, 15, 0);
  ch.m_attacks[8].energyCost = 20;
  // With no energy, the special's cost comes out of his health, which drops below zero.
  PressFrame(kSpecial);
  ASSERT_EQ(State(), F::SpecialAttack1);
  EXPECT_EQ(ch.m_health, -6);
  // Once the animation finishes he dies, and the slot counts both a death and a suicide.
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), F::Dead);
  EXPECT_EQ(slot.m_suicides, 1);
  EXPECT_EQ(slot.m_deaths, 1);
}

// How long the stance lasts is with the other held poses.
TEST_F(GrisholtTest, NoHitBreaksHisStance) {
  Fresh(FighterType::Grisholt, 150);
  Reach(F::Walk);
  PressFrame(kDown | kSpecial);
  ASSERT_EQ(State(), F::SpecialAttack3);
  const int32_t health = ch.m_health;
  // A 40-damage hit with a push leaves the stance, his health and his velocity as they were.
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 40;
  ch.m_contact.impulseX = 30.0f;
  Frame();
  EXPECT_EQ(State(), F::SpecialAttack3);
  EXPECT_EQ(ch.m_health, health);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 0.0f);
}

TEST_F(GrisholtTest, SecondSpecialFinishedInTheAirGoesOnToAerial) {
  Fresh(FighterType::Grisholt);
  PressFrame(kRight | kSpecial);
  ASSERT_EQ(State(), F::SpecialAttack2);
  // Off the ground when the animation finishes, he goes on to Aerial.
  ch.m_contact.onGround = 0;
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), F::Aerial);
}

}  // namespace
