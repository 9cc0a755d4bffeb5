#include "world/food.h"

#include <gtest/gtest.h>

#include <memory>

#include "fixtures/food_masters.h"
#include "fixtures/test_match.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/game_object.h"

namespace {

// Two Kadrels on a floor in a running match whose game has all 17 food kinds.
class FoodInAMatch : public testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockForTest(1000000);
    platform::SeedRand(5);
    game = std::make_unique<CGameObject>();
    g_game = game.get();
    fixtures::AddFoodMasters(game->m_masterLists);
    fixtures::SetUpTestMatch(*game, 2, ROLE_SERVER);
    game->m_net.SetRole(ROLE_SERVER, true);
    for (int i = 0; i < 20; ++i) Frame();  // both settle on the floor
  }
  void TearDown() override {
    g_game = nullptr;
    platform::ReleaseClockForTest();
  }
  void Frame(uint32_t dt = 16) {
    game->m_elapsedMs = dt;
    game->RunGame();
  }
  CCharacter& Fighter(uint32_t i) { return game->m_level.m_characters[i]; }
  std::list<CSprite>& Items() { return game->m_level.m_foodItems; }

  std::unique_ptr<CGameObject> game;
};

TEST_F(FoodInAMatch, AKillDropsAnItemThatRisesThenRestsOnTheFloor) {
  CCharacter& victim = Fighter(1);
  ASSERT_EQ(victim.m_machine.CurrentState(), FighterState::Stand);
  const float x = victim.m_pos.x, y = victim.m_pos.y;
  victim.m_health = 10;
  victim.m_contact.hit = 1;
  victim.m_contact.damage = 30;
  victim.m_contact.attacker = 0;
  Frame(0);  // the blow
  Frame(0);  // the death
  ASSERT_EQ(victim.m_machine.CurrentState(), FighterState::Dead);
  ASSERT_EQ(Items().size(), 1u);
  CSprite& item = Items().front();
  EXPECT_EQ(item.m_kind, 200 + victim.m_droppedFood);
  EXPECT_LT(victim.m_droppedFood, 16);
  EXPECT_FLOAT_EQ(item.m_pos.x, x + 32.0f);
  EXPECT_FLOAT_EQ(item.m_pos.y, y - 32.0f);

  float highest = item.m_pos.y;
  for (int i = 0; i < 150; ++i) {
    Frame();
    highest = std::min(highest, item.m_pos.y);
  }
  EXPECT_LT(highest, y - 32.0f);  // it popped up first
  ASSERT_EQ(Items().size(), 1u);
  const float rest = item.m_pos.y;
  const float foodBottom = rest + 31.0f;  // the Food box reaches row 31 of the item
  EXPECT_NEAR(foodBottom, 500.0f, 2.0f);
  for (int i = 0; i < 20; ++i) Frame();
  EXPECT_FLOAT_EQ(item.m_pos.y, rest);
}

TEST_F(FoodInAMatch, EatingHealsRestoresOrHurtsByKind) {
  struct Case {
    int32_t kind;
    int32_t health, energy;
    int32_t healthAfter, energyAfter;
    uint8_t CCharacter::*flag;
  };
  const Case cases[] = {
      {200, 180, 90, 200, 100, &CCharacter::m_ateFood},          // sushi: +30 each, capped
      {201, 100, 20, 130, 50, &CCharacter::m_ateFood},           // hamburger
      {203, 50, 100, 200, 100, &CCharacter::m_ateFavoriteFood},  // the favourite restores everything
      {212, 50, 40, 15, 40, &CCharacter::m_ateBadFood},          // the taco hurts
  };
  CCharacter& eater = Fighter(0);
  for (const Case& c : cases) {
    eater.m_health = c.health;
    eater.m_energy = c.energy;
    eater.m_ateFood = eater.m_ateFavoriteFood = eater.m_ateBadFood = 0;
    ASSERT_TRUE(SpawnFood(c.kind, eater.m_pos.x + 16.0f, eater.m_pos.y + 20.0f, &Fighter(1)));
    Items().back().SetVelocity(0.0f, 0.0f);
    Frame(0);  // the collision pass: eaten, the item expired
    EXPECT_EQ(eater.m_health, c.health) << c.kind;
    Frame(0);  // the fighter's own state applies the effect; the item is gone
    EXPECT_EQ(eater.m_health, c.healthAfter) << c.kind;
    EXPECT_EQ(eater.m_energy, c.energyAfter) << c.kind;
    EXPECT_EQ(eater.*c.flag, 1) << c.kind;
    EXPECT_TRUE(Items().empty()) << c.kind;
  }
}

TEST_F(FoodInAMatch, AKindWithoutAMasterSpawnsNothing) {
  EXPECT_FALSE(SpawnFood(217, 100.0f, 100.0f, nullptr));
  EXPECT_FALSE(SpawnFood(199, 100.0f, 100.0f, nullptr));
  EXPECT_TRUE(SpawnFood(216, 100.0f, 100.0f, nullptr));  // pudding has a master; it is just never dropped
  EXPECT_EQ(Items().size(), 1u);
}

}  // namespace
