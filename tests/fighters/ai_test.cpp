// A computer player's looking and planning on a small hand-made level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "fighters/ai/ai.h"
#include "platform/random.h"
#include "world/level.h"
#include "world/physics.h"
#include "world/player_slot.h"
#include "world/projectiles/projectiles.h"
#include "world/roster/fighter_ids.h"
#include "world/roster/fighter_roster.h"

namespace {

using Plan = std::vector<QueuedCommand>;

// The body box of every fighter here: 30 wide, feet 124 below the position.
constexpr int32_t kBodyLeft = 33, kBodyRight = 63, kBodyTop = 36, kBodyBottom = 124;

// The generator's next n raw values after seeding.
std::vector<uint32_t> Draws(unsigned seed, int n) {
  platform::SeedRand(seed);
  std::vector<uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(static_cast<uint32_t>(platform::Rand()));
  platform::SeedRand(seed);
  return v;
}

// The first seed whose first draws pass the test, with the generator seeded with it.
template <typename Test>
std::vector<uint32_t> SeedWhere(Test test, int n = 8) {
  for (unsigned seed = 1;; ++seed) {
    std::vector<uint32_t> v = Draws(seed, n);
    if (test(v)) return v;
  }
}

// Computer player 1 and the players around it, standing on the ground of a level without
// platforms until a test adds some.
class AiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SeedRand(11);
    level = std::make_unique<CLevel>();
    for (uint32_t i = 0; i < 8; ++i) {
      slots[i].m_character = &level->m_characters[i];
      MakeFighter(level->m_characters[i], 100.0f * i, 300.0f);
    }
    ai.m_playerIndex = 1;
    ai.Init(level.get());
    physics.SetGravity(0.0f, 55.0f * 0.55f);  // the game's
    ai.SetPhysics(&physics);
    ai.SetFighter(1.0f, 100);
    ai.LinkSlots(slots);
    ai.m_playerCount = 8;
    CAI::s_retargetTimer = 0;
  }
  void TearDown() override { ai.m_commandQueue.clear(); }

  static void MakeFighter(CCharacter& ch, float x, float y) {
    ch.SetNumFrames(1);
    ch.SetCellSize(96, 128);
    ch.AllocCollisionBoxes(1);
    ch.SetCollisionBox(0, 0, kBodyTop, kBodyBottom, kBodyLeft, kBodyRight, BoxKind::Body);
    ch.SetKind(100);
    ch.m_health = 200;
    ch.m_energy = 100;
    ch.m_speed = 60;
    ch.m_contact.onGround = 1;
    ch.SetPosition(x, y, 0.0f);
  }
  // A placed object whose slot 0 of frame 0 is a box of the given size and kind at its origin.
  CSprite& AddObject(float x, float y, int32_t width, int32_t height, BoxKind kind = BoxKind::Solid) {
    CSprite& o = level->m_objects.emplace_back();
    o.SetNumFrames(1);
    o.AllocCollisionBoxes(1);
    o.SetCollisionBox(0, 0, 0, height, 0, width, kind);
    o.SetPosition(x, y, 0.0f);
    return o;
  }
  CCharacter& Fighter(uint32_t i) { return level->m_characters[i]; }
  // Looks at the own character and the target (slot 0 unless chosen otherwise).
  void Look(uint32_t target = 0) {
    ai.m_targetSlot = &slots[target];
    ai.m_targetCharacter = slots[target].m_character;
    ASSERT_TRUE(ai.Think(0));
    ai.m_targetSlot = &slots[target];
    ai.m_targetCharacter = slots[target].m_character;
    ASSERT_TRUE(ai.Think(0));
  }
  Plan Queued() const { return {ai.m_commandQueue.begin(), ai.m_commandQueue.end()}; }

  std::unique_ptr<CLevel> level;
  PlayerSlot slots[64];
  CPhysics physics;
  CAI ai;
};

TEST_F(AiTest, TheTargetIsTheWeakestLivingOtherPlayer) {
  struct Case {
    const char* name;
    std::vector<int32_t> health;  // slots 0 to 5; the own slot is 1
    int expired;                  // a slot whose character is expired, or -1
    int free;                     // a slot whose character is free (kind 666), or -1
    uint32_t count;
    int expected;
    int out = -1;  // a slot whose character has no lives left, or -1
    uint32_t lastLives = 0;  // bit i: slot i is on its last life
  } cases[] = {
      {"nobody weaker than the slot below", {200, 200, 200, 200, 200, 200}, -1, -1, 6, 0},
      {"the weakest", {200, 200, 150, 90, 120, 200}, -1, -1, 6, 3},
      {"the earliest of equals", {200, 200, 120, 120, 200, 200}, -1, -1, 6, 2},
      {"not itself", {200, 10, 200, 200, 200, 200}, -1, -1, 6, 0},
      {"not the dead, the expired or the free", {200, 200, 0, 150, 30, 20}, 4, 5, 6, 3},
      {"a dead slot below that comes back stays", {0, 200, 150, 150, 150, 150}, -1, -1, 6, 0},
      {"a slot below out of the match gives way to the weakest", {0, 200, 150, 120, 150, 150}, 0, -1, 6, 3, 0},
      {"... and stays when nobody else lives", {0, 200, 0, 0, 0, 0}, 0, -1, 6, 0, 0},
      {"only slots below the player count", {200, 200, 200, 200, 200, 10}, -1, -1, 5, 0},
      {"a life to spare comes before less health", {200, 200, 150, 90, 120, 200}, -1, -1, 6, 2, -1, 0b011000},
      {"... and a slot below on its last life gives way", {100, 200, 150, 150, 150, 150}, -1, -1, 6, 2, -1, 0b000001},
      {"all on their last lives: the weakest", {200, 200, 150, 90, 120, 200}, -1, -1, 6, 3, -1, 0b111111},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 6; ++i) {
      Fighter(i).m_health = c.health[i];
      Fighter(i).m_expired = static_cast<int>(i) == c.expired;
      Fighter(i).SetKind(static_cast<int>(i) == c.free ? KIND_NONE : 100);
      Fighter(i).m_lives = static_cast<int>(i) == c.out ? 0 : (c.lastLives >> i & 1) ? 1 : 3;
    }
    ai.m_playerCount = c.count;
    ai.ChooseTarget();
    EXPECT_EQ(ai.m_targetSlot, &slots[c.expected]);
    EXPECT_EQ(ai.m_targetCharacter, &Fighter(static_cast<uint32_t>(c.expected)));
  }
}

TEST_F(AiTest, TargetsAreChosenAgainWhenTheSharedTimerPassesTwoHundredMilliseconds) {
  // Until the timer fills, the slot below is kept although slot 3 is weaker.
  Fighter(3).m_health = 50;
  std::vector<int> retargets;
  for (int frame = 1; frame <= 26; ++frame) {
    ai.m_targetSlot = &slots[0];
    ai.m_targetCharacter = &Fighter(0);
    ai.Update(16);
    if (ai.m_targetSlot != &slots[0]) retargets.push_back(frame);
  }
  EXPECT_EQ(retargets, (std::vector<int>{13, 26}));

  // Two controllers fill the one timer twice as fast: the one whose step crosses it retargets.
  CAI other;
  other.m_playerIndex = 2;
  other.SetFighter(1.0f, 100);
  other.LinkSlots(slots);
  other.m_playerCount = 8;
  CAI::SetLevel(level.get());
  CAI::s_retargetTimer = 0;
  retargets.clear();
  for (int call = 1; call <= 26; ++call) {
    CAI& c = call % 2 ? ai : other;
    c.m_targetSlot = &slots[0];
    c.m_targetCharacter = &Fighter(0);
    c.Update(16);
    if (c.m_targetSlot != &slots[0]) retargets.push_back(call);
  }
  EXPECT_EQ(retargets, (std::vector<int>{13, 26}));
  other.m_commandQueue.clear();

  // An expired target is replaced every frame.
  Fighter(0).m_expired = 1;
  ai.m_targetSlot = &slots[0];
  ai.m_targetCharacter = &Fighter(0);
  ai.Update(16);
  EXPECT_EQ(ai.m_targetSlot, &slots[3]);
}

TEST_F(AiTest, APlatformIsTheFirstPlacedObjectUnderTheFeetAndObjectsWithoutBoxesAreNone) {
  // A collision file may give an object no slot, or no table at all.
  CSprite& noSlot = level->m_objects.emplace_back();
  noSlot.SetNumFrames(1);
  noSlot.AllocCollisionBoxes(0);
  level->m_objects.emplace_back().SetNumFrames(1);
  AddObject(0, 420, 400, 40);
  AddObject(0, 423, 400, 40);  // under the feet as well, but later in the list
  AddObject(400, 420, 400, 40);
  CCharacter& own = Fighter(1);
  own.SetPosition(100, 297, 0);  // feet one pixel into the floor at 420
  Fighter(0).SetPosition(0, 297, 0);
  Look();
  EXPECT_EQ(ai.m_platform, 2);
  EXPECT_EQ(ai.m_targetPlatform, 2);
  EXPECT_EQ(ai.m_previousPlatform, -1);

  // Feet exactly on the surface do not overlap it; in the air the platforms keep their values.
  own.SetPosition(100, 296, 0);
  EXPECT_EQ(CAI::FindPlatform(own), -1);
  own.m_contact.onGround = 0;
  own.SetPosition(100, 297, 0);
  EXPECT_EQ(CAI::FindPlatform(own), -1);
  Look();
  EXPECT_EQ(ai.m_platform, 2);
  own.m_contact.onGround = 1;
  own.SetPosition(500, 297, 0);
  Look();
  EXPECT_EQ(ai.m_platform, 4);
  EXPECT_EQ(ai.m_previousPlatform, 2);
}

TEST_F(AiTest, BoxesStandOnWholePixelsAndCentresHalveTheBodyOnWholeNumbers) {
  CCharacter& own = Fighter(1);
  own.SetCollisionBox(0, 0, 36, 125, 33, 64, BoxKind::Body);
  own.SetPosition(100.7f, 297.9f, 3.0f);
  Look();
  EXPECT_EQ(std::vector<int32_t>(ai.m_ownBox, ai.m_ownBox + 4), (std::vector<int32_t>{133, 333, 164, 422}));
  EXPECT_FLOAT_EQ(ai.m_ownCenter.x, 100.7f + 15.0f);
  EXPECT_FLOAT_EQ(ai.m_ownCenter.y, 297.9f + 44.0f);
  EXPECT_FLOAT_EQ(ai.m_ownCenter.z, 3.0f);
  EXPECT_EQ(ai.m_targetBox[0], 33);
  // A frame without a Body box keeps the last one.
  own.SetCollisionBox(0, 0, 36, 125, 33, 64, BoxKind::Attack);
  Look();
  EXPECT_EQ(own.m_bodyBox.right, 64);
}

TEST_F(AiTest, OnlyTheSamePlatformOrOneStartingAPixelAfterTheOtherIsWithinWalkingReach) {
  struct Case {
    const char* name;
    float bx, by;
    bool reachable;
  } cases[] = {
      {"same place", 0, 420, true},      {"a pixel after", 201, 420, true},
      {"two pixels after", 202, 420, false}, {"touching", 200, 420, false},
      {"a pixel before", -201, 420, true}, {"another height", 201, 421, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    AddObject(0, 420, 200, 40);
    AddObject(c.bx, c.by, 200, 40);
    ai.m_platform = 0;
    ai.m_targetPlatform = 1;
    EXPECT_EQ(ai.CanReachPlatform(), c.reachable);
  }
  ai.m_targetPlatform = 0;
  EXPECT_TRUE(ai.CanReachPlatform());
  ai.m_platform = -1;
  EXPECT_FALSE(ai.CanReachPlatform());
}

// Both fighters on one long platform, the target `dx` pixels to the right of the own centre.
class AiFightTest : public AiTest {
 protected:
  void Place(float dx) {
    AddObject(0, 420, 2000, 40);
    Fighter(1).SetPosition(500, 297, 0);
    Fighter(0).SetPosition(500 + dx, 297, 0);
    Look();
    ASSERT_TRUE(ai.CanReachPlatform());
  }
};

TEST_F(AiFightTest, ACrouchingTargetCloseByIsCounteredAfterATurn) {
  Place(50);
  Fighter(0).m_machine.m_current = StateId(FighterState::Crouch);
  Look();
  std::vector<uint32_t> d = SeedWhere([](auto& v) { return v[0] % 3 == 0; });
  EXPECT_TRUE(ai.Fight());
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 1}, {AICommand::StrongAttack, 10 + d[1] % 3}}));

  ai.m_commandQueue.clear();
  d = SeedWhere([](auto& v) { return v[0] % 3 != 0 && v[1] % 2 == 0; });
  EXPECT_TRUE(ai.CounterCrouchingTarget(AICommand::WalkRight));
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 1}, {AICommand::Crouch, 10 + d[2] % 3},
                            {AICommand::CrouchAttack, 100 + d[3] % 25}}));

  // Neither branch: the turn is taken back.
  ai.m_commandQueue = {{AICommand::Jump, 4}};
  SeedWhere([](auto& v) { return v[0] % 3 != 0 && v[1] % 2 != 0; });
  EXPECT_FALSE(ai.CounterCrouchingTarget(AICommand::WalkRight));
  EXPECT_EQ(Queued(), (Plan{{AICommand::Jump, 4}}));
}

TEST_F(AiFightTest, AStandingTargetFiftyPixelsToTheRightIsJumpedAt) {
  Place(50);
  level->m_objects.front().m_friction = 0.8f;  // the slide after the leap stops on it
  // Not crouching, so no counter; no wall: turn, jump, away, then no special move.
  const std::vector<uint32_t> d = SeedWhere([](auto& v) { return v[2] % 50 != 0 && v[3] % 20 != 0; });
  EXPECT_TRUE(ai.Fight());
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 1}, {AICommand::Jump, 50 + d[0] % 15},
                            {AICommand::WalkLeft, 5 + d[1] % 3}, {AICommand::DownAttack, 100 + d[4] % 25}}));
  // Not where the floor ends within the leap: it would land over the drop.
  level->m_objects.clear();
  AddObject(0, 420, 620, 40);
  ai.m_commandQueue.clear();
  SeedWhere([](auto& v) { return v[2] % 50 != 0 && v[3] % 20 != 0; });
  EXPECT_FALSE(ai.JumpAttack(AICommand::WalkRight, AICommand::WalkLeft));
  EXPECT_TRUE(ai.m_commandQueue.empty());
}

// A leap that brought the fighter back where it started, at a still and unhurt target, is not made
// again: against an idle player pinned beside a wall it went on for good.
TEST_F(AiFightTest, ALeapIsNotRepeatedFromWhereTheLastOneStarted) {
  Place(50);
  const auto leap = [&] {
    ai.m_commandQueue.clear();
    Look();
    SeedWhere([](auto& v) { return v[2] % 50 != 0; });
    return ai.JumpAttack(AICommand::WalkRight, AICommand::WalkLeft);
  };
  EXPECT_TRUE(leap());
  EXPECT_FALSE(leap());
  EXPECT_TRUE(ai.m_commandQueue.empty());
  Fighter(0).m_health -= 10;  // the last one hurt the target
  EXPECT_TRUE(leap());
  Fighter(1).SetPosition(495, 297, 0);  // or it starts elsewhere
  EXPECT_TRUE(leap());
  Fighter(0).SetPosition(544, 297, 0);  // or the target has moved
  EXPECT_TRUE(leap());
}

TEST_F(AiFightTest, ATargetToTheLeftIsJumpedAtOnlyOneTimeInTwenty) {
  Place(-50);
  SeedWhere([](auto& v) { return v[0] % 20 != 0; });
  EXPECT_FALSE(ai.JumpAttack(AICommand::WalkLeft, AICommand::WalkRight));
  EXPECT_TRUE(ai.m_commandQueue.empty());
  const std::vector<uint32_t> d = SeedWhere([](auto& v) { return v[0] % 20 == 0 && v[3] % 50 == 0; });
  EXPECT_TRUE(ai.JumpAttack(AICommand::WalkLeft, AICommand::WalkRight));
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkLeft, 1}, {AICommand::Jump, 50 + d[1] % 15},
                            {AICommand::WalkRight, 5 + d[2] % 3}, {AICommand::JumpThenSpecial, 1}}));
}

TEST_F(AiFightTest, SpecialsNeedMoreThanTwentyEnergy) {
  Place(30);
  Fighter(1).m_health = 90;
  Fighter(1).m_energy = 20;
  platform::SeedRand(5);
  EXPECT_FALSE(ai.TrySpecialAttack());
  EXPECT_FALSE(ai.TrySpecialMove());
  EXPECT_EQ(platform::Rand(), Draws(5, 1)[0]);  // and nothing was drawn
  EXPECT_TRUE(ai.m_commandQueue.empty());

  Fighter(1).m_energy = 21;
  // Health 100 or below draws both chances; the second replaces the first.
  SeedWhere([](auto& v) { return v[0] % 300 == 0 && v[1] % 100 == 0; }, 2);
  EXPECT_TRUE(ai.TrySpecialAttack());
  EXPECT_EQ(Queued(), (Plan{{AICommand::Special, 1}}));
  ai.m_commandQueue.clear();
  SeedWhere([](auto& v) { return v[0] % 300 == 0 && v[1] % 100 != 0; }, 2);
  EXPECT_TRUE(ai.TrySpecialAttack());
  EXPECT_EQ(Queued(), (Plan{{AICommand::BestSpecial, 1}}));
  ai.m_commandQueue.clear();
  // Otherwise one roll of 200 picks a special by its value.
  Fighter(1).m_health = 150;
  SeedWhere([](auto& v) { return v[0] % 200 == 4; }, 1);
  EXPECT_TRUE(ai.TrySpecialAttack());
  SeedWhere([](auto& v) { return v[0] % 200 == 2; }, 1);
  EXPECT_FALSE(ai.TrySpecialAttack());
  EXPECT_EQ(Queued(), (Plan{{AICommand::BestSpecial2, 1}}));
}

// A fighter whose aerial special lays a mine does not make it next to its target, who would set it
// off under both: no special after a jump, none that starts with a jump. Its specials on the ground
// stay, and a fighter whose aerial special launches something else keeps it. (The fight's moves are
// chosen on the ground only, so no special is chosen in the air.)
TEST_F(AiFightTest, AnAerialSpecialThatLaysAMineIsNotMadeAtTheTarget) {
  struct Case {
    const char* name;
    int32_t projectile;  // the kind in every projectile slot of the fighter
    uint32_t roll;       // the value of the roll of 200, or 200 for the special after a jump
    bool made;
  } cases[] = {
      {"after a jump", ProjectileId(ProjectileKind::Mine), 200, false},
      {"... with bullets", ProjectileId(ProjectileKind::Bullet), 200, true},
      {"jump then special", ProjectileId(ProjectileKind::Mine), 0, false},
      {"... with bullets", ProjectileId(ProjectileKind::Bullet), 0, true},
      {"forward, on the ground", ProjectileId(ProjectileKind::Mine), 1, true},
  };
  Place(50);
  Fighter(1).SetKind(TypeId(FighterType::Commando));
  Fighter(1).m_health = 150;
  Fighter(1).AllocProjectiles(5);
  Fighter(1).m_contact.onGround = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (uint32_t i = 0; i < 5; ++i) Fighter(1).SetProjectile(i, c.projectile);
    ai.m_commandQueue.clear();
    if (c.roll == 200) {
      SeedWhere([](auto& v) { return v[0] % 50 == 0; }, 1);
      EXPECT_EQ(ai.TrySpecialMove(), c.made);
    } else {
      SeedWhere([&](auto& v) { return v[0] % 200 == c.roll; }, 1);
      EXPECT_EQ(ai.TrySpecialAttack(), c.made);
    }
    EXPECT_EQ(ai.m_commandQueue.empty(), !c.made);
  }
}

TEST_F(AiFightTest, AFarTargetIsWalkedToUnlessAWallStandsAhead) {
  Place(300);
  const std::vector<uint32_t> d = Draws(3, 1);
  EXPECT_TRUE(ai.Fight());
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 50 + d[0] % 15}}));

  // A wall where the target's body would stand one body width ahead.
  ai.m_commandQueue.clear();
  AddObject(570, 300, 20, 100);
  Draws(3, 1);
  EXPECT_TRUE(ai.Fight());
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkLeft, 50 + d[0] % 15}}));

  // A target whose frame has no Body box is not fought: the controller follows a path instead.
  ai.m_commandQueue.clear();
  Fighter(0).SetCollisionBox(0, 0, kBodyTop, kBodyBottom, kBodyLeft, kBodyRight, BoxKind::Attack);
  EXPECT_FALSE(ai.Fight());
}

// A walk of the fight never leads past the end of the floor into a drop out of the level or into a
// hazard; a lower floor is walked down to.
TEST_F(AiTest, AFightWalkStopsWhereTheFloorEndsOverADropOrAHazard) {
  struct Case {
    const char* name;
    float x;           // the own position; the floor starts at 400, a wall stands 70 to the right
    BoxKind beyond;    // what lies left of the floor's start: Empty, a lower floor or a hazard
    bool walks;
  } cases[] = {
      {"floor on", 500, BoxKind::Empty, true},
      {"a drop out of the level", 380, BoxKind::Empty, false},
      {"a hazard", 380, BoxKind::Out, false},
      {"a lower floor", 380, BoxKind::Solid, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    AddObject(400, 420, 1600, 40);
    AddObject(c.x + 70, 300, 20, 100);  // the wall: the walk is away from the target, to the left
    if (c.beyond != BoxKind::Empty) AddObject(0, c.beyond == BoxKind::Out ? 560 : 520, 400, 40, c.beyond);
    Fighter(1).SetPosition(c.x, 297, 0);
    Fighter(0).SetPosition(c.x + 300, 297, 0);
    Look();
    ai.m_commandQueue.clear();
    EXPECT_EQ(ai.Fight(), c.walks);
    EXPECT_EQ(Queued().empty(), !c.walks);
  }
  // A walk under way ends at the edge.
  level->m_objects.clear();
  AddObject(400, 420, 1600, 40);
  AddObject(570, 300, 20, 100);
  Fighter(1).SetPosition(500, 297, 0);
  Look();
  ai.m_commandQueue.clear();
  ASSERT_TRUE(ai.Fight());
  ASSERT_EQ(ai.m_commandQueue.front().command, AICommand::WalkLeft);
  Fighter(1).SetPosition(380, 297, 0);
  ai.Update(16);
  EXPECT_TRUE(ai.m_commandQueue.empty() || ai.m_commandQueue.front().command != AICommand::WalkLeft);
}

// Sliding toward the end of its floor over a drop or a hazard, a fighter of the fight walks the
// other way, whatever move it had planned: the slide of a walk or a blow carries it off otherwise.
// A slide toward floor, a slow one and the steps of a path keep their plan.
TEST_F(AiTest, ASlideTowardAFloorsEndOverADropIsBraked) {
  struct Case {
    const char* name;
    float vx;        // the own speed; the floor starts at 400, the body's left edge is at 430
    BoxKind beyond;  // what lies left of the floor's start: Empty, a lower floor or a hazard
    bool fightMove;  // the plan is a move of the fight, not a step along a path
    bool brakes;
  } cases[] = {
      {"toward a drop out of the level", -37, BoxKind::Empty, true, true},
      {"toward a hazard", -37, BoxKind::Out, true, true},
      {"toward a lower floor", -37, BoxKind::Solid, true, false},
      {"away from the drop", 37, BoxKind::Empty, true, false},
      {"slowly", -5, BoxKind::Empty, true, false},
      {"along a path", -37, BoxKind::Empty, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    AddObject(400, 420, 1600, 40);
    if (c.beyond != BoxKind::Empty) AddObject(0, c.beyond == BoxKind::Out ? 560 : 520, 400, 40, c.beyond);
    Fighter(1).SetPosition(430 - kBodyLeft, 297, 0);
    Fighter(0).SetPosition(700, 297, 0);
    Fighter(1).m_velocity[0] = c.vx;
    Look();
    const Plan plan{{AICommand::Attack, 9}};
    ai.m_commandQueue = {plan.begin(), plan.end()};
    ai.m_plan.purpose.fightMove = c.fightMove;
    ai.Decide();
    const Plan brake{{AICommand::WalkRight, 1}};
    EXPECT_EQ(Queued(), c.brakes ? brake : plan);
  }
}

// With nothing queued the fight's next move may be a blow or a special, which hears no walk until it
// has ended: sliding fast toward a floor's end, a fighter brakes first unless the floor's friction
// alone stops the slide short of the end.
TEST_F(AiFightTest, ASlideIsBrakedBeforeABlowThatHearsNoBrake) {
  struct Case {
    const char* name;
    float friction;
    bool brakes;
  } cases[] = {
      {"a slippery floor", 0.25f, true},
      {"a rough floor", 0.8f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    AddObject(0, 420, 500 + kBodyRight + 120, 40).m_friction = c.friction;  // ends 120 past the body
    Fighter(1).SetPosition(500, 297, 0);
    Fighter(0).SetPosition(530, 297, 0);
    Fighter(1).m_velocity[0] = 40;
    Look();
    ai.m_commandQueue.clear();
    ai.m_plan = {};
    const std::vector<uint32_t> d = SeedWhere([](auto& v) { return v[0] % 3 == 0; });
    ai.Decide();
    const Plan brake{{AICommand::WalkLeft, 1}};
    const Plan blow{{AICommand::WalkRight, 1}, {AICommand::Attack, 10 + d[1] % 3}};
    EXPECT_EQ(Queued(), c.brakes ? brake : blow);
  }
}

// Close by, a dodge (always pushed to the right) is made where the floor goes on past the push, and
// given up where the floor ends within it.
TEST_F(AiFightTest, ADodgeIsNotMadeWhereTheFloorEndsWithinItsPush) {
  for (const float floorEnd : {2000.0f, 600.0f}) {
    SCOPED_TRACE(floorEnd);
    level->m_objects.clear();
    Place(-50);  // the target to the left: away is to the right, the way of the push
    level->m_objects.clear();
    AddObject(0, 420, static_cast<int32_t>(floorEnd), 40);
    Fighter(1).m_energy = 0;  // no special
    ai.m_commandQueue.clear();
    SeedWhere([](auto& v) { return v[0] % 3 != 0 && v[1] % 4 != 0 && v[2] % 10 == 0; });
    const bool dodges = floorEnd > 1000;
    EXPECT_EQ(ai.CloseCombat(AICommand::WalkLeft, AICommand::WalkRight), dodges);
    const Plan dodge{{AICommand::WalkRight, 1}, {AICommand::DodgeRight, 1}};
    EXPECT_EQ(Queued(), dodges ? dodge : Plan{});
  }
}

// No friction brakes a flight: a jump made while sliding keeps the slide's speed until it comes down,
// hundreds of pixels on. A leap, a jump with a special after it, and a plan about to jump are made
// only where the jump at that speed, with the fighter's own jump, comes down on floor; otherwise a
// fighter sliding toward a drop or a hazard brakes first.
TEST_F(AiTest, AJumpMadeWhileSlidingComesDownOnFloor) {
  struct Case {
    const char* name;
    float vx;           // the own speed, the target 50 to the right
    float floorLeft;    // the floor under both, from here to 2000 (the own body's left edge is at 533)
    float floorRight;
    BoxKind beyond;     // what lies past the floor's ends: a drop out of the level or a hazard
    bool leaps;
  } cases[] = {
      {"standing", 0, 0, 700, BoxKind::Empty, true},
      {"standing, the floor ending within the leap", 0, 0, 620, BoxKind::Empty, false},
      {"sliding right toward a drop", 52.7f, 0, 900, BoxKind::Empty, false},
      {"sliding right toward a hazard", 52.7f, 0, 900, BoxKind::Out, false},
      {"sliding right, floor on", 52.7f, 0, 2000, BoxKind::Empty, true},
      {"sliding left toward a drop", -52.7f, 250, 2000, BoxKind::Empty, false},
      {"sliding left, floor on", -52.7f, -1000, 2000, BoxKind::Empty, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    level->m_width = 2000;
    AddObject(c.floorLeft, 420, static_cast<int32_t>(c.floorRight - c.floorLeft), 40).m_friction = 0.8f;
    if (c.beyond == BoxKind::Out) {
      AddObject(c.floorRight, 560, 400, 40, BoxKind::Out);
      AddObject(c.floorLeft - 400, 560, 400, 40, BoxKind::Out);
    }
    Fighter(1).SetKind(TypeId(FighterType::Valtrin));
    Fighter(1).m_speed = 70;
    Fighter(1).SetPosition(500, 297, 0);
    Fighter(0).SetPosition(550, 297, 0);
    Fighter(1).m_velocity[0] = c.vx;
    Look();
    // The leap at the target.
    ai.m_commandQueue.clear();
    SeedWhere([](auto& v) { return v[2] % 50 != 0; });
    ai.m_plan = {};
    EXPECT_EQ(ai.JumpAttack(AICommand::WalkRight, AICommand::WalkLeft), c.leaps);
    // The jump with a special after it.
    ai.m_commandQueue.clear();
    Fighter(1).m_health = 150;
    SeedWhere([](auto& v) { return v[0] % 200 == 0; }, 1);
    EXPECT_EQ(ai.TrySpecialAttack(), c.leaps || c.vx == 0);
    // A plan of the fight about to jump: a fast slide brakes where the jump would not land.
    const Plan plan{{AICommand::Jump, 50}, {AICommand::DownAttack, 100}};
    ai.m_commandQueue = {plan.begin(), plan.end()};
    ai.m_plan.purpose.fightMove = true;
    ai.Decide();
    const Plan brake{{c.vx > 0 ? AICommand::WalkLeft : AICommand::WalkRight, 1}};
    EXPECT_EQ(Queued(), c.vx != 0 && !c.leaps ? brake : plan);
  }
}

// A leap is all the keys it queues: up held past the landing jumps again, the push away in the air
// turns the flight round at the fighter's air speed, and the attack after it keeps that speed until
// it comes down, hundreds of pixels back on a slippery floor. A leap is made only where all of it
// stays over floor, either way.
TEST_F(AiFightTest, ALeapIsJudgedByEveryKeyItQueues) {
  struct Case {
    const char* name;
    FighterType fighter;
    float floorLeft;  // the floor under both, from here to 2000 (the own body's left edge is at 533)
    float friction;
    bool leaps;
  } cases[] = {
      {"floor all round", FighterType::Valtrin, -1000, 0.25f, true},
      {"the floor ending behind, within the push away", FighterType::Valtrin, 250, 0.25f, false},
      {"the floor ending behind, a rough floor stopping the slide", FighterType::Valtrin, 250, 0.8f, true},
      {"a weaker jump, floor all round", FighterType::Grisholt, -1000, 0.25f, true},
      {"a weaker jump: longer in the air after the push away", FighterType::Grisholt, 100, 0.25f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    AddObject(c.floorLeft, 420, static_cast<int32_t>(2000 - c.floorLeft), 40).m_friction = c.friction;
    AddObject(c.floorLeft - 400, 560, 400, 40, BoxKind::Out);
    Fighter(1).SetKind(TypeId(c.fighter));
    Fighter(1).m_speed = 70;
    Fighter(1).SetPosition(500, 297, 0);
    Fighter(0).SetPosition(550, 297, 0);
    Look();
    ai.m_commandQueue.clear();
    ai.m_plan = {};
    // Up held for 64 frames, the most a leap holds it; no special after the push away.
    SeedWhere([](auto& v) { return v[0] % 15 == 14 && v[2] % 50 != 0 && v[3] % 20 != 0; });
    EXPECT_EQ(ai.JumpAttack(AICommand::WalkRight, AICommand::WalkLeft), c.leaps);
    EXPECT_EQ(ai.m_commandQueue.empty(), !c.leaps);
  }
}

// A special whose own push carries the fighter (Elder Tavin's hop forward, his straight leap that
// keeps the slide's speed in the air) is judged as a leap is: made only where it comes down on floor.
TEST_F(AiFightTest, ASpecialThatCarriesTheFighterComesDownOnFloor) {
  struct Case {
    const char* name;
    FighterType fighter;
    uint32_t roll;   // the draw that picks the special: 1 the forward special, 8 the down special
    float slide;     // the own speed
    float floorEnd;  // how far past the own body's right edge the floor ends
    bool chosen;
  } cases[] = {
      {"a hop, the floor ending within it", FighterType::ElderTavin, 1, 0, 100, false},
      {"a hop, floor on", FighterType::ElderTavin, 1, 0, 1400, true},
      {"a leap straight up while sliding, the floor ending within the slide", FighterType::ElderTavin, 8, 40, 150,
       false},
      {"a leap straight up standing", FighterType::ElderTavin, 8, 0, 150, true},
      {"a forward special that carries nobody", FighterType::Kadrel, 1, 0, 100, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    level->m_objects.clear();
    level->m_height = 600;
    AddObject(0, 420, static_cast<int32_t>(500 + kBodyRight + c.floorEnd), 40).m_friction = 0.8f;
    Fighter(1).SetKind(TypeId(c.fighter));
    Fighter(1).m_speed = 70;
    Fighter(1).m_facing = 0;  // to the right
    Fighter(1).SetPosition(500, 297, 0);
    Fighter(1).m_velocity[0] = c.slide;
    Fighter(0).SetPosition(530, 297, 0);
    Look();
    ai.m_commandQueue.clear();
    SeedWhere([&c](auto& v) { return v[0] % 200 == c.roll; }, 1);
    EXPECT_EQ(ai.TrySpecialAttack(), c.chosen);
    EXPECT_EQ(ai.m_commandQueue.empty(), !c.chosen);
  }
}

// How far a dodge carries a fighter is its own: its dodge speed and how long the dodge lasts, on a
// floor without friction here. A short quick dodge is made where a long one would leave the floor.
TEST_F(AiFightTest, ADodgeIsMadeWhereTheFightersOwnDodgeStaysOnTheFloor) {
  struct Case {
    FighterType fighter;
    float slide;  // the own speed when the dodge is chosen
    bool dodges;
  } cases[] = {
      {FighterType::Vessik, 0, true},    // 77 for 250 ms
      {FighterType::Morrek, 0, false},   // 75 for 600 ms
      {FighterType::Vessik, 40, false},  // a dodge adds to the slide
      {FighterType::Morrek, -75, true},  // ... or brakes it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(FactsOf(c.fighter).name + std::string(" sliding at ") + std::to_string(c.slide));
    level->m_objects.clear();
    Place(-50);  // the target to the left: away is to the right, the way of the dodge
    level->m_objects.clear();
    AddObject(0, 420, 850, 40);  // 250 past the own body's right edge
    Fighter(1).SetKind(TypeId(c.fighter));
    Fighter(1).m_energy = 0;  // no special
    Fighter(1).m_velocity[0] = c.slide;
    Look();
    ai.m_commandQueue.clear();
    SeedWhere([](auto& v) { return v[0] % 3 != 0 && v[1] % 4 != 0 && v[2] % 10 == 0; });
    EXPECT_EQ(ai.CloseCombat(AICommand::WalkLeft, AICommand::WalkRight), c.dodges);
  }
}

// A move of the fight chosen in the air would start where the fighter lands, the jump's drift
// still on: the fight's moves are chosen on the ground.
TEST_F(AiFightTest, TheFightsMovesAreChosenOnTheGround) {
  Place(300);
  ai.m_commandQueue.clear();
  Fighter(1).m_contact.onGround = 0;
  ai.Decide();
  EXPECT_TRUE(Queued().empty());
  Fighter(1).m_contact.onGround = 1;
  ai.Decide();
  ASSERT_FALSE(Queued().empty());
  EXPECT_EQ(Queued().front().command, AICommand::WalkRight);
}

TEST_F(AiFightTest, AWalkTowardTheTargetEndsWhereABlowReachesItAndAWalkAwayDoesNot) {
  Place(300);
  ASSERT_TRUE(ai.Fight());
  ASSERT_EQ(ai.m_commandQueue.front().command, AICommand::WalkRight);
  // Out of a blow's reach (within a leap's): the walk goes on.
  Fighter(0).SetPosition(550, 297, 0);
  ai.Update(16);
  ASSERT_FALSE(ai.m_commandQueue.empty());
  EXPECT_EQ(ai.m_commandQueue.front().command, AICommand::WalkRight);
  // Within it: the rest of the walk is dropped, and the plan made in its place is a blow.
  Fighter(0).SetPosition(540, 297, 0);
  std::vector<uint32_t> d = SeedWhere([](auto& v) { return v[0] % 3 == 0; });
  ai.Update(16);
  EXPECT_EQ(Queued(), (Plan{{AICommand::Attack, 10 + d[1] % 3}}));

  // A walk away from a wall ahead is not a walk toward the target: it goes on.
  ai.m_commandQueue.clear();
  Fighter(0).SetPosition(800, 297, 0);
  AddObject(570, 300, 20, 100);
  Look();
  ASSERT_TRUE(ai.Fight());
  ASSERT_EQ(ai.m_commandQueue.front().command, AICommand::WalkLeft);
  Fighter(0).SetPosition(540, 297, 0);
  ai.Update(16);
  ASSERT_FALSE(ai.m_commandQueue.empty());
  EXPECT_EQ(ai.m_commandQueue.front().command, AICommand::WalkLeft);
}

// A ground node and a ledge node 120 pixels higher, joined both ways.
class AiPathTest : public AiTest {
 protected:
  void SetUp() override {
    AiTest::SetUp();
    CNodeGraph& g = level->m_graph;
    g.SetNode(0, 0, 400, 500);
    g.SetNode(1, 500, 600, 380);
    g.AddConnection(0, 1, 130);
    g.AddConnection(1, 0, 130);
    StandAt(Fighter(1), 100, 501);
    StandAt(Fighter(0), 560, 381);
  }
  // Puts the fighter's foot point (body middle, lowest edge) at (x, y).
  static void StandAt(CCharacter& ch, float x, float y) {
    ch.SetPosition(x - (kBodyLeft + kBodyRight) / 2, y - kBodyBottom, 0);
  }
};

TEST_F(AiPathTest, NearestNodesLieWithinFortyFivePixelsOfTheFeet) {
  EXPECT_EQ(ai.NearestNode(Fighter(1)), 0);
  EXPECT_EQ(ai.NearestNode(Fighter(0)), 1);
  StandAt(Fighter(2), 300, 455);
  EXPECT_EQ(ai.NearestNode(Fighter(2)), 0);
  StandAt(Fighter(2), 300, 454);
  EXPECT_EQ(ai.NearestNode(Fighter(2)), -1);
  // Two nodes as near: the lower number.
  level->m_graph.SetNode(2, 0, 50, 500);
  EXPECT_EQ(ai.NearestNode(Fighter(1)), 0);
  Fighter(1).m_contact.onGround = 0;
  EXPECT_EQ(ai.NearestNode(Fighter(1)), -1);
}

TEST_F(AiPathTest, AHigherNodeIsReachedByWalkingAndTheFightersJump) {
  // Standing on node 0, the step toward node 1 is walk right, Kadrel's jump, walk right.
  const std::vector<uint32_t> d = Draws(9, 3);
  EXPECT_FALSE(ai.StepAlongPath(0, 1));
  EXPECT_TRUE(ai.StepAlongPath(1, -1));
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 5 + d[0] % 3}, {AICommand::Jump, 10 + d[1] % 3},
                            {AICommand::WalkRight, 5 + d[2] % 3}}));

  // Through the control loop: the fight is out of reach (no platforms), the path is followed and
  // the first frame of the plan goes to the slot.
  ai.m_commandQueue.clear();
  Draws(9, 3);
  ai.Update(16);
  EXPECT_EQ(slots[1].m_held, CommandWord(CommandWord::kValid | CommandWord::kRight, 0));
  EXPECT_EQ(slots[1].m_pressed, slots[1].m_held);
  EXPECT_EQ(Queued().size(), d[0] % 3 + 5 > 1 ? 3u : 2u);

  // The jump is the one of the fighter the slot plays, whatever the controller was set up with
  // (the controller's own where the slot plays none); other types do not jump.
  const Plan hop{{AICommand::WalkRight, 5 + d[0] % 3}, {AICommand::Jump, 10 + d[1] % 3},
                 {AICommand::WalkRight, 5 + d[2] % 3}};
  struct Case {
    uint32_t controller;
    uint32_t played;
    Plan expected;
  } cases[] = {
      {102, 101, hop},
      {102, PlayerSlot::kEmptyFighter, hop},
      {7, 104, hop},
      {7, PlayerSlot::kEmptyFighter, {{AICommand::WalkRight, 5 + d[0] % 3}, {AICommand::WalkRight, 5 + d[1] % 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.controller) + " playing " + std::to_string(c.played));
    ai.m_commandQueue.clear();
    ai.m_fighterType = c.controller;
    slots[1].m_fighterId = c.played;
    Draws(9, 3);
    EXPECT_TRUE(ai.StepAlongPath(1, -1));
    Plan got = Queued();
    got.resize(c.expected.size(), {});
    EXPECT_EQ(got, c.expected);
  }
}

TEST_F(AiPathTest, StepsBetweenNodesOfOneFloorAndOnANodesMiddle) {
  CNodeGraph& g = level->m_graph;
  g.SetNode(0, 0, 40, 500);
  g.SetNode(1, 300, 340, 500);
  // The feet in the gap between two nodes of one floor: that pair is behind, the next is tried.
  StandAt(Fighter(1), 200, 501);
  EXPECT_FALSE(ai.StepAlongPath(1, 0));
  EXPECT_TRUE(ai.StepAlongPath(1, -1));
  ai.m_commandQueue.clear();
  // Exactly over a lower node's middle: no walk, but the step counts.
  StandAt(Fighter(1), 650, 420);
  g.SetNode(1, 640, 660, 500);
  EXPECT_TRUE(ai.StepAlongPath(1, -1));
  EXPECT_TRUE(ai.m_commandQueue.empty());
  EXPECT_FALSE(ai.StepAlongPath(5, -1));
  EXPECT_FALSE(ai.StepAlongPath(-1, -1));
  // A path of one node, or none, plans nothing.
  StandAt(Fighter(0), 100, 501);
  EXPECT_FALSE(ai.FollowPath());
  Fighter(0).m_contact.onGround = 0;
  EXPECT_FALSE(ai.FollowPath());
  EXPECT_TRUE(ai.m_commandQueue.empty());
}

TEST_F(AiPathTest, AFloorHeldByTheBodysEdgeAloneIsClimbedOntoNotWalkedOnto) {
  // A floor from x 200 on; the node at its middle lies to the right of the fighter.
  AddObject(200, 500, 200, 20);
  level->m_graph.SetNode(0, 300, 340, 500);
  const std::vector<uint32_t> d = Draws(9, 3);
  const Plan walk{{AICommand::WalkRight, 5 + d[0] % 3}};
  const Plan climb{{AICommand::WalkRight, 5 + d[0] % 3}, {AICommand::Jump, 10 + d[1] % 3},
                   {AICommand::WalkRight, 5 + d[2] % 3}};
  struct Case {
    float foot;
    Plan expected;
  } cases[] = {{190, climb}, {210, walk}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.foot);
    ai.m_commandQueue.clear();
    StandAt(Fighter(1), c.foot, 501);
    Draws(9, 3);
    EXPECT_TRUE(ai.StepAlongPath(0, -1));
    EXPECT_EQ(Queued(), c.expected);
  }
}

// Two nodes over one spot of a floor, the path going on over the floor's end down to a lower one:
// a fighter past that end, held by its body's edge, goes on down instead of climbing back onto the
// floor, which took it up to the ledge above on the map where this looped.
TEST_F(AiPathTest, ANodeOverTheSameSpotAsTheNextIsPassedWithIt) {
  AddObject(200, 500, 200, 20);  // the floor, to x 400
  CNodeGraph& g = level->m_graph;
  g.SetNode(0, 300, 324, 500);
  g.SetNode(1, 290, 330, 500);
  g.SetNode(2, 480, 500, 620);
  g.AddConnection(1, 2, 130);
  StandAt(Fighter(1), 410, 501);
  StandAt(Fighter(0), 490, 621);
  ASSERT_EQ(ai.NearestNode(Fighter(1)), 0);
  ASSERT_EQ(ai.FindPath(0, 2), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(ai.StepAlongPath(0, 1));
  EXPECT_TRUE(ai.m_commandQueue.empty());
  const std::vector<uint32_t> d = Draws(9, 2);
  Look();
  EXPECT_TRUE(ai.FollowPath());
  EXPECT_EQ(Queued(), (Plan{{AICommand::WalkRight, 5 + d[0] % 3}, {AICommand::WalkRight, 5 + d[1] % 3}}));
}

// A match that ends with a climb under way leaves its aim behind, a place of the old level: the next
// match's fighter, falling from its spawn point, is not steered toward it.
TEST_F(AiPathTest, ANewMatchStartsWithoutTheClimbOfTheLast) {
  const auto steered = [&] {
    ai.m_commandQueue.clear();  // the climb's keys are played out, its flight goes on
    Fighter(1).m_contact.onGround = 0;
    Fighter(1).m_machine.m_current = StateId(FighterState::Aerial);
    ai.Update(16);
    return slots[1].m_held.Has0(CommandWord::kLeft) || slots[1].m_held.Has0(CommandWord::kRight);
  };
  ASSERT_TRUE(ai.StepAlongPath(1, -1));  // toward node 1, to the right
  EXPECT_TRUE(steered());                // in the same match
  ASSERT_TRUE(ai.StepAlongPath(1, -1));
  ai.Reset();  // the match ends; the next starts on the same map
  CAI::SetLevel(level.get());
  ai.LinkSlots(slots);
  EXPECT_FALSE(steered());
  EXPECT_TRUE(ai.m_commandQueue.empty());
}

// The last leap of a match is no reason not to leap in the next, whoever stands where.
TEST_F(AiFightTest, ANewMatchStartsWithoutTheLeapOfTheLast) {
  Place(50);
  const auto leap = [&] {
    ai.m_commandQueue.clear();
    Look();
    SeedWhere([](auto& v) { return v[2] % 50 != 0; });
    return ai.JumpAttack(AICommand::WalkRight, AICommand::WalkLeft);
  };
  ASSERT_TRUE(leap());
  ai.Reset();
  CAI::SetLevel(level.get());
  ai.LinkSlots(slots);
  EXPECT_TRUE(leap());
}

TEST_F(AiTest, APlanLeftFromTheLastMatchIsPlayedOutFirst) {
  ai.m_commandQueue = {{AICommand::Crouch, 2}};
  ai.Reset();
  EXPECT_EQ(CAI::s_level, nullptr);
  EXPECT_FLOAT_EQ(ai.m_factor, 0.75f);
  CAI::SetLevel(level.get());
  ai.LinkSlots(slots);
  ai.Update(16);
  EXPECT_EQ(slots[1].m_held.word0, CommandWord::kValid | CommandWord::kDown);
  ai.Update(16);
  EXPECT_EQ(slots[1].m_held.word0, CommandWord::kValid | CommandWord::kDown);
}

}  // namespace
