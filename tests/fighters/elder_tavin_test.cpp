#include "fighter_fixture.h"

namespace {

using ElderTavinTest = FighterTest;
using F = FighterState;

TEST_F(ElderTavinTest, FirstSpecialTurnsEnergyIntoHealth) {
  // The cost of the first special is 20 here.
  struct Case {
    int32_t health, energy;
    int32_t healthAfter, energyAfter;
  };
  const Case cases[] = {
      {200, 50, 200, 50},  // free at full health
      {150, 50, 171, 29},  // cost + 1 energy buys cost + 1 health
      {150, 21, 171, 0},
      {190, 50, 200, 29},  // capped at full health
      {150, 10, 162, 0},   // less energy buys what is left plus 2
      {199, 10, 200, 0},
      {10, 0, -11, 0},     // without energy the heal costs cost + 1 health
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.health) + "/" + std::to_string(c.energy));
    Fresh(FighterType::ElderTavin, c.health, c.energy);
    ch.m_attacks[8].energyCost = 20;
    PressFrame(kSpecial);
    ASSERT_EQ(State(), F::SpecialAttack1);
    EXPECT_EQ(ch.m_firstFrame, 30u);
    EXPECT_EQ(ch.m_lastFrame, 30u);
    EXPECT_EQ(ch.m_health, c.healthAfter);
    EXPECT_EQ(ch.m_energy, c.energyAfter);
  }
  // The last heal drained him: the move ends as a suicide once its animation has finished.
  Hold(0);
  Frame();
  EXPECT_EQ(State(), F::SpecialAttack1);
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), F::Dead);
  EXPECT_EQ(slot.m_suicides, 1);
}

TEST_F(ElderTavinTest, HopLeapAndDiveMoveHim) {
  struct Case {
    const char* what;
    FighterState from;
    uint32_t keys;
    uint32_t facing;
    FighterState to;
    uint32_t first;
    float dvx, dvy;      // added to the velocity on entry
    float pushPerFrame;  // the steady x force of each frame
    int32_t energy;      // costs 15, 20 and 25 (+ 1)
  };
  const Case cases[] = {
      {"hop facing right", F::Stand, kRight | kSpecial, 0, F::SpecialAttack2, 31, 25.0f, -70.0f, 0.6f, 84},
      {"hop facing left", F::Stand, kLeft | kSpecial, 1, F::SpecialAttack2, 31, -25.0f, -70.0f, -0.6f, 84},
      {"leap", F::Walk, kDown | kSpecial, 0, F::SpecialAttack3, 34, 0.0f, -120.0f, 0.0f, 79},
      {"dive facing right", F::Aerial, kSpecial, 0, F::AerialSpecialAttack, 36, 80.0f, 150.0f, 0.0f, 74},
      {"dive facing left", F::Aerial, kSpecial, 1, F::AerialSpecialAttack, 36, -80.0f, 150.0f, 0.0f, 74},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::ElderTavin);
    if (c.from != F::Stand) Reach(c.from);
    ch.m_facing = c.facing;
    const float vx = ch.m_velocity[0], vy = ch.m_velocity[1];
    PressFrame(c.keys);
    ASSERT_EQ(State(), c.to);
    EXPECT_EQ(ch.m_firstFrame, c.first);
    EXPECT_FLOAT_EQ(ch.m_velocity[0] - vx, c.dvx);
    EXPECT_FLOAT_EQ(ch.m_velocity[1] - vy, c.dvy);
    EXPECT_EQ(ch.m_energy, c.energy);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FLOAT_EQ(ch.m_forceX, c.pushPerFrame);
      Frame();
    }
    EXPECT_EQ(State(), c.to);
  }
  // The dive lasts until it lands, even with its animation over.
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), F::AerialSpecialAttack);
  ch.m_contact.onGround = 1;
  Frame();
  EXPECT_EQ(State(), F::Stand);
}

TEST_F(ElderTavinTest, WalkNoticesAHitAlsoWhenItsSpeedIsClamped) {
  struct Case {
    FighterType type;
    FighterState after;
    int32_t health;
  };
  for (const Case& c : {Case{FighterType::Kadrel, F::Walk, 200}, Case{FighterType::ElderTavin, F::Damaged, 190}}) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    Reach(F::Walk);
    ch.SetVelocity(100.0f, 0.0f);  // over the walk speed of 30
    ch.m_contact.hit = 1;
    ch.m_contact.damage = 10;
    Frame();
    EXPECT_EQ(State(), c.after);
    EXPECT_EQ(ch.m_health, c.health);
  }
}

TEST_F(ElderTavinTest, HasNoFourthSpecial) {
  Fresh(FighterType::ElderTavin);
  PressFrame(kUp | kSpecial);
  EXPECT_EQ(State(), F::Stand);
  EXPECT_EQ(ch.m_machine.m_states[StateId(F::SpecialAttack4)].m_enter, nullptr);
  EXPECT_EQ(ch.m_machine.m_name, "Elder Tavin's State Machine");
}

}  // namespace
