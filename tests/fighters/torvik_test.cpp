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

// An Out box kills with a hit: a state without a row for the killed event hands the fighter to
// Damaged, which sees the box again on the next frame. Torvik counts the suicide the moment he
// touches it in the air, the template in the air a frame later, walking at once; either way one
// death is one suicide, also while the fighter stays inside the box.
TEST_F(TorvikTest, AnOutBoxIsOneDeathAndOneSuicide) {
  struct Case {
    const char* what;
    FighterType type;
    FighterState from;
    uint32_t held;
    int suicidesAtTouch;
  };
  const Case cases[] = {
      {"Torvik in the air", FighterType::Torvik, F::Aerial, 0, 1},
      {"Kadrel in the air", FighterType::Kadrel, F::Aerial, 0, 0},
      {"Kadrel walking", FighterType::Kadrel, F::Walk, kRight, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fresh(c.type);
    slot.m_suicides = slot.m_deaths = 0;
    ch.m_lives = 3;
    Reach(c.from);
    Hold(c.held);
    for (int frame = 0; frame < 3; ++frame) {
      // The collision pass reports the box on every frame the fighter is inside it.
      ch.m_contact.killed = 1;
      ch.m_contact.hit = 1;
      ch.m_contact.damage = KILLED_BY_OUT_BOX_DAMAGE;
      Frame();
      if (frame == 0) {
        EXPECT_EQ(State(), F::Damaged);
        EXPECT_EQ(slot.m_suicides, c.suicidesAtTouch);
      }
    }
    EXPECT_EQ(State(), F::Dead);
    EXPECT_EQ(slot.m_suicides, 1);
    EXPECT_EQ(slot.m_deaths, 1);
    EXPECT_EQ(ch.m_lives, 2);
  }
}

}  // namespace
