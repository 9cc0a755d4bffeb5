#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "dataset_fixture.h"
#include "fighters/fighter_state_machine.h"
#include "fixtures/game_on_device.h"
#include "fixtures/projectile_game.h"
#include "fixtures/temp_dir.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/names.h"

namespace {

using PK = ProjectileKind;

// What a projectile did in its first second.
struct FirstSecond {
  bool down = false;     // moved downward at some point
  bool rebound = false;  // a fall turned into a rise
  bool rests = false;    // alive at the end and not moving
  bool bursts = false;   // Shrapnel appeared
  bool gone = false;     // removed before the second was over
  int32_t kind = 0;      // its kind at the end (or when it went)
};

// A match on a flat floor (top at y 600, the whole level wide) between a Kadrel standing on it at
// x 300 and one far away, with the data set's projectile masters. Frames of 20 ms run the whole
// match frame, behaviours included.
class FlatFloorMatch {
 public:
  FlatFloorMatch() {
    {
      fixtures::ScopedChdir chdir(dataset_test::DataDir());
      for (const char* key : kProjectileNames) {
        CSprite& master = world.game->m_masterLists.m_projectiles.emplace_back();
        world.game->m_masterLists.LoadSpriteKind(master, key, nullptr);
      }
    }
    CGameObject& game = *world.game;
    game.m_reacquireInput = 0;
    game.m_net.SetRole(ROLE_SERVER, true);
    game.m_net.SetPlayerCount(2);
    game.m_screenState = SCREEN_GAME;
    game.m_match.m_countdownMs = COUNTDOWN_MS;
    game.m_match.m_slowMotionMs = SLOW_MOTION_MS;
    game.m_match.m_winner = -1;
    world.AddPlatform(0, 600, 2000, 40, 1.25f);  // brakes 5 px / 112 ms every 20 ms frame
    AddKadrel(0, 300);
    AddKadrel(1, 1800);
  }

  CCharacter& Owner() { return world.game->m_level.m_characters[0]; }

  FirstSecond Run(PK kind, float x, float y, float vx, float vy) {
    CSprite* p = &world.Launch(kind, &Owner(), x, y, vx, vy);
    FirstSecond seen;
    float lastY = p->m_pos.y;
    float lastVy = p->m_velocity[1];
    for (int frame = 0; frame < 50; ++frame) {
      world.game->m_elapsedMs = 20;
      world.game->RunGame();
      seen.bursts = seen.bursts || world.CountOf(PK::Shrapnel) > (kind == PK::Shrapnel ? 1u : 0u);
      const auto alive = std::find_if(world.Live().begin(), world.Live().end(), [&](CSprite& s) { return &s == p; });
      if (alive == world.Live().end()) {
        seen.gone = true;
        return seen;
      }
      seen.kind = p->m_kind;
      seen.down = seen.down || p->m_pos.y > lastY;
      seen.rebound = seen.rebound || (lastVy > 0.0f && p->m_velocity[1] < 0.0f);
      lastY = p->m_pos.y;
      lastVy = p->m_velocity[1];
    }
    seen.rests = p->m_velocity[0] == 0.0f && p->m_velocity[1] == 0.0f;
    return seen;
  }

  fixtures::ProjectileGame world;

 private:
  void AddKadrel(uint32_t i, float x) {
    CCharacter& ch = world.AddCharacter(i, x, 600 - 124 + 1, 0, 96, 128);
    ch.SetNumFrames(40);
    for (uint32_t f = 0; f < 40; ++f) ch.SetFrameTiming(f, 0, 100);
    ch.AllocCollisionBoxes(1);
    for (uint32_t f = 0; f < 40; ++f) ch.SetCollisionBox(f, 0, 20, 124, 30, 66, BoxKind::Body);
    ch.m_lives = 3;
    PlayerSlot& slot = world.game->m_players[i];
    slot.m_character = &ch;
    slot.m_fighterId = 100;
    ch.m_machine.BuildForType(100, &slot);
  }
};

// Every kind launched by a fighter facing right on a flat floor, with the data set's values.
TEST(ProjectilesOnAFlatFloor, EachKindDoesWhatItsFamilyDoesInItsFirstSecond) {
  platform::SetClockForTest(5000000);
  platform::SeedRand(7);
  struct Row {
    PK kind;
    bool down, rebound, rests, bursts, gone;
    int32_t endKind;
  } rows[] = {
      // kind                   down   rebound rests  bursts gone
      {PK::Airwave, false, false, false, false, false, 700},            // flies straight on
      {PK::Energywave, false, false, false, false, true, 701},          // rises to the top and ends
      {PK::Bullet, false, false, false, false, false, 702},
      {PK::Grenade, true, false, true, false, false, 703},              // arcs, lands, rolls to rest
      {PK::Mine, true, false, true, false, false, 704},                 // sinks onto the floor
      {PK::Rocket, false, false, false, false, false, 705},
      {PK::Shrapnel, true, true, false, false, false, 706},             // light: long, high bounces
      {PK::TacoDown, true, false, true, false, false, KIND_TACO_FOOD},  // rests as food
      {PK::Smokebomb, false, false, true, false, false, 708},           // lies where it is
      {PK::Caltrop, false, false, true, false, false, 709},
      {PK::Goat, true, false, false, false, false, 710},                // lands and walks on
      {PK::TacoBack, false, false, false, false, false, 711},           // thrown flat, no gravity
      {PK::Fireball, false, false, false, false, false, 712},
      {PK::Iceblast, false, false, false, false, false, 713},
      {PK::Cross, false, false, false, false, false, 714},
      {PK::Holybeam, false, false, false, false, false, 715},
      {PK::Spear, false, false, true, false, false, 716},
      {PK::Scalpel, false, false, true, false, false, 717},
      {PK::SnowBoulderDown, true, false, false, false, true, 718},      // falls from the sky, ends in snow
      {PK::Stronggrenade, true, false, false, true, true, 719},         // bursts on the floor
      {PK::Beachball, false, false, true, false, false, 720},
      {PK::TacoFwd, false, false, false, false, false, 721},
      {PK::Acidwater, false, false, false, false, false, 722},
      {PK::Teddybearbomb, true, false, true, false, false, 723},        // lands and rolls to rest
      {PK::Explosiveballoons, false, false, false, false, false, 724},  // rises
      {PK::Dummy, true, false, true, false, false, 725},                // lands and brakes to rest
      {PK::Explosiveball, true, true, false, false, false, 726},        // bounces on
      {PK::SnowBoulderFwd, false, false, false, false, false, 727},
      {PK::Blizzard, true, false, false, false, true, 728},
  };
  for (const Row& r : rows) {
    FlatFloorMatch match;
    const FirstSecond s = match.Run(r.kind, 450, 580, 20, 20);  // where Shrapnel and explosiveball start
    const std::string name = kProjectileNames[static_cast<int>(r.kind)];
    EXPECT_EQ(s.down, r.down) << name << " falls";
    EXPECT_EQ(s.rebound, r.rebound) << name << " rebounds";
    EXPECT_EQ(s.rests, r.rests) << name << " rests";
    EXPECT_EQ(s.bursts, r.bursts) << name << " bursts";
    EXPECT_EQ(s.gone, r.gone) << name << " ends";
    if (!s.gone) EXPECT_EQ(s.kind, r.endKind) << name;
  }
  platform::ReleaseClockForTest();
}

// What the behaviours need of the data set's kinds.
TEST(ProjectileKindsInTheDataSet, CarryWhatTheirBehavioursNeed) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  MasterLists lists;
  for (const char* key : kProjectileNames) lists.LoadSpriteKind(lists.m_projectiles.emplace_back(), key, nullptr);
  for (int32_t i = 0; i < NUM_PROJECTILE_KINDS; ++i) {
    const CSprite& s = *lists.FindMaster(700 + i);
    const std::string name = kProjectileNames[i];
    // Every frame hurts with an Attack box and meets platforms with a Body box.
    for (uint32_t f = 0; f < s.GetNumFrames(); ++f) {
      bool attack = false, body = false, food = false;
      for (uint32_t b = 0; b < s.m_boxesPerFrame; ++b) {
        const CollisionBox& box = s.GetBoxes(f)[b];
        attack = attack || box.kind == BoxKind::Attack;
        body = body || box.kind == BoxKind::Body;
        food = food || box.kind == BoxKind::Food;
      }
      EXPECT_TRUE(attack && body) << name << " frame " << f;
      const bool taco = i == 7 || i == 11 || i == 21;
      EXPECT_EQ(food, taco) << name << " frame " << f;
    }
    EXPECT_NE(s.GetLifetime(), 0) << name;
  }
  const auto master = [&](PK kind) -> const CSprite& { return *lists.FindMaster(ProjectileId(kind)); };
  // The two kinds whose launch animates frames 0 and 1.
  EXPECT_GE(master(PK::Energywave).GetNumFrames(), 2u);
  EXPECT_GE(master(PK::Goat).GetNumFrames(), 2u);
  // These explode or end by time: their lifetime must end; the cross stays until it rests.
  for (PK kind : {PK::Grenade, PK::Explosiveball, PK::Explosiveballoons}) EXPECT_GT(master(kind).GetLifetime(), 0);
  EXPECT_EQ(master(PK::Cross).GetLifetime(), LIVES_FOR_EVER);
  // Snow from the sky starts 32 px left of the owner's middle: it is 64 px wide.
  EXPECT_EQ(master(PK::SnowBoulderDown).GetCellWidth(), 64u);
  EXPECT_EQ(master(PK::Blizzard).GetCellWidth(), 64u);
}

// After the device is made anew a resting taco, whose kind no projectile master has, takes the
// taco food item's sheet; nothing keeps a texture that was freed.
TEST(ProjectileTextures, ARestingTacoTakesTheFoodSheetAfterTheDeviceIsMadeAnew) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::Window window;
  std::unique_ptr<CGameObject> game = fixtures::MakeGameOnDevice(window, "taco sheet");
  ASSERT_TRUE(game);
  g_game = game.get();
  ASSERT_TRUE(game->m_masterLists.LoadProjectileKinds(&game->m_textureManager));
  ASSERT_TRUE(game->m_masterLists.LoadFoodKinds(&game->m_textureManager));
  CSprite& taco = *CreateProjectile(CurrentProjectileWorld(), ProjectileId(PK::TacoDown), nullptr, 0, 0, 0, 0);
  CSprite& bullet = *CreateProjectile(CurrentProjectileWorld(), ProjectileId(PK::Bullet), nullptr, 0, 0, 0, 0);
  taco.m_kind = KIND_TACO_FOOD;
  game->m_textureManager.ReleaseAll();
  game->RebindTextures();
  const CSprite* food = game->m_masterLists.FindMaster(KIND_TACO_FOOD);
  ASSERT_NE(food->GetTexture(), nullptr);
  EXPECT_EQ(taco.GetTexture(), food->GetTexture());
  EXPECT_STREQ(taco.m_textureName, "images/objects_sprites/taco.bmp");
  EXPECT_EQ(bullet.GetTexture(), game->m_masterLists.FindMaster(ProjectileId(PK::Bullet))->GetTexture());
  game->m_level.Clear();
  g_game = nullptr;
}

}  // namespace
