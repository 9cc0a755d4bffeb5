#include "fighter_fixture.h"

namespace {

using CommandoTest = FighterTest;
using F = FighterState;

// Special costs in the fixture: 10, 15, 20, 25 (aerial) and 30 (best); a special pays cost + 1.
TEST_F(CommandoTest, CommandWordsEnterHisMovesOnTheirFramesAtTheirCosts) {
  CheckEntries(FighterType::Commando,
               {
                   {"special", F::Stand, kSpecial, 200, F::SpecialAttack1, 30, 31, 200, 89},
                   {"right and special", F::Stand, kRight | kSpecial, 200, F::SpecialAttack2, 32, 32, 200, 84},
                   {"down and special while walking", F::Walk, kDown | kSpecial, 200, F::SpecialAttack3, 32, 32, 200, 79},
                   {"special in the air: entry 11's cost", F::Aerial, kSpecial, 200, F::AerialSpecialAttack, 33, 33, 200,
                    74},
                   {"attack and special at half health", F::Stand, kAttack | kSpecial, 100, F::BestSpecialAttack, 34, 35,
                    100, 70},
                   {"attack and special above half health", F::Stand, kAttack | kSpecial, 101, F::Stand, 0, 1, 101, 100},
                   {"up and special: no fourth special", F::Stand, kUp | kSpecial, 200, F::Stand, 0, 1, 200, 100},
                   {"down and attack in the air", F::Aerial, kDown | kAttack, 200, F::AerialDownAttack, 24, 25, 200, 100},
               });
  EXPECT_EQ(ch.m_machine.m_name, "Dastrel's State Machine");
}

TEST_F(CommandoTest, AerialDownAttackStopsDeadWhenItLands) {
  // Kadrel's template keeps the sideways speed on landing; Commando stops.
  struct Case {
    FighterType type;
    float vxAfterLanding;
  };
  for (const Case& c : {Case{FighterType::Kadrel, 20.0f}, Case{FighterType::Commando, 0.0f}}) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    Reach(F::Aerial);
    PressFrame(kDown | kAttack);
    ASSERT_EQ(State(), F::AerialDownAttack);
    Frame();  // still falling: the attack goes on
    ASSERT_EQ(State(), F::AerialDownAttack);
    ch.SetVelocity(20.0f, 30.0f);
    ch.m_contact.onGround = 1;
    Frame();
    EXPECT_EQ(State(), F::Aerial);  // landing ends the attack
    EXPECT_FLOAT_EQ(ch.m_velocity[0], c.vxAfterLanding);
    EXPECT_FLOAT_EQ(ch.m_velocity[1], 0.0f);
  }
}

TEST_F(CommandoTest, ParryingAgainstAnOutBoxLeadsToDamagedThenDead) {
  Fresh(FighterType::Commando);
  PressFrame(kParry);
  ASSERT_EQ(State(), F::Parry);
  ch.m_contact.damage = KILLED_BY_OUT_BOX_DAMAGE;
  Frame();
  EXPECT_EQ(State(), F::Damaged);
  EXPECT_EQ(ch.m_health, 200 - static_cast<int32_t>(KILLED_BY_OUT_BOX_DAMAGE));
  Frame();
  EXPECT_EQ(State(), F::Dead);
  EXPECT_EQ(slot.m_deaths, 1);
}

}  // namespace
