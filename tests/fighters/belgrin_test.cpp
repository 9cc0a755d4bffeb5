#include "fighter_fixture.h"

namespace {

using BelgrinTest = FighterTest;
using F = FighterState;

TEST_F(BelgrinTest, HasNoFourthSpecialAndEndsHisSheetWithHisDeathPose) {
  Fresh(FighterType::Belgrin);
  // No fourth special at all: neither handlers nor guards on its rows.
  EXPECT_EQ(ch.m_machine.m_states[StateId(F::SpecialAttack4)].m_enter, nullptr);
  EXPECT_EQ(ch.m_machine.m_guards[StateId(F::SpecialAttack4)][0], nullptr);
  // His sheet holds 33 frames: the death pose is the last.
  EXPECT_EQ(MoveSetFrameCount(TypeId(FighterType::Belgrin)), 33u);
  EXPECT_EQ(RangeOf(F::Dead), std::make_pair(32u, 32u));
  // Frozen keeps whatever frames he had.
  EXPECT_EQ(RangeOf(F::Frozen), std::make_pair(39u, 39u));
}

TEST_F(BelgrinTest, HeFacesRightWheneverHeEntersParry) {
  struct Case {
    const char* what;
    FighterState from;
  };
  for (const Case& c : {Case{"from Stand", F::Stand}, Case{"from Taunt", F::Taunt}, Case{"from Dodge", F::Dodge}}) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Belgrin);
    if (c.from == F::Taunt) {
      PressFrame(kDown | kParry);
      ch.m_tauntRequest += 3;  // served by the sound pass
      Advance(1001);
    }
    if (c.from == F::Dodge) {
      PressFrame(kRight | kParry);  // dodging right he faces left
      Advance(421);
    }
    ASSERT_EQ(State(), c.from);
    ch.m_facing = 1;
    ch.m_atLastFrame = 1;
    PressFrame(kParry);
    ASSERT_EQ(State(), F::Parry);
    EXPECT_EQ(ch.m_facing, 0u);
  }
}

TEST_F(BelgrinTest, WalksWithAStrongerPushAndHisOwnClamps) {
  struct Case {
    FighterType type;
    float walkPush, walkClamp, airClamp;  // at speed 30
  };
  const Case cases[] = {
      {FighterType::Belgrin, 10.0f, 30 / 1.7f, 20.0f},
      {FighterType::Kadrel, 6.0f, 20.0f, 30 / 1.7f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    PressFrame(kRight);
    ASSERT_EQ(State(), F::Walk);
    EXPECT_FLOAT_EQ(ch.m_forceX, c.walkPush);
    ch.SetVelocity(50.0f, 0.0f);
    Frame();
    EXPECT_FLOAT_EQ(ch.m_velocity[0], c.walkClamp);
    PressFrame(kUp);
    ASSERT_EQ(State(), F::Aerial);
    ch.m_velocity[0] = 50.0f;
    Frame();
    EXPECT_FLOAT_EQ(ch.m_velocity[0], c.airClamp);
  }
}

}  // namespace
