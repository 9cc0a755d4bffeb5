#include <functional>
#include <memory>
#include <vector>

#include "fighter_fixture.h"
#include "fixtures/food_masters.h"
#include "world/game_object.h"

namespace {

using MoveSetTemplateTest = FighterTest;

TEST_F(MoveSetTemplateTest, StandGainsOneEnergyEvery120MsTheFirstAfter60) {
  ch.m_energy = 50;
  Advance(60);
  Frame();
  EXPECT_EQ(ch.m_energy, 50);
  Advance(1);
  Frame();
  EXPECT_EQ(ch.m_energy, 51);
  Advance(120);
  Frame();
  EXPECT_EQ(ch.m_energy, 51);
  Advance(1);
  Frame();
  EXPECT_EQ(ch.m_energy, 52);

  // Full energy stays full while the clock keeps stepping.
  ch.m_energy = 100;
  Advance(121);
  Frame();
  EXPECT_EQ(ch.m_energy, 100);
  EXPECT_EQ(ch.m_energyTime, Now());
}

TEST_F(MoveSetTemplateTest, ParryDrainsEnergyThenHealthDownToOneAndEnds) {
  ch.m_energy = 1;
  ch.m_health = 3;
  PressFrame(kParry);
  ASSERT_EQ(State(), FighterState::Parry);
  Advance(125);
  Frame();
  EXPECT_EQ(ch.m_energy, 1);
  Advance(1);
  Frame();
  EXPECT_EQ(ch.m_energy, 0);
  Advance(251);
  Frame();
  EXPECT_EQ(ch.m_health, 2);
  EXPECT_EQ(State(), FighterState::Parry);
  Advance(251);
  Frame();
  EXPECT_EQ(ch.m_health, 1);
  EXPECT_EQ(State(), FighterState::Stand);  // ended by itself at health 1

  // Parry cannot be entered at health 1.
  Advance(100);
  PressFrame(kParry);
  EXPECT_EQ(State(), FighterState::Stand);

  // Anything but parry alone held ends it.
  ch.m_health = 100;
  PressFrame(kParry);
  ASSERT_EQ(State(), FighterState::Parry);
  Hold(kParry | kAttack);
  Frame();
  EXPECT_EQ(State(), FighterState::Stand);
}

TEST_F(MoveSetTemplateTest, SpecialCostsChargeCostPlusOneTheShortfallFromHealth) {
  struct Case {
    int32_t energy, energyAfter, healthChange;
  };
  const Case cases[] = {{10, 0, -9}, {20, 0, 1}, {21, 0, 0}, {50, 29, 0}};
  for (const Case& c : cases) {
    ch.m_attacks[8].energyCost = 20;
    ch.m_energy = c.energy;
    ch.m_health = 150;
    PaySpecialCost(&slot, 8);
    EXPECT_EQ(ch.m_energy, c.energyAfter) << "energy " << c.energy;
    EXPECT_EQ(ch.m_health, 150 + c.healthChange) << "energy " << c.energy;
  }

  // The special attack pays its own entry's cost on entry.
  ch.m_attacks[8].energyCost = 20;
  ch.m_energy = 10;
  ch.m_health = 150;
  PressFrame(kSpecial);
  EXPECT_EQ(State(), FighterState::SpecialAttack1);
  EXPECT_EQ(ch.m_energy, 0);
  EXPECT_EQ(ch.m_health, 141);
}

TEST_F(MoveSetTemplateTest, BestSpecialCostTurnsEnergyBelowFullIntoHealth) {
  struct Case {
    int32_t energy, energyAfter, healthChange;
  };
  const Case cases[] = {{100, 70, 0}, {99, 0, 69}, {10, 0, -20}};
  for (const Case& c : cases) {
    ch.m_attacks[12].energyCost = 30;
    ch.m_energy = c.energy;
    ch.m_health = 100;
    PayBestSpecialCost(&slot);
    EXPECT_EQ(ch.m_energy, c.energyAfter) << "energy " << c.energy;
    EXPECT_EQ(ch.m_health, 100 + c.healthChange) << "energy " << c.energy;
  }
}

TEST_F(MoveSetTemplateTest, SpecialThatDrainsHealthEndsAsSuicide) {
  ch.m_attacks[8].energyCost = 50;
  ch.m_energy = 0;
  ch.m_health = 40;
  PressFrame(kSpecial);
  ASSERT_EQ(State(), FighterState::SpecialAttack1);
  EXPECT_EQ(ch.m_health, -9);
  ch.m_atLastFrame = 1;
  Hold(0);
  Frame();
  EXPECT_EQ(State(), FighterState::Dead);
  EXPECT_EQ(slot.m_suicides, 1);
  EXPECT_EQ(slot.m_deaths, 1);
}

// However health runs out, the fighter dies at the start of the next frame, in whatever state it
// was left in, and the death is credited once: to the hitter, or as its own doing.
TEST_F(MoveSetTemplateTest, AFighterWhoseHealthRunsOutDiesWhicheverStateItIsIn) {
  struct Case {
    const char* what;
    std::function<void()> drive;
    uint8_t suicides;
    int32_t lastAttacker;
  };
  const Case cases[] = {
      {"a special paid with health, a direction held as it ends",
       [this] {
         ch.m_attacks[8].energyCost = 50;
         PressFrame(kSpecial);
         ASSERT_EQ(ch.m_health, -9);
         ch.m_atLastFrame = 1;
         Hold(kRight);
         Frame();
       },
       1, 8},
      {"a hit in the air",
       [this] {
         Reach(FighterState::Aerial);
         PressFrame(kUp | kAttack);
         ASSERT_EQ(State(), FighterState::AerialUpAttack);
         ch.m_contact.hit = 1;
         ch.m_contact.damage = 50;
         ch.m_contact.attacker = 2;
         Frame();
       },
       0, 2},
      {"a parry draining the last health",
       [this] {
         ch.m_health = 1;
         PressFrame(kLeft | kParry);
         ASSERT_EQ(State(), FighterState::Dodge);
         ch.m_atLastFrame = 1;
         Advance(421);
         Hold(kParry);
         Frame();
         ASSERT_EQ(State(), FighterState::Parry);  // a dodge ends in Parry whatever the health
         Advance(126);
         Frame();
       },
       1, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Kadrel, 40, 0);
    ch.m_lives = 3;
    slot.m_deaths = slot.m_suicides = 0;
    c.drive();
    Frame();
    EXPECT_EQ(State(), FighterState::Dead);
    EXPECT_EQ(ch.m_lives, 2);
    EXPECT_EQ(slot.m_deaths, 1);
    EXPECT_EQ(slot.m_suicides, c.suicides);
    EXPECT_EQ(slot.m_lastAttacker, c.lastAttacker);
  }
}

// Health exactly 0 is death too: the fighter comes back only after it has cost a life.
TEST_F(MoveSetTemplateTest, ASpecialPaidDownToExactlyNoHealthCostsALife) {
  Fresh(FighterType::Kadrel, 9, 0);  // the first special charges 11: 9 from health
  ch.m_lives = 3;
  PressFrame(kSpecial);
  ASSERT_EQ(ch.m_health, 0);
  ch.m_atLastFrame = 1;
  Hold(kRight);
  Frame();
  Frame();
  Advance(4001);
  RespawnIfDue(&slot);
  EXPECT_EQ(ch.m_health, 200);
  EXPECT_EQ(ch.m_lives, 2);
  EXPECT_EQ(slot.m_deaths, 1);
  EXPECT_EQ(slot.m_suicides, 1);
}

TEST_F(MoveSetTemplateTest, FoodHealsFavouriteFillsAndTacoHurts) {
  struct Case {
    int32_t kind, health, energy;
    int32_t healthAfter, energyAfter;
    bool hit;
  };
  const Case cases[] = {
      {203, 50, 120, 200, 100, false},  // favourite: exactly full, whatever came before
      {200, 180, 90, 200, 100, false},  // ordinary item, capped
      {200, 100, 20, 130, 50, false},
      {212, 30, -1, -5, -1, true},  // taco
      {212, 35, -1, 0, -1, true},   // a hit at exactly 0
      {212, 50, -1, 15, -1, false},
  };
  for (const Case& c : cases) {
    SetUp();
    ch.m_health = c.health;
    if (c.energy >= 0) ch.m_energy = c.energy;
    ch.m_contact.touchedFood = 1;
    ch.m_contact.foodKind = c.kind;
    Frame();
    EXPECT_EQ(ch.m_health, c.healthAfter) << "kind " << c.kind << " health " << c.health;
    if (c.energyAfter >= 0) EXPECT_EQ(ch.m_energy, c.energyAfter) << "kind " << c.kind;
    EXPECT_EQ(State() == FighterState::Damaged, c.hit) << "kind " << c.kind << " health " << c.health;
    EXPECT_EQ(ch.m_ateBadFood, c.kind == 212 ? 1 : 0);
    EXPECT_EQ(ch.m_ateFavoriteFood, c.kind == 203 ? 1 : 0);
    EXPECT_EQ(ch.m_ateFood, c.kind == 200 ? 1 : 0);
    ch.m_machine.Shutdown();
  }
}

TEST_F(MoveSetTemplateTest, JumpRisesWithTheImpulseAndReleasingUpCutsTheRiseOnce) {
  PressFrame(kUp);
  ASSERT_EQ(State(), FighterState::Aerial);
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -110.0f);
  ch.m_contact.onGround = 0;
  Frame();  // up still held
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -110.0f);
  Hold(0);
  Frame();
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -40.0f);
  ch.m_velocity[1] = -90.0f;
  Frame();  // once per jump
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -90.0f);

  // Landing while still rising does not end the air state; landing while falling does.
  ch.m_contact.onGround = 1;
  Frame();
  EXPECT_EQ(State(), FighterState::Aerial);
  Frame();
  EXPECT_EQ(State(), FighterState::Walk);

  // From Walk the jump carries the same impulse.
  ch.m_velocity[1] = 0.0f;
  Press(kUp, kRight);
  Frame();
  EXPECT_EQ(State(), FighterState::Aerial);
  EXPECT_FLOAT_EQ(ch.m_velocity[1], -110.0f);
}

TEST_F(MoveSetTemplateTest, JumpingDropsTheContactsOfTheLastCollisionPass) {
  ch.m_contact.hit = 1;
  ch.m_contact.touchedFood = 1;
  ch.m_contact.foodKind = 200;
  ch.m_health = 100;
  PressFrame(kUp);
  EXPECT_EQ(State(), FighterState::Aerial);
  EXPECT_EQ(ch.m_health, 100);
  EXPECT_EQ(ch.m_contact.attacker, 8);
}

// A ground attack whose floor goes from under it ends in the air, as the strong one does; before,
// a fighter bobbing on a floor's end finished its animation off the ground every time, for good.
TEST_F(MoveSetTemplateTest, AGroundAttackThatLeavesTheFloorEndsInTheAir) {
  struct Case {
    const char* what;
    FighterState from;
    uint32_t keys;
    FighterState attack;
  } cases[] = {
      {"up attack", FighterState::Stand, kUp | kAttack, FighterState::NormalUpAttack},
      {"crouching attack", FighterState::Crouch, kDown | kAttack, FighterState::CrouchingForwardAttack},
      {"strong attack", FighterState::Stand, kRight | kAttack, FighterState::StrongStandAttack},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(FighterType::Valtrin);
    if (c.from != FighterState::Stand) Reach(c.from);
    PressFrame(c.keys);
    ASSERT_EQ(State(), c.attack);
    ch.m_contact.onGround = 0;
    ch.m_atLastFrame = 1;
    Frame();
    EXPECT_EQ(State(), FighterState::Aerial);
  }
}

TEST_F(MoveSetTemplateTest, DodgeEndsOnlyAfterItsTimeAndItsAnimation) {
  Press(kParry, kLeft);
  Frame();
  ASSERT_EQ(State(), FighterState::Dodge);
  EXPECT_FLOAT_EQ(ch.m_velocity[0], -70.0f);
  EXPECT_EQ(ch.m_facing, 0u);
  Hold(0);
  Advance(500);
  Frame();  // time is over, the animation is not
  EXPECT_EQ(State(), FighterState::Dodge);

  SetUp();
  Press(kParry, kLeft);
  Frame();
  Hold(0);
  ch.m_atLastFrame = 1;
  Advance(420);
  Frame();
  EXPECT_EQ(State(), FighterState::Dodge);
  Advance(1);
  Frame();
  EXPECT_EQ(State(), FighterState::Parry);
}

// The taunt ends at the first finished animation after its time, once the sound pass served its
// request (without sound the pass serves it unheard).
TEST_F(MoveSetTemplateTest, TauntEndsAfterItsTimeOnceItsSoundWasServed) {
  for (uint32_t seed = 1; seed <= 6; ++seed) {
    SetUp();
    platform::SeedRand(seed);
    PressFrame(kDown | kParry);
    ASSERT_EQ(State(), FighterState::Taunt);
    const uint32_t request = ch.m_tauntRequest;
    ASSERT_GE(request, 1u);
    ASSERT_LE(request, 3u);
    EXPECT_EQ(ch.m_tauntTimes[request - 1], Now());
    const uint32_t duration = request == 2 ? 500 : 1000;
    Hold(0);
    ch.m_atLastFrame = 1;
    Advance(duration + 1);
    Frame();
    EXPECT_EQ(State(), FighterState::Taunt) << "taunt " << request << " not served yet";
    ch.m_tauntRequest += 3;  // the sound pass played it
    Frame();
    EXPECT_EQ(State(), FighterState::Parry) << "taunt " << request << " served";
    ch.m_machine.Shutdown();
  }
  // Served, the taunt still waits for its time.
  SetUp();
  PressFrame(kDown | kParry);
  ch.m_tauntRequest += 3;
  Hold(0);
  ch.m_atLastFrame = 1;
  Frame();
  EXPECT_EQ(State(), FighterState::Taunt);
  ch.m_machine.Shutdown();
}

TEST_F(MoveSetTemplateTest, DeathCountsLosesALifeAndDropsFood) {
  // The dropped item goes into the running game's level.
  auto game = std::make_unique<CGameObject>();
  fixtures::AddFoodMasters(game->m_masterLists);
  g_game = game.get();
  struct Case {
    bool blocked;
    float impulseX;
    float dx;
  };
  const Case cases[] = {{false, 5.0f, 32.0f}, {true, 5.0f, 20.0f}, {true, 0.0f, 48.0f}};
  for (const Case& c : cases) {
    SetUp();
    game->m_level.m_foodItems.clear();
    ch.m_pos = {300.0f, 200.0f, 0.0f};
    ch.m_health = 10;
    ch.m_contact.hit = 1;
    ch.m_contact.damage = 30;
    ch.m_contact.attacker = 2;
    ch.m_contact.blocked = c.blocked ? 1 : 0;
    ch.m_contact.impulseX = c.impulseX;
    Frame();
    ASSERT_EQ(State(), FighterState::Damaged);
    EXPECT_EQ(ch.m_health, -20);
    platform::SeedRand(99);
    const int32_t food = platform::Rand() % 16;
    platform::SeedRand(99);
    Frame();
    ASSERT_EQ(State(), FighterState::Dead);
    EXPECT_EQ(ch.m_lives, 2);
    EXPECT_EQ(slot.m_deaths, 1);
    EXPECT_EQ(slot.m_lastAttacker, 2);
    EXPECT_EQ(ch.m_health, 0);
    EXPECT_EQ(ch.m_expired, 1);
    EXPECT_EQ(ch.m_droppedFood, food);
    EXPECT_EQ(ch.m_deathTime, Now());
    const auto& items = game->m_level.m_foodItems;
    ASSERT_EQ(items.size(), 1u);
    const CSprite& item = items.front();
    EXPECT_EQ(item.m_kind, 200 + food);
    EXPECT_FLOAT_EQ(item.m_pos.x, 300.0f + c.dx);
    EXPECT_FLOAT_EQ(item.m_pos.y, 168.0f);
    EXPECT_FLOAT_EQ(item.m_pos.z, 4.0f);
    EXPECT_FLOAT_EQ(item.m_velocity[0], 0.0f);
    EXPECT_FLOAT_EQ(item.m_velocity[1], -100.0f);
    EXPECT_EQ(item.m_owner, static_cast<CSprite*>(&ch));
    ch.m_machine.Shutdown();
  }
  g_game = nullptr;
}

TEST_F(MoveSetTemplateTest, WithoutAllFoodMastersADeathDropsNothingAndGoesOn) {
  auto game = std::make_unique<CGameObject>();
  fixtures::AddFoodMasters(game->m_masterLists, 16);  // pudding missing
  g_game = game.get();
  DieAndDropFood(&slot, SingleFrame(13));
  EXPECT_TRUE(game->m_level.m_foodItems.empty());
  EXPECT_EQ(ch.m_lives, 2);
  EXPECT_EQ(slot.m_deaths, 1);
  g_game = nullptr;
  // No game at all: the same.
  DieAndDropFood(&slot, SingleFrame(13));
  EXPECT_EQ(ch.m_lives, 1);
}

TEST_F(MoveSetTemplateTest, AFighterDyingOfABlowFramesLaterCreditsItsAttacker) {
  ch.m_health = 10;
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 30;
  ch.m_contact.attacker = 3;
  Frame();
  ASSERT_EQ(State(), FighterState::Damaged);
  ch.m_contact = CollisionState();  // the sprite update clears the hit record after the blow
  Frame();
  ASSERT_EQ(State(), FighterState::Dead);
  EXPECT_EQ(slot.m_lastAttacker, 3);
}

TEST_F(MoveSetTemplateTest, FoodDroppedIsNeverPudding) {
  // rand() % 16 draws the kinds 200 to 215 only.
  for (uint32_t seed = 0; seed < 200; ++seed) {
    SetUp();
    platform::SeedRand(seed);
    DieAndDropFood(&slot, SingleFrame(13));
    EXPECT_LT(ch.m_droppedFood, 16);
    EXPECT_GE(ch.m_droppedFood, 0);
  }
}

TEST_F(MoveSetTemplateTest, ProjectileHitBelowHalfHealthKillsAtOnce) {
  ch.m_health = 95;
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 5;
  ch.m_contact.projectileHit = 1;
  Frame();
  EXPECT_EQ(State(), FighterState::Dead);
  EXPECT_EQ(ch.m_health, 0);
}

TEST_F(MoveSetTemplateTest, RespawnAfterMoreThan4000MsWithFullHealthAndEnergy) {
  ch.m_energy = 3;
  // Into Dead the way a fatal hit gets there.
  ch.m_health = 10;
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 30;
  Frame();
  ch.m_contact = CollisionState();
  ch.m_contact.onGround = 1;
  Frame();
  ASSERT_EQ(State(), FighterState::Dead);
  ASSERT_EQ(ch.m_lives, 2);
  const uint32_t died = ch.m_deathTime;

  Advance(4000);
  EXPECT_FALSE(RespawnIfDue(&slot));
  EXPECT_EQ(State(), FighterState::Dead);
  Advance(1);
  EXPECT_TRUE(RespawnIfDue(&slot));
  EXPECT_EQ(State(), FighterState::Stand);
  EXPECT_EQ(ch.m_health, 200);
  EXPECT_EQ(ch.m_energy, 100);
  EXPECT_EQ(ch.m_expired, 0);
  EXPECT_EQ(Now() - died, 4001u);

  // Without lives left the fighter stays out.
  ch.m_health = 0;
  ch.m_lives = 0;
  Advance(5000);
  EXPECT_FALSE(RespawnIfDue(&slot));
}

TEST_F(MoveSetTemplateTest, AFighterKilledAsItTouchesFoodStaysDeadWithoutHealthAndComesBack) {
  // A special blow below half health kills at once, and the food touched in the same frame is
  // looked at after the blow.
  ch.m_health = 50;
  ch.m_contact.hit = 1;
  ch.m_contact.specialHit = 1;
  ch.m_contact.damage = 60;
  ch.m_contact.touchedFood = 1;
  ch.m_contact.foodKind = 200;
  Frame();
  ASSERT_EQ(State(), FighterState::Dead);
  EXPECT_EQ(ch.m_health, 0);
  EXPECT_EQ(ch.m_ateFood, 0);
  Advance(4001);
  EXPECT_TRUE(RespawnIfDue(&slot));
}

// Every fighter, in every state it can be in, on the frame a blow kills it with its heal due and
// its favourite food touched: whatever the rest of the frame's handler does after the death, the
// body lies at no health, gains none, and then comes back or, without lives, is out.
TEST_F(MoveSetTemplateTest, EveryFighterKilledInAnyStateLiesAtNoHealthThenRespawnsOrIsOut) {
  for (uint32_t type = kFirstFighterType; type < kFirstFighterType + kFighterTypeCount; ++type) {
    for (int id = 0; id < kFighterStateCount; ++id) {
      const FighterState state = static_cast<FighterState>(id);
      // No row leads into Frozen.
      if (state == FighterState::Dead || state == FighterState::Frozen) continue;
      for (const int32_t lives : {3, 1}) {
        SCOPED_TRACE(testing::Message() << "fighter " << type << " in " << kFighterStateNames[id] << ", lives "
                                        << lives);
        Fresh(static_cast<FighterType>(type));
        ForgetSharedMoves();
        ch.m_lives = lives;
        ch.m_expired = 0;
        const ::State& handlers = ch.m_machine.m_states[static_cast<size_t>(id)];
        if (!handlers.m_execute) continue;  // a state nobody enters
        ch.m_machine.m_current = id;
        if (handlers.m_enter) handlers.m_enter(&slot);
        ch.m_health = 50;
        Advance(1001);  // a regeneration step is due
        ch.m_contact.killed = ch.m_contact.hit = ch.m_contact.specialHit = ch.m_contact.projectileHit = 1;
        ch.m_contact.damage = KILLED_BY_OUT_BOX_DAMAGE;
        ch.m_contact.touchedFood = 1;
        ch.m_contact.foodKind = ch.m_favoriteFood;
        Frame();
        ch.m_contact = CollisionState();
        ch.m_contact.onGround = 1;
        if (State() != FighterState::Dead) Frame();  // a state without the checks dies a frame later
        ASSERT_EQ(State(), FighterState::Dead);
        EXPECT_EQ(ch.m_health, 0);
        for (int frame = 0; frame < 4; ++frame) {
          Advance(1001);
          Frame();
        }
        EXPECT_EQ(ch.m_health, 0);
        EXPECT_EQ(ch.m_lives, lives - 1);
        if (lives > 1) {
          EXPECT_TRUE(RespawnIfDue(&slot));
          EXPECT_EQ(State(), FighterState::Stand);
          EXPECT_EQ(ch.m_health, 200);
        } else {
          EXPECT_FALSE(RespawnIfDue(&slot));  // out: no lives and no health
        }
      }
    }
  }
}

TEST_F(MoveSetTemplateTest, WalkPushesTowardsTheHeldSideAndClampsOverSpeed) {
  PressFrame(kRight);
  ASSERT_EQ(State(), FighterState::Walk);
  EXPECT_FLOAT_EQ(ch.m_forceX, 30.0f * 0.2f);
  EXPECT_EQ(ch.m_facing, 0u);
  ch.m_velocity[0] = -40.0f;
  Hold(kLeft);
  Frame();
  // Over speed: clamped to the side it faces (still right), whatever the velocity was.
  EXPECT_FLOAT_EQ(ch.m_velocity[0], 30.0f / 1.5f);
  EXPECT_FLOAT_EQ(ch.m_forceX, 0.0f);
  Hold(0);
  Frame();
  Hold(kLeft | kRight);  // both sides: the walk ends
  Frame();
  EXPECT_EQ(State(), FighterState::Stand);
}

TEST_F(MoveSetTemplateTest, SheetFramesNeededPerFighter) {
  EXPECT_EQ(MoveSetFrameCount(100), 37u);
  EXPECT_EQ(MoveSetFrameCount(101), 36u);
  EXPECT_EQ(MoveSetFrameCount(102), 40u);
  EXPECT_EQ(MoveSetFrameCount(104), 40u);
  EXPECT_EQ(MoveSetFrameCount(103), 31u);
  EXPECT_EQ(MoveSetFrameCount(108), 33u);
  EXPECT_EQ(MoveSetFrameCount(109), 41u);
  EXPECT_EQ(MoveSetFrameCount(99), 0u);
  EXPECT_EQ(MoveSetFrameCount(kFirstFighterType + kFighterTypeCount), 0u);
}

}  // namespace
