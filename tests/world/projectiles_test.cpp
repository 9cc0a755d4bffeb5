/*
 * Runs the projectile code inside a fixtures::ProjectileGame world. It covers the factory and its
 * refusals, burst fans, where each kind starts by facing, balloon counters and drift, what a
 * fighter or a wall does to each kind, and several kinds' lives frame by frame. The Projectiles
 * fixture fixes the platform clock and loads the plain masters before each test, because a launch
 * throws without them. Most tests launch with world.Launch, then either call the projectile's
 * m_behavior once directly or run world.Frame(ms), and read positions, velocities, m_expired and
 * the fighters' m_contact records.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fixtures/projectile_game.h"
#include "platform/clock.h"
#include "shell/error_message.h"
#include "world/collision.h"
#include "world/particles/particle_generator.h"

namespace {

using PK = ProjectileKind;

class Projectiles : public ::testing::Test {
 protected:
  // The clock is set before anything is launched, so every time-based step in the test starts from
  // the same wall time.
  void SetUp() override {
    platform::SetClockForTest(1000000);
    // Must run before any Launch: without the masters the factory throws, as the ProjectileFactory
    // test shows.
    world.AddPlainMasters();
  }
  void TearDown() override { platform::ReleaseClockForTest(); }

  fixtures::ProjectileGame world;
};

// Runs f and returns the text of the ErrorMessage it throws, or an empty string when nothing is
// thrown; any other exception type passes through.
std::string ThrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorMessage& e) {
    return e.Text();
  }
  return "";
}

// Builds its own world instead of using the fixture, because it must launch before any masters
// exist.
TEST(ProjectileFactory, RefusesLaunchesItCannotServe) {
  fixtures::ProjectileGame world;
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // Each call makes a launch closure that keeps its id by value and the owner by reference.
  const auto launch = [&](int32_t id) { return [&, id] { CreateProjectile(id, &owner, 0, 0, 0, 0); }; };
  EXPECT_EQ(ThrownText(launch(702)), "Master List of Projectiles Not Yet Created");
  world.AddPlainMasters();
  // A list one entry short is refused with the same text as no list at all.
  world.game->m_masterLists.m_projectiles.pop_back();
  EXPECT_EQ(ThrownText(launch(702)), "Master List of Projectiles Not Yet Created");
  world.AddPlainMasters();  // 57 masters now, but none of kind 729
  // Ids with no matching master, such as 729 and 212, give a different message from a missing or
  // short list.
  EXPECT_EQ(ThrownText(launch(729)), "Requested Projectile Not Found!");
  EXPECT_EQ(ThrownText(launch(212)), "Requested Projectile Not Found!");
  // None of the refused launches above leaves a sprite in the live list.
  EXPECT_TRUE(world.Live().empty());
  // The character's launch callback is the factory.
  CreateProjectile(702, &owner, 0, 0, 0, 0);
  ASSERT_EQ(world.Live().size(), 1u);
  EXPECT_EQ(world.Live().front().m_owner, &owner);
  EXPECT_EQ(world.Live().front().m_behavior, &UpdateBullet);
  // A copy carries no fighter machine tables: only characters build one.
  const FighterStateMachine& machine = world.Live().front().m_machine;
  EXPECT_FALSE(machine.m_triggers.IsAllocated() || machine.m_handlers.IsAllocated() ||
               machine.m_guards.IsAllocated() || machine.m_actions.IsAllocated());
  // Holds CSprite under 4096 bytes; anything added to the sprite by value counts against this
  // bound.
  EXPECT_LT(sizeof(CSprite), 4096u);
}

// Each expected angle is a table index. From 0 to 180 in 5 parts the step is 36, giving angles 0,
// 36, ..., 180, and 0 and 180 become indices 1 and 181. From 0 to 360 in 17 parts the step is 21,
// since 360 / 17 is cut to 21, so 18 pieces run from 0 to 357. A count of 0 launches nothing.
TEST_F(Projectiles, BurstsFanOutOverTheirRangeAtTheirSpeed) {
  CCharacter& thrower = world.AddCharacter(3, 900, 900);
  struct Case {
    int32_t from, to;
    uint32_t n;
    std::vector<uint32_t> angles;
  } cases[] = {
      {0, 180, 5, {1, 36, 72, 108, 144, 181}},  // 0 and 180 move on by a degree
      {180, 0, 5, {1, 36, 72, 108, 144, 181}},
      {0, 360, 17, {1, 21, 42, 63, 84, 105, 126, 147, 168, 189, 210, 231, 252, 273, 294, 315, 336, 357}},
      {0, 3, 5, {1, 1, 2, 3}},  // a range narrower than the count steps by one degree and ends
      {0, 180, 0, {}},
  };
  for (const Case& c : cases) {
    world.Live().clear();
    // The grenade is launched first and then moved, so every piece starts from (300, 400) and the
    // grenade stays at the front of the live list.
    CSprite& grenade = world.Launch(PK::Grenade, &thrower);
    grenade.SetPosition(300, 400, 0);
    FireShrapnelBurst(&grenade, c.from, c.to, c.n);
    // The grenade itself is still live, hence one more sprite than pieces; the pieces follow it in
    // angle order.
    ASSERT_EQ(world.Live().size(), c.angles.size() + 1) << c.from << ".." << c.to << " / " << c.n;
    auto it = std::next(world.Live().begin());
    for (uint32_t a : c.angles) {
      const CSprite& piece = *it++;
      EXPECT_EQ(piece.m_kind, 706);
      EXPECT_EQ(piece.m_owner, &thrower) << "the thrower owns the pieces, not the grenade";
      EXPECT_FLOAT_EQ(piece.m_pos.x, 300);
      EXPECT_FLOAT_EQ(piece.m_pos.y, 400);
      // Speed 50 along the table entries of the piece's angle index.
      EXPECT_FLOAT_EQ(piece.m_velocity[0], 50 * g_cosTable[a]) << a;
      EXPECT_FLOAT_EQ(piece.m_velocity[1], 50 * g_sinTable[a]) << a;
      EXPECT_EQ(piece.GetLifetime(), 6000);
      EXPECT_EQ(piece.m_hasGravity, 1);
    }
  }
  // The explosiveball fan starts from a given point at speed 20.
  world.Live().clear();
  // Five parts from 0 to 180 give six explosiveballs, starting at (50, 60) and moving at speed 20;
  // the last sits on 180, index 181.
  FireProjectileBurst(&thrower, 50, 60, 0, 180, 5);
  ASSERT_EQ(world.Live().size(), 6u);
  EXPECT_EQ(world.Live().back().m_kind, ProjectileId(ProjectileKind::Explosiveball));
  EXPECT_EQ(world.Live().back().m_owner, &thrower);
  EXPECT_FLOAT_EQ(world.Live().back().m_pos.x, 50);
  EXPECT_FLOAT_EQ(world.Live().back().m_velocity[0], 20 * g_cosTable[181]);
}

TEST(ProjectileBursts, AnglesOnAnAxisMoveOnByOneDegreeAndStayInTheTables) {
  // Multiples of 90 step one degree further, and 360 lands on 1. Other angles wrap into 0 to 359,
  // as 400 to 40 and -45 to 315; -90 gives 359, not an axis index.
  const std::pair<int32_t, uint32_t> cases[] = {{0, 1},   {90, 91},   {180, 181}, {270, 271}, {360, 1},
                                                {-90, 359}, {45, 45}, {359, 359}, {400, 40},  {-45, 315}};
  for (auto [angle, index] : cases) EXPECT_EQ(BurstAngleIndex(angle), index) << angle;
  // The balloon drift test reads entries 0 and 3 of this table, so its expected velocities rest on
  // these pinned values.
  EXPECT_EQ((std::vector<uint32_t>(g_randTable.begin(), g_randTable.begin() + 4)),
            (std::vector<uint32_t>{41, 18467, 6334, 26500}));
}

TEST_F(Projectiles, EachKindStartsFromItsOwnerByFacing) {
  // Owner at (100, 200). The extra launch arguments (5, 6, 7, 8) matter only to Shrapnel and
  // Explosiveball, which start at (5, 6) moving (7, 8).
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  struct Case {
    PK kind;
    uint32_t facing;
    float x, y, vx, vy;
    uint8_t gravity;
  } cases[] = {
      {PK::Bullet, 1, 110, 249, -50, 0, 0},        {PK::Bullet, 0, 166, 249, 50, 0, 0},
      {PK::Airwave, 0, 180, 250, 75, 0, 0},        {PK::Airwave, 1, 85, 250, -75, 0, 0},
      {PK::Energywave, 1, 90, 230, 0, -75, 0},     {PK::Grenade, 1, 135, 235, -50, -75, 1},
      {PK::Mine, 0, 140, 296, 0, 15, 1},           {PK::Rocket, 1, 45, 235, -20, 0, 0},
      {PK::TacoDown, 1, 140, 296, -5, 10, 1},      {PK::Goat, 1, 80, 230, -25, 0, 1},
      {PK::TacoBack, 0, 140, 260, -50, 0, 0},      {PK::TacoBack, 1, 140, 260, 50, 0, 0},
      {PK::Fireball, 1, 85, 235, -75, 0, 0},       {PK::Iceblast, 0, 150, 235, 50, 0, 0},
      {PK::Cross, 1, 140, 260, -50, 0, 0},         {PK::Holybeam, 0, 140, 180, 75, 0, 0},
      {PK::SnowBoulderDown, 0, 108, 100, 0, 50, 1}, {PK::Stronggrenade, 0, 150, 235, 50, -75, 1},
      {PK::TacoFwd, 0, 148, 230, 30, 0, 0},        {PK::TacoFwd, 1, 110.4f, 230, -30, 0, 0},
      {PK::Acidwater, 0, 150, 235, 5, 0, 0},       {PK::Teddybearbomb, 1, 80, 230, -30, -30, 1},
      {PK::Explosiveballoons, 0, 148, 236, 0, -5, 0}, {PK::Dummy, 1, 80, 200, -7, -5, 1},
      {PK::SnowBoulderFwd, 0, 180, 200, 50, 0, 0}, {PK::SnowBoulderFwd, 1, 60, 200, -50, 0, 0},
      {PK::Blizzard, 1, 108, 100, 0, 65, 1},       {PK::Shrapnel, 1, 5, 6, 7, 8, 1},
      {PK::Explosiveball, 0, 5, 6, 7, 8, 1},
  };
  // Facing 1 usually mirrors the sign of vx; TacoBack moves against its facing instead.
  for (const Case& c : cases) {
    owner.SetFacing(c.facing);
    const CSprite& p = world.Launch(c.kind, &owner, 5, 6, 7, 8);
    const int32_t id = ProjectileId(c.kind);
    EXPECT_FLOAT_EQ(p.m_pos.x, c.x) << id;
    EXPECT_FLOAT_EQ(p.m_pos.y, c.y) << id;
    EXPECT_EQ(p.m_pos.z, 0.0f) << id;
    EXPECT_EQ(p.m_velocity[0], c.vx) << id;
    EXPECT_EQ(p.m_velocity[1], c.vy) << id;
    EXPECT_EQ(p.m_hasGravity, c.gravity) << id;
    EXPECT_EQ(p.m_facing, c.facing) << id;
    // kProjectileKinds is indexed from id 700, so its first row serves kind 700.
    EXPECT_EQ(p.m_behavior, kProjectileKinds[id - 700].behavior) << id;
  }
  // The newest live sprite: Launch appends to the end of the list.
  const auto last = [&] { return std::prev(world.Live().end()); };
  // Lifetimes and animation that the launch sets.
  const std::pair<PK, int32_t> lifetimes[] = {
      {PK::Mine, -1}, {PK::SnowBoulderDown, -1}, {PK::Blizzard, -1}, {PK::Shrapnel, 6000}, {PK::Bullet, 5000}};
  for (auto [kind, lifetime] : lifetimes) EXPECT_EQ(world.Launch(kind, &owner).GetLifetime(), lifetime);
  for (PK kind : {PK::Energywave, PK::Goat, PK::Mine}) {
    world.Launch(kind, &owner);
    // These three kinds get a two-frame animation range from the launch.
    EXPECT_EQ(last()->m_lastFrame, 1u);
  }
  EXPECT_EQ(world.Launch(PK::Cross, &owner).m_rotation, 90.0f);
  // Props keep what their master has.
  for (PK kind : {PK::Smokebomb, PK::Caltrop, PK::Spear, PK::Scalpel, PK::Beachball}) {
    for (CSprite& m : world.game->m_masterLists.m_projectiles) {
      if (m.m_kind != ProjectileId(kind)) continue;
      m.SetPosition(33, 44, 0);
      m.SetVelocity(1, 2);
    }
    const CSprite& p = world.Launch(kind, &owner);
    EXPECT_EQ(p.m_pos.x, 33.0f);
    EXPECT_EQ(p.m_pos.y, 44.0f);
    EXPECT_EQ(p.m_velocity[1], 2.0f);
  }
}

TEST_F(Projectiles, BalloonCountersComeFromThePositionsAndStayDefinedOutOfRange) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // The owner stands at (100, 200); the first two counters come from the launch point and the
  // third from the owner's y / x.
  const CSprite& a = world.Launch(PK::Explosiveballoons, &owner);  // at (148, 236)
  EXPECT_EQ(a.m_phase[0], 1470);  // 148 / 236 x 2345
  EXPECT_EQ(a.m_phase[1], 5510);  // 236 / 148 x 3456
  EXPECT_EQ(a.m_phase[2], 9134);  // 200 / 100 = 2, x 4567
  owner.SetPosition(0, 212, 0);
  // With the owner's x at 0 the third counter falls back to y mod 25.
  EXPECT_EQ(world.Launch(PK::Explosiveballoons, &owner).m_phase[2], 12);  // 212 mod 25
  // A quotient no 32-bit integer holds converts to the integer indefinite.
  owner.SetPosition(1e-30f, 200, 0);
  EXPECT_EQ(world.Launch(PK::Explosiveballoons, &owner).m_phase[2], INT32_MIN);
}

TEST_F(Projectiles, BalloonsDriftByTheRandomTable) {
  CCharacter& owner = world.AddCharacter(0, 1500, 800);
  struct Case {
    int32_t phase[3];
    float vx, vy;
  } cases[] = {
      {{-1, -1, -1}, -0.082f, -5},  // table entry 0 is 41: odd, so 41 x 0.002 to the left
      {{1, 2, 2}, 0, -6},           // entry 3 is 26500: no drift, and 26500 mod 20 = 0 rises by 1
  };
  // Each case overwrites the counters and runs a single zero-length frame, so only the drift step
  // acts. phase[0] goes up by one each step.
  for (const Case& c : cases) {
    world.Live().clear();
    CSprite& b = world.Launch(PK::Explosiveballoons, &owner);
    std::copy(std::begin(c.phase), std::end(c.phase), b.m_phase);
    world.Frame(0);
    EXPECT_FLOAT_EQ(b.m_velocity[0], c.vx);
    EXPECT_FLOAT_EQ(b.m_velocity[1], c.vy);
    EXPECT_EQ(b.m_phase[0], c.phase[0] + 1);
  }
}

// What touching a fighter does to each kind, in one step of its behaviour (the pieces of an
// explosion are launched, not yet run).
TEST_F(Projectiles, WhatAHitDoesByKind) {
  // The victim at (1000, 400) overlaps a projectile placed at (1010, 420). Elapsed time is set to
  // 0 before the steps.
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  CCharacter& victim = world.AddCharacter(1, 1000, 400);
  struct Case {
    PK kind;
    bool hurts, ends;
    float vx;  // after the hit, from 20
    size_t pieces;
  } cases[] = {
      {PK::Airwave, true, true, 20, 0},        {PK::Energywave, true, false, 20, 0},
      {PK::Bullet, true, true, 20, 0},         {PK::Grenade, true, false, -10, 0},
      {PK::Mine, true, true, 20, 8},           {PK::Rocket, true, true, 20, 0},
      {PK::Shrapnel, true, true, 20, 0},       {PK::TacoDown, true, true, 20, 0},
      {PK::Smokebomb, false, false, 20, 0},    {PK::Caltrop, false, false, 20, 0},
      {PK::Goat, true, true, 20, 0},           {PK::TacoBack, true, true, 20, 0},
      {PK::Fireball, true, true, 20, 0},       {PK::Iceblast, true, true, 20, 0},
      {PK::Cross, true, false, -10, 0},        {PK::Holybeam, true, true, 20, 0},
      {PK::Spear, false, false, 20, 0},        {PK::Scalpel, false, false, 20, 0},
      {PK::SnowBoulderDown, true, true, 20, 0}, {PK::Stronggrenade, true, true, 20, 18},
      {PK::Beachball, false, false, 20, 0},    {PK::TacoFwd, true, true, 20, 0},
      {PK::Acidwater, true, true, 20, 0},      {PK::Teddybearbomb, true, true, 20, 7},
      {PK::Explosiveballoons, true, true, 20, 13}, {PK::Dummy, true, true, 20, 0},
      {PK::Explosiveball, true, true, 20, 0},  {PK::SnowBoulderFwd, true, true, 20, 0},
      {PK::Blizzard, true, true, 20, 0},
  };
  world.game->m_elapsedMs = 0;
  for (const Case& c : cases) {
    // The live list and the victim's contact record are reset each round, so hits and piece counts
    // belong to this case alone.
    world.Live().clear();
    victim.m_contact.Reset();
    CSprite& p = world.Launch(c.kind, &owner);
    p.SetPosition(1010, 420, 0);
    p.SetVelocity(20, 0);
    p.m_behavior(&p);
    const int32_t id = ProjectileId(c.kind);
    EXPECT_EQ(victim.m_contact.hit, c.hurts ? 1 : 0) << id;
    EXPECT_EQ(p.m_expired != 0, c.ends) << id;
    // Bouncing kinds such as Grenade and Cross reverse and halve: 20 becomes -10.
    if (!c.ends) EXPECT_FLOAT_EQ(p.m_velocity[0], c.vx) << id;
    // CountOf counts the projectile itself when it is Shrapnel, hence the minus one. Exploders add
    // pieces: 8 for Mine, 18 for Stronggrenade, 7 for Teddybearbomb and 13 for Explosiveballoons.
    EXPECT_EQ(world.CountOf(PK::Shrapnel) - (c.kind == PK::Shrapnel ? 1 : 0), c.pieces) << id;
  }
}

// What running into a wall does to each kind moving right at 20 without gravity.
TEST_F(Projectiles, WhatAWallDoesByKind) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // The wall's left edge is at x 600. A 16-wide sprite at 600 - 16 + 2 = 586 overlaps it by 2
  // pixels.
  world.AddPlatform(600, 0, 50, 1000);
  struct Case {
    PK kind;
    bool ends;
    float vx;
    uint32_t facing;
    uint8_t gravity;
    size_t pieces;
  } cases[] = {
      {PK::Airwave, true, 20, 0, 0, 0},         {PK::Energywave, false, 20, 0, 0, 0},
      {PK::Bullet, true, 20, 0, 0, 0},          {PK::Grenade, false, -10, 1, 1, 0},
      {PK::Mine, false, -10, 1, 0, 0},          {PK::Rocket, true, 20, 0, 0, 0},
      {PK::Shrapnel, false, -17, 1, 1, 0},      {PK::TacoDown, false, -10, 1, 1, 0},
      {PK::Goat, false, -20, 1, 0, 0},          {PK::TacoBack, false, -10, 1, 1, 0},
      {PK::Fireball, true, 20, 0, 0, 0},        {PK::Iceblast, true, 20, 0, 0, 0},
      {PK::Cross, false, -10, 1, 1, 0},         {PK::Holybeam, false, 20, 0, 0, 0},
      {PK::SnowBoulderDown, false, 20, 0, 0, 0}, {PK::Stronggrenade, true, 20, 0, 0, 18},
      {PK::TacoFwd, false, -10, 1, 1, 0},       {PK::Acidwater, true, 20, 0, 0, 0},
      {PK::Teddybearbomb, false, -10, 1, 1, 0}, {PK::Explosiveballoons, false, 0, 0, 0, 0},
      {PK::Dummy, false, -10, 1, 1, 0},         {PK::Explosiveball, false, -20, 0, 0, 0},
      {PK::SnowBoulderFwd, true, 20, 0, 0, 0},  {PK::Blizzard, false, 20, 0, 0, 0},
  };
  world.game->m_elapsedMs = 0;
  for (const Case& c : cases) {
    world.Live().clear();
    CSprite& p = world.Launch(c.kind, &owner);
    p.SetPosition(600 - 16 + 2, 500, 0);
    p.SetVelocity(20, 0);
    // Facing and gravity are cleared so that any change after the step comes from the wall.
    p.m_facing = 0;
    p.m_hasGravity = 0;
    p.m_behavior(&p);
    const int32_t id = ProjectileId(c.kind);
    EXPECT_EQ(p.m_expired != 0, c.ends) << id;
    EXPECT_EQ(world.CountOf(PK::Shrapnel) - (c.kind == PK::Shrapnel ? 1 : 0), c.pieces) << id;
    // An ended projectile keeps whatever velocity it had, so only its end and its pieces are
    // checked.
    if (c.ends) continue;
    EXPECT_FLOAT_EQ(p.m_velocity[0], c.vx) << id;
    EXPECT_EQ(p.m_facing, c.facing) << id;
    EXPECT_EQ(p.m_hasGravity, c.gravity) << id;
    // A bounce puts the sprite at 583, one pixel clear of the wall. The reversals differ by kind:
    // -10 halves, -20 keeps the speed, -17 for shrapnel, and 0 stops the balloons.
    if (c.vx != 20) EXPECT_FLOAT_EQ(p.m_pos.x, 600 - 16 - 1) << id << " stands one pixel off the wall";
  }
}

TEST_F(Projectiles, ABulletThroughTwoCharactersHurtsBothAndVanishes) {
  // A bullet launched from (100, 200) facing 0 starts at (166, 249) moving right at 50, so one 10
  // ms frame carries it over both a at 170 and b at 175.
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  CCharacter& a = world.AddCharacter(1, 170, 200);
  CCharacter& b = world.AddCharacter(2, 175, 220);
  world.Launch(PK::Bullet, &owner);
  world.Frame(10);
  for (CCharacter* ch : {&a, &b}) {
    EXPECT_EQ(ch->m_contact.hit, 1);
    EXPECT_EQ(ch->m_contact.projectileHit, 1);
    EXPECT_EQ(ch->m_contact.damage, 10u);
    // attacker 0 is the owner's index; the owner itself is never hit.
    EXPECT_EQ(ch->m_contact.attacker, 0);
    EXPECT_GT(ch->m_contact.impulseX, 0.0f);
  }
  EXPECT_EQ(owner.m_contact.hit, 0);
  EXPECT_TRUE(world.Live().empty());
}

TEST_F(Projectiles, AnEnergywaveHitsEveryFrameItOverlapsAndEndsOnlyAtTheTop) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // This character lies across the wave's upward path; the platform at y 100 is in the way too,
  // but the wave passes it.
  CCharacter& above = world.AddCharacter(1, 60, 0, 0, 80, 300);
  world.AddPlatform(0, 100, 400, 20);  // no object stops it
  CSprite& wave = world.Launch(PK::Energywave, &owner);
  int hits = 0;
  int frames = 0;
  // Capped at 100 frames so a wave that never ends fails the test instead of hanging it.
  while (!world.Live().empty() && frames < 100) {
    above.m_contact.Reset();
    world.Frame(30);
    hits += above.m_contact.hit;
    ++frames;
    if (!world.Live().empty()) EXPECT_GT(wave.m_pos.y, 0.0f);
  }
  // From y = 230 at 75 px per 112 ms it takes 12 frames of 30 ms to reach the top.
  EXPECT_EQ(frames, 12);
  EXPECT_EQ(hits, 12);
}

TEST_F(Projectiles, AGrenadeBouncesOffACharacterAndExplodesOnlyWhenItsTimeIsUp) {
  // The lifetime is set on the master, and the launched grenade copies it.
  for (CSprite& m : world.game->m_masterLists.m_projectiles) {
    if (m.m_kind == ProjectileId(PK::Grenade)) m.SetLifetime(100);
  }
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  CCharacter& victim = world.AddCharacter(1, 160, 200);
  CSprite& grenade = world.Launch(PK::Grenade, &owner);
  world.Frame(10);
  EXPECT_EQ(victim.m_contact.hit, 1);
  EXPECT_FALSE(grenade.m_expired);
  // The launch speed of -50 reversed and halved by the character.
  EXPECT_FLOAT_EQ(grenade.m_velocity[0], -25.0f);
  victim.SetPosition(1500, 800, 0);
  // 90 ms have passed, so the 100 ms life is not up yet and no pieces exist.
  world.Frame(80);
  EXPECT_EQ(world.CountOf(PK::Shrapnel), 0u);
  world.Frame(10);
  EXPECT_EQ(world.CountOf(PK::Grenade), 0u);
  // The last 10 ms ends the grenade, and it bursts into 6 pieces.
  EXPECT_EQ(world.CountOf(PK::Shrapnel), 6u);
}

TEST_F(Projectiles, AMineSinksSpinningSettlesOnAPlatformAndExplodesUnderAFighterWithoutAPush) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  world.AddPlatform(0, 400, 600, 40);
  CSprite& mine = world.Launch(PK::Mine, &owner);  // at y 296, sinking at 15
  const float y0 = mine.m_pos.y;
  // One 112 ms frame moves the mine by its full sinking speed of 15 and turns it by 2 degrees.
  world.Frame(112);
  EXPECT_FLOAT_EQ(mine.m_pos.y, y0 + 15);
  EXPECT_FLOAT_EQ(mine.m_rotation, 2.0f);
  for (int i = 0; i < 20; ++i) world.Frame(112);
  // The platform's top is at 400 and the mine is 16 tall, so it rests at 384 with both velocities
  // cleared.
  EXPECT_FLOAT_EQ(mine.m_pos.y, 400 - 16);  // sits on the platform
  EXPECT_EQ(mine.m_velocity[1], 0.0f);
  EXPECT_EQ(mine.m_velocity[0], 0.0f);
  // A fighter walks onto the resting mine: it has no direction to push in. (The mine's own
  // step alone: its pieces would hit the fighter too once the pass runs them.)
  CCharacter& victim = world.AddCharacter(1, 100, 300);
  mine.m_behavior(&mine);
  EXPECT_EQ(victim.m_contact.hit, 1);
  EXPECT_EQ(victim.m_contact.impulseX, 0.0f);
  EXPECT_EQ(victim.m_contact.impulseY, 0.0f);
  EXPECT_TRUE(mine.m_expired);
  EXPECT_EQ(world.CountOf(PK::Shrapnel), 8u);
}

TEST_F(Projectiles, ShrapnelHitsItsThrowerFallsLightlyAndEndsWhenItStops) {
  CCharacter& thrower = world.AddCharacter(0, 100, 200);
  const float gravity = world.game->m_physics.m_gravity[1];
  // The piece starts at (120, 250), inside its own thrower, and hits it in the first frame.
  CSprite& piece = world.Launch(PK::Shrapnel, &thrower, 120, 250, 10, 0);
  world.Frame(10);
  EXPECT_EQ(thrower.m_contact.hit, 1);
  EXPECT_TRUE(world.Live().empty());
  // The lighter fall never changes the world's gravity setting.
  EXPECT_EQ(world.game->m_physics.m_gravity[1], gravity);

  CSprite& falling = world.Launch(PK::Shrapnel, &thrower, 1000, 100, 10, 0);
  world.Frame(100);
  // A piece launched with no vertical speed falls only 5.5 per 100 ms frame and turns by 3.6
  // degrees.
  EXPECT_FLOAT_EQ(falling.m_velocity[1], 5.5f);  // 5.5 x 100 ms / 100
  EXPECT_FLOAT_EQ(falling.m_rotation, 3.6f);
  (void)piece;
  world.Live().clear();
  // With no gravity and under 1 in each axis the piece counts as stopped and is removed in the
  // next frame.
  world.Launch(PK::Shrapnel, &thrower, 1000, 100, 0.9f, -0.9f).m_hasGravity = 0;
  world.Frame(10);
  EXPECT_TRUE(world.Live().empty());
}

TEST_F(Projectiles, AStronggrenadeTouchingTwoPlatformsBurstsTwice) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // The two platforms overlap each other, and the grenade at (550, 535) touches both.
  world.AddPlatform(540, 540, 30, 30);
  world.AddPlatform(560, 550, 30, 30);
  world.Launch(PK::Stronggrenade, &owner).SetPosition(550, 535, 0);
  world.Frame(1);
  EXPECT_EQ(world.CountOf(PK::Stronggrenade), 0u);
  // 18 pieces from each burst, then each piece ran its own first frame in the same walk.
  EXPECT_EQ(world.CountOf(PK::Shrapnel), 36u);
}

TEST_F(Projectiles, ATacoRollsToRestAndIsThenEatenAsTheTacoFoodItem) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // The last argument sets the platform's friction; the taco must come to rest on it.
  world.AddPlatform(0, 320, 1000, 40, 0.1f);
  CSprite& taco = world.Launch(PK::TacoDown, &owner);  // (140, 296), moving (5, 10)
  int frames = 0;
  // The kind changes to KIND_TACO_FOOD once the taco is at rest; 200 frames bound the wait.
  while (taco.m_kind != KIND_TACO_FOOD && frames < 200) {
    world.Frame(20);
    ++frames;
  }
  ASSERT_EQ(taco.m_kind, KIND_TACO_FOOD) << "still rolling after " << frames << " frames";
  EXPECT_EQ(taco.m_velocity[0], 0.0f);
  EXPECT_GT(taco.m_pos.x, 140.0f);
  // Top of the platform at 320, minus the 16-pixel cell, plus one pixel.
  EXPECT_FLOAT_EQ(taco.m_pos.y, 320 - 16 + 1);
  world.Frame(20);
  // One more frame with the taco at rest leaves it in the live list.
  ASSERT_EQ(world.Live().size(), 1u);
  // Its Food box is eaten by the next fighter's Body box.
  taco.AllocCollisionBoxes(1);
  taco.SetCollisionBox(0, 0, 0, 16, 0, 16, BoxKind::Food);
  taco.SetCollisionBox(1, 0, 0, 16, 0, 16, BoxKind::Food);
  CCharacter& eater = world.AddCharacter(1, taco.m_pos.x - 40, taco.m_pos.y - 100);
  world.Frame(20);
  EXPECT_EQ(eater.m_contact.touchedFood, 1);
  EXPECT_EQ(eater.m_contact.foodKind, KIND_TACO_FOOD);
  // Eating counts as touching food, not as a hit, and removes the taco.
  EXPECT_EQ(eater.m_contact.hit, 0);
  EXPECT_TRUE(world.Live().empty());
}

TEST_F(Projectiles, ACrossThatComesToRestStaysOneMoreSecond) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  world.AddPlatform(0, 600, 2000, 40, 1.25f);  // brakes 5 every 20 ms frame
  CSprite& cross = world.Launch(PK::Cross, &owner);
  cross.SetPosition(1000, 580, 0);
  cross.SetVelocity(10, 10);
  cross.m_hasGravity = 1;
  int frames = 0;
  // The lifetime stays endless while the cross moves; the wait is bounded at 50 frames.
  while (cross.GetLifetime() == LIVES_FOR_EVER && frames < 50) {
    world.Frame(20);
    ++frames;
  }
  EXPECT_EQ(cross.m_velocity[0], 0.0f);
  // Set in the frame a ground contact finds it still, then counted down from the next step on.
  EXPECT_EQ(cross.GetLifetime(), 1000);
  // 49 frames of 20 ms make 980 ms, still short of the 1000 ms life; the fiftieth frame ends it.
  for (int i = 0; i < 49; ++i) world.Frame(20);
  EXPECT_EQ(world.CountOf(PK::Cross), 1u);
  world.Frame(20);
  EXPECT_EQ(world.CountOf(PK::Cross), 0u);
}

TEST_F(Projectiles, AHolybeamEndsAtEitherSideOfTheLevel) {
  CCharacter& owner = world.AddCharacter(0, 100, 500);
  // Positions at or below 0 end the beam, and so do positions beyond 2000; 2000 itself and 1999
  // stay.
  struct Case {
    float x;
    bool stays;
  } cases[] = {{0.0f, false}, {-3.0f, false}, {2000.0f, true}, {1999.0f, true}, {2000.5f, false}};
  for (const Case& c : cases) {
    world.Live().clear();
    CSprite& beam = world.Launch(PK::Holybeam, &owner);
    beam.SetPosition(c.x, 300, 0);
    beam.SetVelocity(0, 0);
    world.Frame(10);
    EXPECT_EQ(world.Live().size(), c.stays ? 1u : 0u) << c.x;
  }
}

TEST_F(Projectiles, PropsStayExactlyAsTheirMasterWasPlaced) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  // A platform covering the whole area shows that collisions leave props alone too.
  world.AddPlatform(0, 0, 2000, 1000);  // touching everything changes nothing either
  for (PK kind : {PK::Smokebomb, PK::Caltrop, PK::Spear, PK::Scalpel, PK::Beachball}) {
    world.Live().clear();
    CSprite& p = world.Launch(kind, &owner);
    // The velocity and the animation range set here are never applied: five 150 ms frames move
    // nothing, and neither the frame nor the 5000 ms lifetime changes.
    p.SetVelocity(3, 4);
    p.SetAnimationRange(0, 1);
    for (int i = 0; i < 5; ++i) world.Frame(150);
    EXPECT_EQ(p.m_pos.x, 0.0f);
    EXPECT_EQ(p.m_velocity[0], 3.0f);
    EXPECT_EQ(p.GetCurrentFrame(), 0u);
    EXPECT_EQ(p.GetLifetime(), 5000);
    EXPECT_EQ(world.Live().size(), 1u);
  }
}

TEST_F(Projectiles, LaunchEffectsFollowTheirProjectileAtTheirOffsets) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  struct Emitter {
    ParticleKind kind;
    float offsetX, offsetY;
  };
  struct Case {
    // slots lists the expected emitters, in the projectile's emitter slots and in order. x and y
    // give where the first emitter starts.
    PK kind;
    uint32_t facing;
    std::vector<Emitter> slots;
    float x, y;  // where the first emitter starts
  } cases[] = {
      {PK::Airwave, 0, {{PARTICLE_SMOKE, 0, 0}, {PARTICLE_FLAME, 0, 0}}, 180, 250},
      {PK::Fireball, 1, {{PARTICLE_SMOKE, 0, 0}, {PARTICLE_FLAME, 0, 0}}, 85, 235},
      // The exhaust sits at the tail: the 16-pixel rocket's left end, or its right end mirrored.
      {PK::Rocket, 0, {{PARTICLE_SMOKE, -15, -5}, {PARTICLE_FLAME, -15, -5}}, 175, 265},
      {PK::Rocket, 1, {{PARTICLE_SMOKE, 1, -5}, {PARTICLE_FLAME, 1, -5}}, 265, 265},
      {PK::Cross, 0, {{PARTICLE_SPARK, -18, 8}}, 140, 260},
      {PK::Cross, 1, {{PARTICLE_SPARK, 16, 8}}, 140, 260},
      {PK::Holybeam, 0, {{PARTICLE_SPARK, 0, 8}}, 140, 180},
      {PK::Holybeam, 1, {{PARTICLE_SPARK, 16, 8}}, 140, 180},
      {PK::Acidwater, 0, {{PARTICLE_SMOKE, 0, 0}}, 150, 235},
      {PK::Explosiveball, 0, {{PARTICLE_FLAME, 0, 0}}, 150, 235},  // the launch point, not the caller's
      {PK::Bullet, 0, {}, 0, 0},
  };
  const ParticleGenerator& particles = world.game->m_particles;
  // Each launch adds exactly as many emitters to the generator as the case lists, and the
  // remaining slots stay null.
  for (const Case& c : cases) {
    owner.SetFacing(c.facing);
    const size_t before = particles.Emitters().size();
    CSprite& p = world.Launch(c.kind, &owner);
    const int32_t id = ProjectileId(c.kind);
    EXPECT_EQ(particles.Emitters().size(), before + c.slots.size()) << id;
    for (uint32_t i = 0; i < NUM_EMITTER_SLOTS; ++i) {
      const ParticleEmitter* e = p.m_emitters[i];
      if (i >= c.slots.size()) {
        EXPECT_EQ(e, nullptr) << id << " slot " << i;
        continue;
      }
      ASSERT_NE(e, nullptr) << id << " slot " << i;
      EXPECT_EQ(e->m_params.m_kind, c.slots[i].kind) << id;
      // Every emitter follows the projectile itself, not the character that launched it.
      EXPECT_EQ(e->m_owner, &p) << id;
      EXPECT_FLOAT_EQ(e->m_offset[0], c.slots[i].offsetX) << id;
      EXPECT_FLOAT_EQ(e->m_offset[1], c.slots[i].offsetY) << id;
      EXPECT_FLOAT_EQ(e->m_position[0], c.x) << id;
      EXPECT_FLOAT_EQ(e->m_position[1], c.y) << id;
    }
  }
  // The sparks trail opposite to the flight: a cross flying right sprays them to the left.
  owner.SetFacing(0);
  // Facing 0 flies right, so the sparks' angle range starts at 180.
  EXPECT_EQ(world.Launch(PK::Cross, &owner).m_emitters[0]->m_params.m_angleMin, 180.0f);
}

TEST_F(Projectiles, EndingsLeaveFreeStandingSmokeAndSnow) {
  CCharacter& owner = world.AddCharacter(0, 100, 200);
  const ParticleGenerator& particles = world.game->m_particles;
  // A grenade's time runs out: three brown puffs beside it, owned by nobody.
  CSprite& grenade = world.Launch(PK::Grenade, &owner);
  grenade.SetPosition(1000, 300, 0);
  // A 5 ms lifetime runs out inside the 10 ms frame.
  grenade.SetLifetime(5);
  world.Frame(10);
  ASSERT_EQ(particles.Emitters().size(), 3u);
  float xs[3];
  int i = 0;
  for (const auto& e : particles.Emitters()) {
    EXPECT_EQ(e->m_owner, nullptr);
    EXPECT_EQ(e->m_params.m_kind, PARTICLE_SMOKE);
    xs[i++] = e->m_position[0];
  }
  const float x = xs[0];
  // The three puffs sit 6 pixels apart, in the order the generator lists them.
  EXPECT_FLOAT_EQ(xs[1], x - 6);
  EXPECT_FLOAT_EQ(xs[2], x + 6);
  // A snow boulder that lands bursts into snow at the centre of its cell (facing right).
  world.AddPlatform(0, 600, 2000, 40);
  CSprite& boulder = world.Launch(PK::SnowBoulderDown, &owner);  // at (108, 100), falling at 50
  // The grenade's pieces are removed, so the loop below waits for the boulder alone.
  world.Live().remove_if([](const CSprite& p) { return p.m_kind == ProjectileId(PK::Shrapnel); });
  for (int f = 0; f < 100 && !world.Live().empty(); ++f) world.Frame(50);
  ASSERT_TRUE(world.Live().empty());
  ASSERT_FALSE(particles.Emitters().empty());  // the puffs have run their three ticks by now
  const ParticleEmitter& snow = *particles.Emitters().back();
  EXPECT_EQ(snow.m_params.m_kind, PARTICLE_SNOW);
  EXPECT_EQ(snow.m_owner, nullptr);
  // The boulder's x of 108 plus half of its 16-pixel cell.
  EXPECT_FLOAT_EQ(snow.m_position[0], 108 + 8);
  (void)boulder;
}

}  // namespace
