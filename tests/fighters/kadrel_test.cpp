#include "fighter_fixture.h"

namespace {

using KadrelTest = FighterTest;
using F = FighterState;

TEST_F(KadrelTest, EachStateEntersOnItsFrames) {
  struct Case {
    FighterState state;
    uint32_t first, last;
  };
  const Case cases[] = {
      {F::Stand, 0, 1},
      {F::Walk, 2, 4},
      {F::Aerial, 5, 5},
      {F::Parry, 6, 6},
      {F::Crouch, 7, 7},
      {F::Dodge, 8, 8},
      {F::Taunt, 9, 10},
      {F::Damaged, 11, 12},
      {F::Dead, 13, 13},
      {F::Frozen, 14, 14},
      {F::NormalStandAttack, 15, 16},
      {F::StrongStandAttack, 17, 19},
      {F::NormalUpAttack, 20, 21},
      {F::AerialUpAttack, 22, 23},
      {F::AerialDownAttack, 24, 25},
      {F::AerialForwardAttack, 26, 27},
      {F::CrouchingForwardAttack, 28, 29},
      {F::AerialSpecialAttack, 22, 23},
      {F::SpecialAttack1, 30, 31},
      {F::SpecialAttack2, 32, 33},
      {F::SpecialAttack3, 34, 34},
      {F::BestSpecialAttack, 35, 36},
  };
  for (const Case& c : cases) {
    ch.SetAnimationRange(39, 39);
    StateHandler enter = ch.m_machine.m_states[StateId(c.state)].m_enter;
    ASSERT_NE(enter, nullptr) << kFighterStateNames[StateId(c.state)];
    enter(&slot);
    EXPECT_EQ(ch.m_firstFrame, c.first) << kFighterStateNames[StateId(c.state)];
    EXPECT_EQ(ch.m_lastFrame, c.last) << kFighterStateNames[StateId(c.state)];
  }
  // The stance of Special Attack #4 and the unused Jump state have no handlers.
  for (FighterState none : {F::SpecialAttack4, F::Jump}) {
    EXPECT_EQ(ch.m_machine.m_states[StateId(none)].m_enter, nullptr);
    EXPECT_EQ(ch.m_machine.m_states[StateId(none)].m_execute, nullptr);
  }
  EXPECT_EQ(ch.m_machine.m_name, "Kadrel's State Machine");
}

TEST_F(KadrelTest, DodgeTakesOneDirectionRightFirst) {
  // Right and left both newly pressed: the push is to the right and he faces left.
  slot.m_held = CommandWord(V | kRight | kParry, 0);
  slot.m_pressed = CommandWord(V | kRight | kLeft | kParry, 0);
  Frame();
  ASSERT_EQ(State(), F::Dodge);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 70.0f);
  EXPECT_EQ(ch.m_facing, 1u);
  EXPECT_EQ(ch.m_dodgeStartTime, Now());
}

TEST_F(KadrelTest, FourthSpecialIsAStanceThatNoticesNothing) {
  ch.m_health = 150;
  PressFrame(kUp | kSpecial);
  ASSERT_EQ(State(), F::SpecialAttack4);
  EXPECT_EQ(ch.m_firstFrame, 0u);  // the Stand animation goes on
  EXPECT_EQ(ch.m_lastFrame, 1u);

  ch.m_contact.hit = 1;
  ch.m_contact.damage = 50;
  ch.m_contact.killed = 1;
  ch.m_contact.onGround = 0;
  Hold(0);
  Frame();
  EXPECT_EQ(State(), F::SpecialAttack4);
  EXPECT_EQ(ch.m_health, 150);

  // Left or right leads to Walk once the animation has looped.
  ch.m_contact = CollisionState();
  ch.m_contact.onGround = 1;
  Hold(kLeft);
  Frame();
  EXPECT_EQ(State(), F::SpecialAttack4);
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), F::Walk);

  // Other fighters' tables refuse the row.
  EXPECT_EQ(ch.m_machine.m_guards[StateId(F::Stand)][7], AlwaysAllow);
}

TEST_F(KadrelTest, BestSpecialRushesHoldsItsLastFrame300MsAndEnds) {
  ch.m_health = 100;
  ch.m_energy = 100;
  ch.m_attacks[12].energyCost = 30;
  PressFrame(kAttack | kSpecial);
  ASSERT_EQ(State(), F::BestSpecialAttack);
  EXPECT_EQ(ch.m_energy, 70);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 80.0f);
  EXPECT_FLOAT_EQ(ch.m_forceX, 2.4f);  // the first frame's push

  Hold(0);
  Frame();
  EXPECT_FLOAT_EQ(ch.m_forceX, 2.4f);

  ch.m_atLastFrame = 1;
  Frame();  // the animation finished: he stops on frame 36
  EXPECT_EQ(ch.m_firstFrame, 36u);
  EXPECT_EQ(ch.m_lastFrame, 36u);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 0.0f);
  EXPECT_FLOAT_EQ(ch.m_forceX, 0.0f);
  EXPECT_TRUE(KadrelBestHold().holding);

  Advance(300);
  Frame();
  EXPECT_EQ(State(), F::BestSpecialAttack);
  ch.m_atLastFrame = 1;  // frame 36 shown for its time
  Advance(1);
  Frame();
  EXPECT_EQ(State(), F::Stand);
  EXPECT_FALSE(KadrelBestHold().holding);
}

TEST_F(KadrelTest, BestSpecialFacingLeftRushesLeftAndOffTheGroundEndsInTheAir) {
  ch.m_health = 100;
  ch.m_facing = 1;
  PressFrame(kAttack | kSpecial);
  ASSERT_EQ(State(), F::BestSpecialAttack);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], -80.0f);
  EXPECT_FLOAT_EQ(ch.m_forceX, -2.4f);
  ch.m_contact.onGround = 0;
  Hold(0);
  Frame();
  EXPECT_EQ(State(), F::Aerial);
}

TEST_F(KadrelTest, TwoKadrelsShareTheShortHop) {
  CCharacter other;
  other.SetNumFrames(40);
  other.SetKind(100);
  other.m_speed = 30;
  PlayerSlot otherSlot;
  otherSlot.m_character = &other;
  other.m_machine.BuildForType(100, &otherSlot);

  PressFrame(kUp);
  ASSERT_EQ(State(), F::Aerial);
  ch.m_contact.onGround = 0;
  Hold(0);
  Frame();  // this Kadrel uses the short hop
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -40.0f);

  // The other one, in the air without having entered Aerial since, finds it used.
  otherSlot.m_held = CommandWord(V | kUp, 0);
  otherSlot.m_pressed = CommandWord(V | kUp, 0);
  other.m_contact.onGround = 1;
  other.m_machine.Update(&otherSlot);  // jumps: entering Aerial clears the shared flag
  ASSERT_EQ(other.m_machine.CurrentState(), F::Aerial);
  ch.m_velocity[1] = -100.0f;
  Frame();
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -40.0f);  // cleared by the other's jump, so cut again
}

}  // namespace
