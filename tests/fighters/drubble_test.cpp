/*
 * Checks Drubble's own moves against the shared template, often beside Kadrel or Grisholt as a
 * baseline: entry impulses of his lunge, down attack and hop; the order of his landing-frame
 * checks; his play-dead special that lasts until a key or a hit; an aerial special that ends only
 * on landing; and a dodge that turns him its way and lasts just over 400 ms. Each case starts from
 * Fresh and drives him with PressFrame, Hold, Advance and direct contact flags.
 */
#include "fighter_fixture.h"

namespace {

using DrubbleTest = FighterTest;
using F = FighterState;

TEST_F(DrubbleTest, LungeDownPushAndHopMoveHimOnce) {
  struct Case {
    const char* what;
    FighterState from;
    uint32_t keys;
    uint32_t facing;
    FighterState to;
    float dvx, dvy;      // added to the velocity on entry
    float pushPerFrame;  // the steady x force of each frame
  };
  // Facing 1 flips the sign of every x term: the lunge adds 30 to vx, the down attack adds 10 to
  // vy, and the hop adds 5 to vx and -70 to vy, then pushes 0.4 each frame.
  const Case cases[] = {
      {"lunge facing right", F::Stand, kAttack, 0, F::NormalStandAttack, 30.0f, 0.0f, 0.0f},
      {"lunge facing left", F::Stand, kAttack, 1, F::NormalStandAttack, -30.0f, 0.0f, 0.0f},
      {"aerial down attack", F::Aerial, kDown | kAttack, 0, F::AerialDownAttack, 0.0f, 10.0f, 0.0f},
      {"hop facing right", F::Stand, kRight | kSpecial, 0, F::SpecialAttack2, 5.0f, -70.0f, 0.4f},
      {"hop facing left", F::Stand, kLeft | kSpecial, 1, F::SpecialAttack2, -5.0f, -70.0f, -0.4f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Drubble);
    if (c.from != F::Stand) Reach(c.from);
    ch.m_facing = c.facing;
    // Velocity is captured before the press so only the change made on entry is measured, whatever
    // Reach left behind.
    const float vx = ch.m_velocity[0], vy = ch.m_velocity[1];
    PressFrame(c.keys);
    ASSERT_EQ(State(), c.to);
    EXPECT_FLOAT_EQ(ch.m_velocity[0] - vx, c.dvx);
    EXPECT_FLOAT_EQ(ch.m_velocity[1] - vy, c.dvy);
    for (int frame = 0; frame < 3; ++frame) {
      EXPECT_FLOAT_EQ(ch.m_forceX, c.pushPerFrame);
      Frame();
    }
    EXPECT_EQ(State(), c.to);
    EXPECT_FLOAT_EQ(ch.m_velocity[0] - vx, c.dvx);  // once, on entry
  }
}

TEST_F(DrubbleTest, AHitOnTheLandingFrameOfHisDownAttackKeepsItsLift) {
  struct Case {
    FighterType type;
    float vy;
  };
  // The template zeroes vy after its checks; Drubble's airborne check comes first.
  for (const Case& c : {Case{FighterType::Kadrel, 0.0f}, Case{FighterType::Drubble, -40.0f}}) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    Reach(F::Aerial);
    PressFrame(kDown | kAttack);
    ASSERT_EQ(State(), F::AerialDownAttack);
    ch.m_contact.onGround = 1;
    ch.m_contact.hit = 1;
    ch.m_contact.damage = 10;
    ch.m_contact.impulseX = 12.0f;
    ch.m_contact.impulseY = -40.0f;
    Frame();
    // Both types take the 10 damage, 200 to 190; they differ only in vy, where Kadrel ends at 0
    // and Drubble keeps the -40 impulse.
    EXPECT_EQ(ch.m_health, 190);
    EXPECT_FLOAT_EQ(ch.m_velocity[1], c.vy);
  }
}

TEST_F(DrubbleTest, PlayingDeadLastsUntilAKeyGoesDown) {
  struct Case {
    const char* what;
    uint32_t keys;
    FighterState after;
  };
  // Every key but left brings him back to Stand; left follows his own row into Walk.
  const Case cases[] = {
      {"attack", kAttack, F::Stand}, {"parry", kParry, F::Stand}, {"up", kUp, F::Stand},
      {"down", kDown, F::Stand},     {"special", kSpecial, F::Stand},
      {"left: his row into Walk", kLeft, F::Walk},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Drubble);
    Reach(F::Crouch);
    PressFrame(kDown | kSpecial);
    ASSERT_EQ(State(), F::SpecialAttack3);
    // Before the pose has shown a key does nothing.
    Hold(0);
    Frame();
    PressFrame(kAttack);
    EXPECT_EQ(State(), F::SpecialAttack3);
    // With the pose shown, five 2000 ms waits without a key leave him in the state with his speed
    // zeroed, so time alone never ends it.
    ch.m_atLastFrame = 1;
    ch.SetVelocity(7.0f, 3.0f);
    Hold(0);
    for (int i = 0; i < 5; ++i) {
      Advance(2000);
      Frame();
    }
    EXPECT_EQ(State(), F::SpecialAttack3);
    EXPECT_FLOAT_EQ(ch.m_velocity[0], 0.0f);  // lying still on the ground
    EXPECT_FLOAT_EQ(ch.m_velocity[1], 0.0f);
    PressFrame(c.keys);
    EXPECT_EQ(State(), c.after);
  }
  // A hit ends it.
  Fresh(FighterType::Drubble);
  Reach(F::Crouch);
  PressFrame(kDown | kSpecial);
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 10;
  Frame();
  EXPECT_EQ(State(), F::Damaged);
}

TEST_F(DrubbleTest, AerialSpecialLastsUntilHeLandsHoweverLongTheFall) {
  Fresh(FighterType::Drubble);
  Reach(F::Aerial);
  PressFrame(kSpecial);
  ASSERT_EQ(State(), F::AerialSpecialAttack);
  Hold(0);
  // Fifty 100 ms frames with the animation flag alternating show that neither elapsed time nor a
  // finished animation ends the move.
  for (int i = 0; i < 50; ++i) {
    ch.m_atLastFrame = i % 2;
    Advance(100);
    Frame();
  }
  EXPECT_EQ(State(), F::AerialSpecialAttack);
  ch.m_atLastFrame = 0;  // landing ends it whatever the animation
  ch.m_contact.onGround = 1;
  Frame();
  EXPECT_EQ(State(), F::Stand);
}

TEST_F(DrubbleTest, HeFacesTheWayHeDodgesAndDodges400Ms) {
  struct Case {
    FighterType type;
    uint32_t keys;
    float vx;
    uint32_t facing;
  };
  // Drubble faces the way he dodges at 69; Kadrel dodging right ends facing left at 70, and
  // Grisholt dodging left ends facing right.
  const Case cases[] = {
      {FighterType::Drubble, kRight | kParry, 69.0f, 0},
      {FighterType::Drubble, kLeft | kParry, -69.0f, 1},
      {FighterType::Kadrel, kRight | kParry, 70.0f, 1},
      {FighterType::Grisholt, kLeft | kParry, -69.0f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(TypeId(c.type)) + " " + std::to_string(c.keys));
    Fresh(c.type);
    // Facing starts opposite to the expected value, so each case shows a real turn.
    ch.m_facing = 1 - c.facing;
    PressFrame(c.keys);
    ASSERT_EQ(State(), F::Dodge);
    EXPECT_FLOAT_EQ(ch.m_velocity[0], c.vx);
    EXPECT_EQ(ch.m_facing, c.facing);
  }
  // Drubble's dodge ends once over 400 ms have passed.
  Fresh(FighterType::Drubble);
  PressFrame(kRight | kParry);
  ch.m_atLastFrame = 1;
  Hold(kParry);
  // At exactly 400 ms he is still dodging; one more millisecond ends it, and the held parry key
  // takes him into Parry.
  Advance(400);
  Frame();
  EXPECT_EQ(State(), F::Dodge);
  Advance(1);
  Frame();
  EXPECT_EQ(State(), F::Parry);
}

}  // namespace
