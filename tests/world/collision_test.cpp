/*
 * Tests how fighters and sprites collide and move: box overlap; damage and knockback from the
 * attacker's state and stats; projectile and food contact; pushing bodies out of solid boxes; Out
 * boxes; gravity, friction and bounce; and the per-frame passes that run these over a level and
 * its player slots. Each result lands in the sprite's m_contact record, which the tests reset
 * between calls. Damage, gravity and hit-all effects are read from a shared MatchEffects and
 * compared against a clock the fixture fixes, so every timed case gives the same result.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "fighters/fighter_state_machine.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/collision.h"
#include "world/level.h"
#include "world/physics.h"
#include "world/player_slot.h"

namespace {

// Windows are timed from their start stamp against this clock: a doubleDamageStart of kNow - 3499
// is still open.
constexpr uint32_t kNow = 1000000;  // far from the effect stamps at 0

// The box edges are offsets from the sprite's position, in the order SetCollisionBox takes them.
struct Box {
  int32_t top, bottom, left, right;
  BoxKind kind;
};

// One frame of the given boxes, 64 x 64 cell, at (x, y).
void Shape(CSprite& sprite, float x, float y, std::vector<Box> boxes) {
  sprite.SetNumFrames(1);
  sprite.SetCellSize(64, 64);
  sprite.AllocCollisionBoxes(static_cast<uint32_t>(boxes.size()));
  for (uint32_t i = 0; i < boxes.size(); ++i) {
    const Box& b = boxes[i];
    sprite.SetCollisionBox(0, i, b.top, b.bottom, b.left, b.right, b.kind);
  }
  sprite.SetPosition(x, y, 0.0f);
}

// Writes the machine's current state directly, without any transition, so a test can put a fighter
// in any state.
void SetState(CCharacter& ch, FighterState state) { ch.m_machine.m_current = StateId(state); }

class CollisionTest : public ::testing::Test {
 protected:
  // Both fighters share the fixture's effects and start standing with mass 1, strength 10 and
  // defence 0; player indexes 0 and 1 are what m_contact.attacker reports.
  void SetUp() override {
    platform::SetClockForTest(kNow);
    for (CCharacter* ch : {&a, &b}) {
      ch->m_matchEffects = &effects;
      ch->m_mass = 1.0f;
      ch->m_strength = 10;
      ch->m_defense = 0;
    }
    a.m_playerIndex = 0;
    b.m_playerIndex = 1;
    SetState(a, FighterState::Stand);
    SetState(b, FighterState::Stand);
  }
  void TearDown() override {
    platform::ReleaseClockForTest();
  }
  // B's strike lands on A.
  void Strike(FighterState attackerState) {
    // The attacker's state alone chooses the attack; ComputeDamage(victim, attacker) fills a's
    // contact and marks b as attacking.
    SetState(b, attackerState);
    ComputeDamage(a, b);
  }

  MatchEffects effects{0, 0, 0};  // both windows long closed on the test's clock
  CCharacter a, b;
};

}  // namespace

TEST(Boxes, EdgesThatOnlyTouchDoNotOverlapInEitherOrder) {
  const CollisionBox left{0, 10, 0, 10, BoxKind::Body};
  const CollisionBox right{0, 10, 10, 20, BoxKind::Body};
  const Vec3 at{5.5f, 3.0f, 0.0f};
  // At the same position, left's right edge and right's left edge are both 10: touching edges do
  // not overlap, in either order.
  EXPECT_FALSE(RectsOverlap(left, right, at, at));
  EXPECT_FALSE(RectsOverlap(right, left, at, at));
  const Vec3 nudged{4.5f, 3.0f, 0.0f};
  // With one box moved back by 1, they overlap by one pixel.
  EXPECT_TRUE(RectsOverlap(left, right, at, nudged));
  EXPECT_TRUE(RectsOverlap(right, left, nudged, at));
}

TEST(Boxes, TablesHoldSixDecimalsAndAnglesWrap) {
  // The tables are indexed by whole degrees and hold values rounded to six decimals.
  EXPECT_FLOAT_EQ(g_sinTable[1], 0.017452f);
  EXPECT_FLOAT_EQ(g_cosTable[90], 0.0f);
  EXPECT_FLOAT_EQ(g_sinTable[90], 1.0f);
  // AngleIndex wraps any whole angle into 0..359: 450 gives 90 and -90 gives 270.
  EXPECT_EQ(AngleIndex(450), 90u);
  EXPECT_EQ(AngleIndex(-90), 270u);
  EXPECT_EQ(AngleIndex(359), 359u);
}

// Worked examples: a normal stand attack deals strength minus defence, raised to at least 5, so 20
// - 25 gives 5. A strong stand attack scales the strength by 1.3 in float and cuts it to a whole
// number before subtracting: 100 gives 129, less 20 is 109, and 10 gives 12. The extreme stats
// must saturate and never wrap.
TEST_F(CollisionTest, NormalAttackDamageByStateWithTheMinimum) {
  struct Case {
    FighterState state;
    int32_t strength, defense;
    uint32_t damage;
  } cases[] = {
      {FighterState::NormalStandAttack, 20, 25, 5},       {FighterState::StrongStandAttack, 10, 0, 12},
      {FighterState::NormalUpAttack, 10, 0, 10},          {FighterState::AerialUpAttack, 10, 0, 8},
      {FighterState::AerialDownAttack, 10, 0, 12},        {FighterState::AerialForwardAttack, 10, 3, 7},
      {FighterState::CrouchingForwardAttack, 10, 0, 8},   {FighterState::StrongStandAttack, 100, 20, 109},
      // Stats no loaded fighter has still give a defined blow: no sum wraps, no float becomes an
      // integer it cannot be (a strength times 1.3 past the integers is the indefinite integer).
      {FighterState::NormalStandAttack, INT32_MAX, INT32_MIN, INT32_MAX},
      {FighterState::StrongStandAttack, INT32_MAX, INT32_MIN, 5},
      {FighterState::StrongStandAttack, INT32_MAX, 0, 5},
  };
  for (const Case& c : cases) {
    // Both contacts are reset because ComputeDamage leaves its marks there.
    a.m_contact.Reset();
    b.m_contact.Reset();
    b.m_strength = c.strength;
    a.m_defense = c.defense;
    Strike(c.state);
    SCOPED_TRACE(StateId(c.state));
    EXPECT_EQ(a.m_contact.damage, c.damage);
    EXPECT_EQ(a.m_contact.hit, 1);
    EXPECT_EQ(a.m_contact.attacker, 1);
    EXPECT_EQ(a.m_contact.specialHit, 0);
    EXPECT_EQ(b.m_contact.attacking, 1);
  }
}

// Special attacks deal the raw damage of one attack entry and ignore strength and defence:
// SpecialAttack1 reads entry 8 (30, not entry 7's 99) and sets specialHit. The aerial special
// reads entry 11, whose angle of 90 and knockback of 20 give an impulse straight up, y -20.
TEST_F(CollisionTest, SpecialAttacksDealTheirEntryAndTheAerialSpecialUsesEntryEleven) {
  b.m_attacks[8] = {2, 0, 0.0f, 30, 0};
  b.m_attacks[7] = {2, 0, 0.0f, 99, 0};
  b.m_attacks[11] = {2, 90, 20.0f, 17, 0};
  b.m_strength = 200;  // strength and defense play no part
  a.m_defense = 50;
  Strike(FighterState::SpecialAttack1);
  EXPECT_EQ(a.m_contact.damage, 30u);
  EXPECT_EQ(a.m_contact.specialHit, 1);

  a.m_contact.Reset();
  Strike(FighterState::AerialSpecialAttack);
  EXPECT_EQ(a.m_contact.damage, 17u);
  EXPECT_NEAR(a.m_contact.impulseX, 0.0f, 1e-4);
  EXPECT_FLOAT_EQ(a.m_contact.impulseY, -20.0f);
}

// The window is open while fewer than 3500 ms have passed since its start. Doubling comes after
// the minimum: strength 3 deals 3, which is raised to 5 and then doubled to 10.
TEST_F(CollisionTest, DamageDoublesInTheWindowAfterTheMinimum) {
  effects.doubleDamageStart = kNow - 3499;
  b.m_attacks[8].rawDamage = 30;
  Strike(FighterState::SpecialAttack1);
  EXPECT_EQ(a.m_contact.damage, 60u);

  a.m_contact.Reset();
  b.m_strength = 3;
  Strike(FighterState::NormalStandAttack);
  EXPECT_EQ(a.m_contact.damage, 10u);

  effects.doubleDamageStart = kNow - 3500;  // the window has closed
  a.m_contact.Reset();
  Strike(FighterState::NormalStandAttack);
  EXPECT_EQ(a.m_contact.damage, 5u);
}

TEST_F(CollisionTest, AnAttackerOutsideTheAttackStatesDoesNothing) {
  // Walk is not an attack state, so no hit is recorded and b is not marked as attacking.
  Strike(FighterState::Walk);
  EXPECT_EQ(a.m_contact.hit, 0);
  EXPECT_EQ(a.m_contact.damage, 0u);
  EXPECT_EQ(b.m_contact.attacking, 0);
}

// Worked example: the impulse is the attacker's mass times strength / (defence + 1) in whole
// numbers times knockBack: 2 × (20 / 5 = 4) × 1.5 = 12. With defence 6, 20 / 7 is 2, giving 6,
// negated when b faces 1. An angle of 450 wraps to 90 and gives (0, -6).
TEST_F(CollisionTest, StrikeKnockbackDividesWholeNumbersAndFollowsTheFacing) {
  b.m_mass = 2.0f;
  b.m_strength = 20;
  a.m_defense = 4;  // 20 / 5 = 4
  b.m_attacks[0] = {0, 0, 1.5f, 0, 0};
  Strike(FighterState::NormalStandAttack);
  EXPECT_FLOAT_EQ(a.m_contact.impulseX, 2.0f * 4 * 1.5f);
  EXPECT_FLOAT_EQ(a.m_contact.impulseY, 0.0f);

  a.m_defense = 6;  // 20 / 7 = 2 in whole numbers
  b.m_facing = 1;
  Strike(FighterState::NormalStandAttack);
  EXPECT_FLOAT_EQ(a.m_contact.impulseX, -2.0f * 2 * 1.5f);

  b.m_attacks[0].angle = 90 + 360;  // wraps to straight up
  Strike(FighterState::NormalStandAttack);
  EXPECT_NEAR(a.m_contact.impulseX, 0.0f, 1e-4);
  EXPECT_FLOAT_EQ(a.m_contact.impulseY, -6.0f);
}

// Attack type 1 gives a fixed impulse of 42 whatever the masses, and it sets the victim's
// m_soundFlagA.
TEST_F(CollisionTest, SlashKnocksBackFortyTwoWhateverTheMassesAndSoundsTheVictim) {
  b.m_mass = 0.001f;
  a.m_mass = 500.0f;
  b.m_attacks[1] = {1, 0, 0.0f, 0, 0};
  Strike(FighterState::StrongStandAttack);
  EXPECT_FLOAT_EQ(a.m_contact.impulseX, 42.0f);
  EXPECT_EQ(a.m_soundFlagA, 1);
}

// A defence of -1 makes the divisor defence + 1 zero, and a victim mass of 0 is the other zero
// divisor; in both cases the hit still counts, but no impulse is given.
TEST_F(CollisionTest, AStrikeThatWouldDivideByZeroKnocksNothingBack) {
  b.m_attacks[0] = {0, 30, 2.0f, 0, 0};
  for (auto setup : {+[](CCharacter& v) { v.m_defense = -1; }, +[](CCharacter& v) { v.m_mass = 0.0f; }}) {
    a.m_defense = 0;
    a.m_mass = 1.0f;
    setup(a);
    a.m_contact.Reset();
    Strike(FighterState::NormalStandAttack);
    EXPECT_EQ(a.m_contact.hit, 1);
    EXPECT_EQ(a.m_contact.impulseX, 0.0f);
    EXPECT_EQ(a.m_contact.impulseY, 0.0f);
  }
}

TEST_F(CollisionTest, FightersHitEachOtherInOneFrameUnlessAlreadyHit) {
  // Each one's fist reaches into the other's body.
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}, {10, 20, 40, 60, BoxKind::Attack}});
  Shape(b, 145, 100, {{0, 64, 10, 40, BoxKind::Body}, {10, 20, -10, 10, BoxKind::Attack}});
  SetState(a, FighterState::NormalStandAttack);
  SetState(b, FighterState::NormalStandAttack);
  ResolveCharacterAttacks(a, b);
  EXPECT_EQ(a.m_contact.hit, 1);
  EXPECT_EQ(b.m_contact.hit, 1);

  a.m_contact.Reset();
  b.m_contact.Reset();
  // A victim already marked hit keeps its contact as it was, damage 666, while it still lands its
  // own blow on b.
  a.m_contact.hit = 1;  // already hit this frame, by an Out box say
  a.m_contact.damage = 666;
  ResolveCharacterAttacks(a, b);
  EXPECT_EQ(a.m_contact.damage, 666u);
  EXPECT_EQ(b.m_contact.hit, 1);
}

// Worked example: the push comes from the box offsets, b's left 10 minus a's right 40, times 0.06,
// which is -1.8. With the left fighter passed first, it gets 1.2 times that, -2.16, and the other
// gets +1.8.
TEST_F(CollisionTest, BodiesPushApartTheLeftOneHarder) {
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}});
  Shape(b, 120, 100, {{0, 64, 10, 40, BoxKind::Body}});
  ResolveCharacterAttacks(a, b);
  const double v = (10 - 40) * 0.06;  // B's left against A's right
  EXPECT_FLOAT_EQ(a.m_pushX, static_cast<float>(v * 1.2));
  EXPECT_FLOAT_EQ(b.m_pushX, static_cast<float>(-v));

  // Visited from the other side, B is on the right: B gets v, A gets -v.
  ResolveCharacterAttacks(b, a);
  EXPECT_FLOAT_EQ(b.m_pushX, static_cast<float>(-(10 - 40) * 0.06));
  EXPECT_FLOAT_EQ(a.m_pushX, static_cast<float>((10 - 40) * 0.06));

  a.m_pushX = b.m_pushX = 0.0f;
  // A dodging fighter is not pushed.
  SetState(b, FighterState::Dodge);
  ResolveCharacterAttacks(a, b);
  EXPECT_EQ(a.m_pushX, 0.0f);
}

// CollideCharacters passes over any character with m_expired set, so b takes no hit until the flag
// is cleared.
TEST_F(CollisionTest, CollideCharactersSkipsExpiredFighters) {
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}, {10, 20, 40, 60, BoxKind::Attack}});
  Shape(b, 145, 100, {{0, 64, 10, 40, BoxKind::Body}});
  SetState(a, FighterState::NormalStandAttack);
  PlayerSlot slots[2];
  slots[0].m_character = &a;
  slots[1].m_character = &b;
  b.m_expired = 1;
  CollideCharacters(slots, 2);
  EXPECT_EQ(b.m_contact.hit, 0);
  b.m_expired = 0;
  CollideCharacters(slots, 2);
  EXPECT_EQ(b.m_contact.hit, 1);
}

// Worked example: the shot's box (120..128) lies inside a's body (110..140). The impulse is the
// unit direction of flight, (3, 4) / 5, times knockback 10, giving (6, 8). The damage is the
// shot's own, the hit is marked projectile and special, and attacker is the owner's player index
// 1.
TEST_F(CollisionTest, ProjectileHitsPushAlongItsFlightAndCreditTheOwner) {
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}});
  CSprite shot;
  Shape(shot, 120, 110, {{0, 8, 0, 8, BoxKind::Attack}});
  shot.m_damage = 25;
  shot.m_knockback = 10.0f;
  shot.SetVelocity(3.0f, 4.0f);
  shot.m_owner = static_cast<CSprite*>(&b);
  EXPECT_TRUE(ProjectileHitTest(a, shot, true));
  EXPECT_EQ(a.m_contact.damage, 25u);
  EXPECT_EQ(a.m_contact.projectileHit, 1);
  EXPECT_EQ(a.m_contact.specialHit, 1);
  EXPECT_FLOAT_EQ(a.m_contact.impulseX, 6.0f);
  EXPECT_FLOAT_EQ(a.m_contact.impulseY, 8.0f);
  EXPECT_EQ(a.m_contact.attacker, 1);

  // At rest it has no direction: it hurts without pushing.
  a.m_contact.Reset();
  // A shot at rest has no direction, so it gives no impulse.
  shot.SetVelocity(0.0f, 0.0f);
  EXPECT_TRUE(ProjectileHitTest(a, shot, true));
  EXPECT_EQ(a.m_contact.impulseX, 0.0f);
  EXPECT_EQ(a.m_contact.impulseY, 0.0f);

  // Its own launcher is passed over when asked.
  shot.m_owner = static_cast<CSprite*>(&a);
  a.m_contact.Reset();
  EXPECT_FALSE(ProjectileHitTest(a, shot, true));
  EXPECT_EQ(a.m_contact.hit, 0);
}

// A Solid box on a projectile reports contact without a hit or damage, even with m_damage set.
TEST_F(CollisionTest, ASolidProjectileStopsWithoutHurting) {
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}});
  CSprite rock;
  Shape(rock, 120, 110, {{0, 8, 0, 8, BoxKind::Solid}});
  rock.m_damage = 25;
  EXPECT_TRUE(ProjectileHitTest(a, rock, false));
  EXPECT_EQ(a.m_contact.hit, 0);
  EXPECT_EQ(a.m_contact.damage, 0u);
}

// Each food item eaten is expired and its lifetime zeroed; touchedFood stays 1, and foodKind keeps
// the last kind eaten, 205.
TEST_F(CollisionTest, TwoFoodItemsTouchedInOneFrameAreBothEaten) {
  Shape(a, 100, 100, {{0, 64, 10, 40, BoxKind::Body}});
  CSprite apple, bread;
  Shape(apple, 110, 140, {{0, 16, 0, 16, BoxKind::Food}});
  Shape(bread, 120, 140, {{0, 16, 0, 16, BoxKind::Food}});
  apple.SetKind(201);
  bread.SetKind(205);
  apple.m_lifetime = bread.m_lifetime = 5000;
  EXPECT_TRUE(TestFoodPickup(a, apple));
  EXPECT_TRUE(TestFoodPickup(a, bread));
  EXPECT_EQ(a.m_contact.touchedFood, 1);
  EXPECT_EQ(a.m_contact.foodKind, 205);
  EXPECT_EQ(apple.m_expired, 1);
  EXPECT_EQ(bread.m_lifetime, 0);

  // A food box that does not reach the body is left alone and returns false.
  CSprite far;
  Shape(far, 400, 140, {{0, 16, 0, 16, BoxKind::Food}});
  EXPECT_FALSE(TestFoodPickup(a, far));
  EXPECT_EQ(far.m_expired, 0);
}

// Worked example: the feet at 240 + 64 = 304 sink into a top at 300. The body is set to 237, so
// its bottom at 301 stays one pixel inside the platform, and the next frame finds the ground
// again.
TEST_F(CollisionTest, LandingOnAPlatformLeavesOnePixelInside) {
  CSprite platform;
  Shape(platform, 0, 300, {{0, 40, 0, 800, BoxKind::Solid}});
  Shape(a, 100, 240, {{0, 64, 10, 40, BoxKind::Body}});
  a.SetVelocity(0.0f, 5.0f);
  EXPECT_TRUE(ResolveSolidContact(a, platform));
  EXPECT_FLOAT_EQ(a.m_pos.y, 237.0f);
  EXPECT_EQ(a.m_contact.onGround, 1);
  EXPECT_EQ(a.m_contact.blocked, 0);
  // Standing there is found again next frame, and is no wall.
  a.m_contact.Reset();
  // Moving sideways with the same overlap is still ground, not a wall, and x is not moved.
  a.SetVelocity(3.0f, 1.0f);
  EXPECT_TRUE(ResolveSolidContact(a, platform));
  EXPECT_EQ(a.m_contact.onGround, 1);
  EXPECT_EQ(a.m_contact.blocked, 0);
  EXPECT_FLOAT_EQ(a.m_pos.x, 100.0f);
}

// Worked example: the wall spans x 500..550. A body at 465 whose right edge reaches 505 is set
// back to 459, leaving its right edge at 499. From the other side it stops at 551, one pixel clear
// of 550.
TEST_F(CollisionTest, WallsStopASpriteOnePixelShortFromEitherSide) {
  CSprite wall;
  Shape(wall, 500, 0, {{0, 600, 0, 50, BoxKind::Solid}});
  Shape(a, 465, 100, {{0, 64, 0, 40, BoxKind::Body}});
  a.SetVelocity(4.0f, 0.0f);
  EXPECT_TRUE(ResolveSolidContact(a, wall));
  EXPECT_FLOAT_EQ(a.m_pos.x, 459.0f);
  EXPECT_EQ(a.m_contact.blocked, 1);

  a.m_contact.Reset();
  a.SetPosition(545.0f, 100.0f, 0.0f);
  a.SetVelocity(-4.0f, 0.0f);
  EXPECT_TRUE(ResolveSolidContact(a, wall));
  EXPECT_FLOAT_EQ(a.m_pos.x, 551.0f);

  // Touching at rest still counts as contact, without a correction.
  a.m_contact.Reset();
  // Overlapping at rest still counts as contact, but the body is not moved or marked blocked.
  a.SetPosition(470.0f, 100.0f, 0.0f);
  a.SetVelocity(0.0f, 0.0f);
  EXPECT_TRUE(ResolveSolidContact(a, wall));
  EXPECT_FLOAT_EQ(a.m_pos.x, 470.0f);
  EXPECT_EQ(a.m_contact.blocked, 0);
}

// A standing or crouching fighter, friction-stopped (vx 0) with gravity's pull on (vy > 0), whose
// new pose reaches into a solid beside it: it is not taken up onto that solid unless the way up is
// the shorter one. A crouch lies wholly below the step's top and goes out sideways too, unless the
// step's top or bottom is nearer. A fall onto the top still lands.
TEST_F(CollisionTest, AStillBodyReachingIntoAStepBesideItGoesOutTheShorterWay) {
  CSprite step;  // 64 px high, x 200 to 300, top at 236, on a floor at 300
  Shape(step, 200, 236, {{0, 64, 0, 100, BoxKind::Solid}});
  // The body's height in each pose; its box spans x offsets 10..50.
  constexpr float kStanding = 124, kCrouching = 50;
  struct Case {
    const char* what;
    float height, x, bottom, fallen;  // the body's height, position x and bottom edge; its move down
    float endX, endBottom;
    uint8_t blocked, onGround;
  };
  const Case cases[] = {
      {"left side, 5 px in", kStanding, 155, 301, 0.5f, 149, 301, 1, 0},
      {"right side, 6 px in", kStanding, 284, 301, 0.5f, 291, 301, 1, 0},
      {"falls onto the top at its end", kStanding, 155, 240, 10, 155, 237, 0, 1},
      {"feet 3 px into the top it stands on", kStanding, 250, 239, 0.5f, 250, 237, 0, 1},
      {"crouched, left side, 2 px in", kCrouching, 152, 301, 0.5f, 149, 301, 1, 0},
      {"crouched, right side, 12 px in", kCrouching, 278, 301, 0.5f, 291, 301, 1, 0},
      {"crouched, still, 12 px in", kCrouching, 278, 301, 0, 291, 301, 1, 0},
      {"crouched in the middle: the top is nearer than a side", kCrouching, 230, 301, 0.5f, 230, 301, 0, 0},
      {"head 3 px into the step's bottom: nearer than its side", kCrouching, 155, 347, 0.5f, 155, 347, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The body's y is its bottom minus its height, so each case can state where the feet are.
    Shape(a, c.x, c.bottom - c.height, {{0, static_cast<int32_t>(c.height), 10, 50, BoxKind::Body}});
    a.m_contact.Reset();
    // A vertical velocity with no horizontal one stands for a friction-stopped body under gravity;
    // m_lastMove holds its last step, and a fall of 10 is what lets the third case land on the
    // top.
    a.SetVelocity(0.0f, 4.84f);
    a.m_lastMove[0] = 0.0f;
    a.m_lastMove[1] = c.fallen;
    EXPECT_TRUE(ResolveSolidContact(a, step));
    // Worked example: on the left side the body at x 155 spans 165..205, 5 pixels into the step at
    // 200, and it is moved to 149, with its right edge at 199. On the right side, at 284 it spans
    // 294..334 and is moved to 291, with its left edge at 301.
    EXPECT_FLOAT_EQ(a.m_pos.x, c.endX);
    EXPECT_FLOAT_EQ(a.m_pos.y + c.height, c.endBottom);
    EXPECT_EQ(a.m_contact.blocked, c.blocked);
    EXPECT_EQ(a.m_contact.onGround, c.onGround);
  }
}

// The platform spans 300..320; a head rising into it from 310 is placed at 320, just under it, and
// onGround is set here too.
TEST_F(CollisionTest, AHeadStrikingAPlatformFromBelowStopsUnderIt) {
  CSprite platform;
  Shape(platform, 0, 300, {{0, 20, 0, 800, BoxKind::Solid}});
  Shape(a, 100, 310, {{0, 64, 10, 40, BoxKind::Body}});
  a.SetVelocity(0.0f, -5.0f);
  EXPECT_TRUE(ResolveSolidContact(a, platform));
  EXPECT_FLOAT_EQ(a.m_pos.y, 320.0f);
  EXPECT_EQ(a.m_contact.onGround, 1);
}

// An Out box does not push the body out: it returns false and marks the fighter killed and hit,
// with damage 666.
TEST_F(CollisionTest, OutBoxesKillWith666AndTheMatchWideHitAddsToIt) {
  CSprite pit;
  Shape(pit, 0, 500, {{0, 100, 0, 800, BoxKind::Out}});
  Shape(a, 100, 450, {{0, 64, 10, 40, BoxKind::Body}});
  EXPECT_FALSE(ResolveSolidContact(a, pit));
  EXPECT_EQ(a.m_contact.killed, 1);
  EXPECT_EQ(a.m_contact.hit, 1);
  EXPECT_EQ(a.m_contact.damage, 666u);

  // The pass: the Out box, then the pending hit; the damage window does not double the 666.
  CLevel level;
  level.m_objects.push_back(pit);
  a.m_contact.Reset();
  effects.doubleDamageStart = kNow - 10;
  effects.hitAllPending = 1;
  PlayerSlot slots[2];
  slots[0].m_character = &a;
  slots[1].m_character = &b;
  CPhysics physics;
  physics.m_effects = &effects;
  // The pass applies the Out box, then the pending match-wide hit of 120 to each fighter, and then
  // clears it. The 666 is not doubled, even though the double-damage window is open.
  DoCollisionPass(physics, level, slots, 2);
  EXPECT_EQ(a.m_contact.damage, 666u + 120u);
  EXPECT_EQ(b.m_contact.hit, 1);
  EXPECT_EQ(b.m_contact.damage, 120u);
  EXPECT_EQ(effects.hitAllPending, 0);
}

TEST_F(CollisionTest, SolidBoxKindAndSurfaceFriction) {
  CSprite ground;
  Shape(ground, 0, 300, {{0, 10, 0, 100, BoxKind::Body}, {0, 40, 0, 800, BoxKind::Solid}});
  ground.m_friction = 0.7f;
  const CollisionBox probe{0, 10, 0, 10, BoxKind::Body};
  // The probe at y 295 touches both the Body box and the Solid box, and Solid is reported; away
  // from the ground it reports Empty.
  EXPECT_EQ(GetSolidBoxKind({50, 295, 0}, probe, ground), BoxKind::Solid);
  EXPECT_EQ(GetSolidBoxKind({50, 200, 0}, probe, ground), BoxKind::Empty);

  Shape(a, 100, 237, {{0, 64, 10, 40, BoxKind::Body}});
  // A body standing on the ground gets its friction, 0.7; far above any surface it gets -1.
  EXPECT_FLOAT_EQ(GetSurfaceFriction(a, ground), 0.7f);
  a.SetPosition(100, 100, 0);
  EXPECT_FLOAT_EQ(GetSurfaceFriction(a, ground), -1.0f);
}

TEST_F(CollisionTest, GravityGrowsWithTheStepAndDoublesInTheWindow) {
  CPhysics physics;
  physics.m_effects = &effects;
  physics.SetGravity(0.0f, 55.0f * 0.55f);
  CSprite s;
  // Worked example: 10 ms with a gravity of 30.25 adds 3.025 to the vertical velocity, and a step
  // of 0 adds nothing. With the heavy-gravity window open, the next 10 ms add twice as much, 6.05,
  // and x is left alone.
  physics.ApplyGravity(s, 10);
  EXPECT_NEAR(s.m_velocity[1], 3.025f, 1e-5);
  physics.ApplyGravity(s, 0);  // the countdown's frames
  EXPECT_NEAR(s.m_velocity[1], 3.025f, 1e-5);
  effects.heavyGravityStart = kNow - 100;
  physics.ApplyGravity(s, 10);
  EXPECT_NEAR(s.m_velocity[1], 3.025f + 6.05f, 1e-5);
  EXPECT_EQ(s.m_velocity[0], 0.0f);
}

TEST_F(CollisionTest, FrictionBrakesToAStopAndNeverTurnsABodyRound) {
  CPhysics physics;
  struct Case {
    float vx, k;
    uint32_t dt;
    float after;
  } cases[] = {{3.0f, 1.0f, 20, 0.0f},        {0.2f, 1.0f, 20, 0.0f},      {-0.25f, 1.0f, 20, 0.0f},
               {-2.0f, 0.5f, 10, -1.0f},      {10.0f, 0.75f, 10, 8.5f},    {-1.8f, 0.8f, 1000, 0.0f},
               {-300.0f, 0.8f, 1000, -140.0f}, {160.0f, 0.8f, 1000, 0.0f}};
  // The cases fit a loss of k × dt × 0.2 per call, stopped at 0. For example, 10 at k 0.75 for 10
  // ms loses 1.5 and ends at 8.5, while 160 at k 0.8 for 1000 ms loses 160 and ends at 0.
  for (const Case& c : cases) {
    CSprite s;
    s.SetVelocity(c.vx, 7.0f);
    physics.ApplyFriction(s, c.k, c.dt);
    EXPECT_FLOAT_EQ(s.m_velocity[0], c.after) << c.vx << " in " << c.dt << " ms";
    EXPECT_EQ(s.m_velocity[1], 7.0f);
  }
  // Pushed either way or standing, at any frame length: the speed only ever shrinks towards 0.
  for (const uint32_t dt : {1u, 16u, 33u, 100u, 250u, 500u, 1000u}) {
    for (const float push : {-900.0f, -45.0f, -1.8f, -0.3f, 0.0f, 0.3f, 1.8f, 45.0f, 900.0f}) {
      for (const float k : {0.1f, 0.5f, 1.0f}) {
        CSprite s;
        s.SetVelocity(push, 0.0f);
        for (int frame = 0; frame < 8; ++frame) {
          const float before = s.m_velocity[0];
          physics.ApplyFriction(s, k, dt);
          const float after = s.m_velocity[0];
          ASSERT_TRUE(before >= 0.0f ? after >= 0.0f && after <= before : after <= 0.0f && after >= before)
              << push << " at k " << k << ", " << dt << " ms: " << before << " became " << after;
        }
      }
    }
  }
}

TEST_F(CollisionTest, BounceReversesOnTheGroundElseOnAWall) {
  CPhysics physics;
  CSprite s;
  s.SetVelocity(5.0f, 10.0f);
  // Without ground or wall contact, Bounce changes nothing.
  physics.Bounce(s);
  EXPECT_EQ(s.m_bounced, 0);
  s.m_contact.blocked = 1;
  // A wall reverses x at 0.8 of its speed: 5 becomes -4.
  physics.Bounce(s);
  EXPECT_FLOAT_EQ(s.m_velocity[0], -4.0f);
  s.m_contact.onGround = 1;
  // Ground reverses y at 0.8 of its speed (10 becomes -8) and leaves x alone, although blocked is
  // still set; this bounce also sets m_bounced.
  physics.Bounce(s);
  EXPECT_FLOAT_EQ(s.m_velocity[1], -8.0f);
  EXPECT_FLOAT_EQ(s.m_velocity[0], -4.0f);
  EXPECT_EQ(s.m_bounced, 1);
}

TEST_F(CollisionTest, ThePhysicsPassAveragesFrictionOfTheSurfacesUnderfoot) {
  CLevel level;
  CSprite left, right;
  Shape(left, 0, 300, {{0, 40, 0, 120, BoxKind::Solid}});
  Shape(right, 120, 300, {{0, 40, 0, 400, BoxKind::Solid}});
  left.m_friction = 1.0f;
  right.m_friction = 0.5f;
  level.m_objects.push_back(left);
  level.m_objects.push_back(right);
  CSprite food;
  Shape(food, 10, 10, {{0, 16, 0, 16, BoxKind::Food}});
  level.m_foodItems.push_back(food);

  Shape(a, 100, 237, {{0, 64, 10, 40, BoxKind::Body}});  // across both
  Shape(b, 100, 100, {{0, 64, 10, 40, BoxKind::Body}});  // over nothing
  a.SetVelocity(10.0f, 0.0f);
  b.SetVelocity(10.0f, 0.0f);
  PlayerSlot slots[2];
  slots[0].m_character = &a;
  slots[1].m_character = &b;
  CPhysics physics;
  physics.SetGravity(0.0f, 30.25f);
  // Worked example: a stands across both surfaces, whose frictions 1.0 and 0.5 average to 0.75,
  // and 10 ms at 0.75 takes 1.5 off, leaving 8.5. b is over nothing and keeps 10. Gravity adds
  // 3.025 to both a and the food item.
  ApplyPhysicsPass(physics, level, slots, 2, 10);
  EXPECT_FLOAT_EQ(a.m_velocity[0], 8.5f);
  EXPECT_FLOAT_EQ(b.m_velocity[0], 10.0f);
  EXPECT_NEAR(a.m_velocity[1], 3.025f, 1e-5);
  EXPECT_NEAR(level.m_foodItems.front().m_velocity[1], 3.025f, 1e-5);

  // In the air or hurt, no friction.
  SetState(a, FighterState::Damaged);
  ApplyPhysicsPass(physics, level, slots, 2, 10);
  EXPECT_FLOAT_EQ(a.m_velocity[0], 8.5f);
}

TEST_F(CollisionTest, ADamagedFighterThatLandsBounces) {
  CLevel level;
  CSprite floor;
  Shape(floor, 0, 300, {{0, 40, 0, 800, BoxKind::Solid}});
  level.m_objects.push_back(floor);
  Shape(a, 100, 240, {{0, 64, 10, 40, BoxKind::Body}});
  a.SetVelocity(0.0f, 10.0f);
  SetState(a, FighterState::Damaged);
  PlayerSlot slots[1];
  slots[0].m_character = &a;
  CPhysics physics;
  // The pass lands the damaged fighter at 237 and then bounces it: vy 10 becomes -8.
  DoCollisionPass(physics, level, slots, 1);
  EXPECT_FLOAT_EQ(a.m_pos.y, 237.0f);
  EXPECT_FLOAT_EQ(a.m_velocity[1], -8.0f);
  EXPECT_EQ(a.m_bounced, 1);
}

TEST_F(CollisionTest, ALongStepStopsAtTheFirstFloorOrCeilingItWentThrough) {
  // A thin platform (300..310, x 0..400) over a floor (600..640): steps far longer than a body.
  CLevel level;
  CSprite platform, floor;
  Shape(platform, 0, 300, {{0, 10, 0, 400, BoxKind::Solid}});
  Shape(floor, 0, 600, {{0, 40, 0, 800, BoxKind::Solid}});
  level.m_objects.push_back(platform);
  level.m_objects.push_back(floor);
  PlayerSlot slots[1];
  slots[0].m_character = &a;
  SetState(a, FighterState::Aerial);
  struct Case {
    float x, y, dx, dy;  // from, and the step of one frame
    float landX, landY;
    bool onGround;
  };
  // Worked examples: a fall from y 230 crosses the platform's top at 300 and lands at 237.
  // Starting at x 380 with a step of (100, 200), the feet reach 300 after 6 of the 200 pixels
  // down, so x is 383. Starting at 395 with a step of (200, 200), x is 401 at that point, and the
  // body's left edge at 411 is already past the platform's end at 400, so it falls on.
  const Case cases[] = {
      {100, 230, 0, 200, 100, 237, true},     // through the platform
      {100, 230, 0, 600, 100, 237, true},     // through both: the first one holds it
      {380, 230, 100, 200, 383, 237, true},   // met near its end, where it met it
      {395, 230, 200, 200, 595, 430, false},  // past the end before its feet were level with the top
      {500, 500, 0, 120, 500, 537, true},     // sunk into the floor, below where the landing rule lifts
      {100, 320, 0, -200, 100, 310, true},    // rising through from below: the head stops under it
      {100, 650, 0, -600, 100, 640, true},    // through both from below: the first one holds it
      {380, 320, 60, -200, 383, 310, true},   // met rising near its end, where it met it
      {395, 320, 200, -200, 595, 120, false},  // past the end before its head was level with the bottom
  };
  // Update(112) moves the body by its whole velocity in one frame, so a step can pass through thin
  // solids; the pass must stop it at the first surface crossed.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " by " << c.dx << ", " << c.dy);
    Shape(a, c.x, c.y, {{0, 64, 10, 40, BoxKind::Body}});
    a.SetVelocity(c.dx, c.dy);
    a.Update(112);  // a velocity's worth of pixels
    CPhysics physics;
    DoCollisionPass(physics, level, slots, 1);
    EXPECT_FLOAT_EQ(a.m_pos.x, c.landX);
    EXPECT_FLOAT_EQ(a.m_pos.y, c.landY);
    EXPECT_EQ(a.m_contact.onGround, c.onGround ? 1 : 0);
  }
}
