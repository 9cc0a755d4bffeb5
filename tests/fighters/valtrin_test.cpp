/*
 * Checks Valtrin against the shared fighter fixture: the frame range each of her states plays, the
 * states she has no handlers for, that no special starts in the air, and her jump and air control
 * compared with other fighters.
 */
#include "fighter_fixture.h"

namespace {

using ValtrinTest = FighterTest;
using F = FighterState;

TEST_F(ValtrinTest, HerSheetHasItsOwnLayout) {
  Fresh(FighterType::Valtrin);
  struct Case {
    FighterState state;
    uint32_t first, last;
  };
  // Ranges are inclusive and may be shared: both up attacks play 4 to 5, and StrongStandAttack and
  // SpecialAttack1 both play 27 to 29.
  const Case cases[] = {
      {F::Stand, 0, 0},
      {F::Walk, 1, 3},
      {F::NormalUpAttack, 4, 5},
      {F::AerialUpAttack, 4, 5},
      {F::Aerial, 6, 6},
      {F::Parry, 7, 7},
      {F::Dodge, 8, 8},
      {F::Dead, 9, 9},
      {F::Frozen, 10, 10},
      {F::NormalStandAttack, 11, 12},
      {F::Taunt, 13, 14},
      {F::AerialForwardAttack, 15, 15},
      {F::CrouchingForwardAttack, 16, 17},
      {F::SpecialAttack2, 18, 19},
      {F::Damaged, 20, 21},
      {F::AerialDownAttack, 22, 22},
      {F::SpecialAttack3, 23, 25},
      {F::Crouch, 26, 26},
      {F::StrongStandAttack, 27, 29},
      {F::SpecialAttack1, 27, 29},
      {F::BestSpecialAttack, 30, 30},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RangeOf(c.state), std::make_pair(c.first, c.last)) << kFighterStateNames[StateId(c.state)];
  }
  // These states are registered with null enter and execute handlers, so she has no such move.
  for (FighterState none : {F::AerialSpecialAttack, F::SpecialAttack4, F::Jump}) {
    EXPECT_EQ(ch.m_machine.m_states[StateId(none)].m_enter, nullptr);
    EXPECT_EQ(ch.m_machine.m_states[StateId(none)].m_execute, nullptr);
  }
  EXPECT_EQ(ch.m_machine.m_name, "Valtrin's State Machine");
}

TEST_F(ValtrinTest, SpecialInTheAirDoesNothing) {
  for (uint32_t keys : {kSpecial, kUp | kSpecial, kLeft | kSpecial, kRight | kSpecial, kDown | kSpecial,
                        kDown | kLeft | kSpecial, kUp | kRight | kSpecial}) {
    SCOPED_TRACE(keys);
    Fresh(FighterType::Valtrin);
    Reach(F::Aerial);
    PressFrame(keys);
    EXPECT_EQ(State(), F::Aerial);
    // Energy unchanged at 100 shows that nothing was spent.
    EXPECT_EQ(ch.m_energy, 100);
  }
}

// Each fighter's jump and pull in the air, and how fast the air lets him move sideways (walk
// speed 30 here).
TEST_F(ValtrinTest, JumpsHighestFallsFasterAndIsNotSlowedInTheAir) {
  struct Case {
    FighterType type;
    float vyFirstFrame, vySecondFrame;
    float airSpeed;
  };
  // Valtrin's vertical speed goes from -159 to -158 between the first two frames, Morrek's from
  // -105.8 to -106.6, and the others keep theirs. Air speed is the walk speed of 30 divided by 1.7
  // or 1.9, for example 30 / 1.7 ≈ 17.65, while Valtrin keeps the full 30.
  const Case cases[] = {
      {FighterType::Kadrel, -110.0f, -110.0f, 30 / 1.7f},
      {FighterType::Commando, -120.0f, -120.0f, 30 / 1.7f},
      {FighterType::ElderTavin, -115.0f, -115.0f, 30 / 1.9f},
      {FighterType::Valtrin, -159.0f, -158.0f, 30.0f},
      {FighterType::Morrek, -105.8f, -106.6f, 30 / 1.9f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    Reach(F::Aerial);  // up stays held: no short hop
    EXPECT_FLOAT_EQ(ch.m_velocity[1], c.vyFirstFrame);
    Frame();
    EXPECT_FLOAT_EQ(ch.m_velocity[1], c.vySecondFrame);
    for (float vx : {100.0f, -100.0f}) {
      // After one frame, any sideways speed, here ±100, becomes the air speed with its sign kept.
      ch.m_velocity[0] = vx;
      Frame();
      EXPECT_NEAR(ch.m_velocity[0], vx > 0 ? c.airSpeed : -c.airSpeed, 1e-4f);
    }
  }
}

}  // namespace
