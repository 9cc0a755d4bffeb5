#include "fighter_fixture.h"

namespace {

using SpecialMovesTest = FighterTest;
using F = FighterState;

// Who starts the aerial special on special merely held, and what its end in mid-air does: the
// template waits for the ground, Grisholt and Vessik fall in the Stand pose (from which up newly
// pressed jumps again), Drubble waits for the ground whatever his animation.
TEST_F(SpecialMovesTest, StartOnAHeldKeyAndEndInMidAirByFighter) {
  struct Case {
    FighterType type;
    bool startsWhileHeld;
    FighterState afterFinishInAir;
    float jump;
  };
  const Case cases[] = {
      {FighterType::Kadrel, true, F::AerialSpecialAttack, 0.0f},
      {FighterType::Grisholt, false, F::Stand, 110.0f},
      {FighterType::Drubble, false, F::AerialSpecialAttack, 0.0f},
      {FighterType::Vessik, true, F::Stand, 120.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    Reach(F::Aerial);
    Hold(kSpecial);
    Frame();
    EXPECT_EQ(State(), c.startsWhileHeld ? F::AerialSpecialAttack : F::Aerial);
    if (State() == F::Aerial) PressFrame(kSpecial);
    ASSERT_EQ(State(), F::AerialSpecialAttack);
    ch.m_atLastFrame = 1;
    Hold(0);
    Frame();
    Frame();
    EXPECT_EQ(State(), c.afterFinishInAir);
    EXPECT_EQ(ch.m_contact.onGround, 0);
    if (c.afterFinishInAir != F::Stand) continue;
    const float vy = ch.m_velocity[1];
    PressFrame(kUp);
    EXPECT_EQ(State(), F::Aerial);
    EXPECT_FLOAT_EQ(ch.m_velocity[1] - vy, -c.jump);
  }
}

// Moves that hold their pose once the animation has finished, until over a minimum time has passed
// since they began.
TEST_F(SpecialMovesTest, HeldPosesLastOverTheirMinimumTimes) {
  struct Case {
    const char* what;
    FighterType type;
    int32_t health;
    FighterState from;
    uint32_t keys;
    FighterState state;
    uint32_t minMs;
  };
  const Case cases[] = {
      {"Vessik's first special", FighterType::Vessik, 200, F::Stand, kSpecial, F::SpecialAttack1, 500},
      {"Vessik's third special", FighterType::Vessik, 200, F::Crouch, kDown | kSpecial, F::SpecialAttack3, 250},
      {"Grisholt's stance", FighterType::Grisholt, 200, F::Walk, kDown | kSpecial, F::SpecialAttack3, 550},
      {"Grisholt's best special", FighterType::Grisholt, 100, F::Stand, kAttack | kSpecial, F::BestSpecialAttack, 250},
      {"Kadrel's third special: no minimum", FighterType::Kadrel, 200, F::Crouch, kDown | kSpecial, F::SpecialAttack3,
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.type, c.health);
    if (c.from != F::Stand) Reach(c.from);
    PressFrame(c.keys);
    ASSERT_EQ(State(), c.state);
    ch.m_atLastFrame = 1;  // the animation has run
    Hold(0);
    if (c.minMs > 0) {
      Advance(c.minMs);
      Frame();
      EXPECT_EQ(State(), c.state);
    }
    Advance(1);
    Frame();
    EXPECT_EQ(State(), F::Stand);
  }
}

}  // namespace
