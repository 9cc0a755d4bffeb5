/*
 * Checks two ways Commando differs from the shared fighter template: his aerial down attack drops
 * all sideways speed when it lands, where Kadrel keeps it, and a parry does not shield him from
 * out-box damage, which sends him through Damaged and then Dead. Each case starts from Fresh, sets
 * contact flags directly and steps single frames.
 */
#include "fighter_fixture.h"

namespace {

using CommandoTest = FighterTest;
using F = FighterState;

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
  // The parry absorbs nothing: the full out-box damage comes off the 200 a fresh Commando starts
  // with.
  EXPECT_EQ(ch.m_health, 200 - static_cast<int32_t>(KILLED_BY_OUT_BOX_DAMAGE));
  Frame();
  EXPECT_EQ(State(), F::Dead);
  EXPECT_EQ(slot.m_deaths, 1);
}

}  // namespace
