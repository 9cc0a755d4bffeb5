/*
 * Checks Vessik's special moves against the shared fighter fixture: which newly pressed key starts
 * her second special compared with other fighters, her third special waiting for the ground, and
 * the timing and speed of her dodge.
 */
#include "fighter_fixture.h"

namespace {

using VessikTest = FighterTest;
using F = FighterState;

TEST_F(VessikTest, StandingHerSecondSpecialStartsOnTheSpecialKey) {
  struct Case {
    const char* what;
    FighterType type;
    uint32_t pressed, alsoHeld;
    FighterState after;
  };
  // Vessik starts the second special only when special is the key newly pressed; Kadrel and
  // Drubble start it only when left is. Both keys going down in the same frame work for Vessik and
  // Torvik.
  const Case cases[] = {
      {"left pressed with special held", FighterType::Vessik, kLeft, kSpecial, F::Stand},
      {"left pressed with special held", FighterType::Kadrel, kLeft, kSpecial, F::SpecialAttack2},
      {"left pressed with special held", FighterType::Drubble, kLeft, kSpecial, F::SpecialAttack2},
      {"special pressed with left held", FighterType::Vessik, kSpecial, kLeft, F::SpecialAttack2},
      {"special pressed with left held", FighterType::Kadrel, kSpecial, kLeft, F::Stand},
      {"both going down", FighterType::Vessik, kLeft | kSpecial, 0, F::SpecialAttack2},
      {"both going down", FighterType::Torvik, kLeft | kSpecial, 0, F::SpecialAttack2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + std::to_string(TypeId(c.type)));
    Fresh(c.type);
    Press(c.pressed, c.alsoHeld);
    Frame();
    EXPECT_EQ(State(), c.after);
  }
}

TEST_F(VessikTest, HerThirdSpecialFinishedInTheAirWaitsForTheGround) {
  Fresh(FighterType::Vessik);
  Reach(F::Crouch);
  PressFrame(kDown | kSpecial);
  // Off the ground, with the animation done and 1000 ms gone, the special still holds until the
  // ground is touched.
  ch.m_contact.onGround = 0;
  ch.m_atLastFrame = 1;
  Hold(0);
  Advance(1000);
  Frame();
  EXPECT_EQ(State(), F::SpecialAttack3);
  ch.m_contact.onGround = 1;
  Frame();
  EXPECT_EQ(State(), F::Stand);
}

TEST_F(VessikTest, DodgeEndsAfter250MsWithAThirdOfItsSpeed) {
  Fresh(FighterType::Vessik);
  PressFrame(kRight | kParry);
  ASSERT_EQ(State(), F::Dodge);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 77.0f);
  ch.m_atLastFrame = 1;
  Hold(kParry);
  // At exactly 250 ms the dodge goes on; one more millisecond ends it.
  Advance(250);
  Frame();
  EXPECT_EQ(State(), F::Dodge);
  ch.SetVelocity(30.0f, -6.0f);  // the speed on the last frame
  Advance(1);
  Frame();
  // On leaving the dodge the horizontal speed becomes a third of the last frame's: 30 gives 10.
  EXPECT_EQ(State(), F::Parry);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 10.0f);
  EXPECT_FLOAT_EQ(ch.m_velocity[1], 0.0f);  // on the ground
}

}  // namespace
