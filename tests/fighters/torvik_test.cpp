#include "fighter_fixture.h"

namespace {

using TorvikTest = FighterTest;
using F = FighterState;

TEST_F(TorvikTest, EachTauntLastsOver6000MsUnlessAHitEndsIt) {
  for (uint32_t taunt = 0; taunt < 3; ++taunt) {
    SCOPED_TRACE(taunt + 1);
    Fresh(FighterType::Torvik);
    PressFrame(kDown | kParry);
    ASSERT_EQ(State(), F::Taunt);
    // The taunt the sound pass has served.
    ch.m_tauntRequest = taunt + 4;
    ch.m_tauntTimes[taunt] = Now();
    ch.m_atLastFrame = 1;
    Hold(0);
    Advance(6000);
    Frame();
    EXPECT_EQ(State(), F::Taunt);
    Advance(1);
    Frame();
    EXPECT_EQ(State(), F::Parry);
  }
  Fresh(FighterType::Torvik);
  PressFrame(kDown | kParry);
  ch.m_tauntRequest += 3;
  Hold(0);
  Advance(3000);
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 10;
  Frame();
  EXPECT_EQ(State(), F::Damaged);
}

// An Out box kills with a hit: in the air or walking, Torvik noticing it first or the template
// through its hit, the fighter is in Damaged and dead on the next frame. One death is one suicide,
// also while the fighter stays inside the box and whatever deaths came before.
TEST_F(TorvikTest, AnOutBoxIsOneDeathAndOneSuicide) {
  struct Case {
    const char* what;
    FighterType type;
    F from;
    uint32_t held;
    uint8_t earlierDeaths;  // none of them suicides
  };
  const Case cases[] = {
      {"Torvik in the air", FighterType::Torvik, F::Aerial, 0, 0},
      {"Kadrel in the air", FighterType::Kadrel, F::Aerial, 0, 0},
      {"Kadrel walking", FighterType::Kadrel, F::Walk, kRight, 0},
      {"Torvik in the air, killed twice before", FighterType::Torvik, F::Aerial, 0, 2},
      {"Kadrel walking, killed twice before", FighterType::Kadrel, F::Walk, kRight, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.type);
    slot.m_suicides = 0;
    slot.m_deaths = c.earlierDeaths;
    ch.m_lives = 3;
    Reach(c.from);
    Hold(c.held);
    for (int frame = 0; frame < 3; ++frame) {
      // The collision pass reports the box on every frame the fighter is inside it.
      ch.m_contact.killed = 1;
      ch.m_contact.hit = 1;
      ch.m_contact.damage = KILLED_BY_OUT_BOX_DAMAGE;
      Frame();
      EXPECT_EQ(State(), frame == 0 ? F::Damaged : F::Dead);
    }
    EXPECT_EQ(slot.m_suicides, 1);
    EXPECT_EQ(slot.m_deaths, c.earlierDeaths + 1);
    EXPECT_EQ(slot.m_lastAttacker, 8);
    EXPECT_EQ(ch.m_lives, 2);
  }
}

}  // namespace
