/*
 * Checks Morrek's match-wide moves through a fixture that points the fighter at a MatchEffects it
 * owns. Two of his specials open timed windows of 3500 ms, and a second use restarts the window.
 * His best special queues one hit on everyone without touching either clock. His dodge is still
 * running at 500 ms, where Kadrel's has already turned into a Parry.
 */
#include "fighter_fixture.h"

#include "world/physics.h"

namespace {

using F = FighterState;

// The match-wide clocks start at 0 and mean "long ago": the fixture's clock starts far later.
class MorrekTest : public FighterTest {
 protected:
  void SetUp() override {
    FighterTest::SetUp();
    // The fighter is pointed at this fixture's effects before the clocks are zeroed, so each test
    // reads and resets the same object.
    ch.m_matchEffects = &effects;
    ResetClocks();
  }
  void ResetClocks() { effects = MatchEffects{0, 0, 0}; }

  MatchEffects effects{0, 0, 0};
};

TEST_F(MorrekTest, GravityAndDamageWindowsLast3500MsAndRestartOnReuse) {
  struct Case {
    const char* what;
    FighterState from;
    uint32_t keys;
    bool (MatchEffects::*open)() const;
  };
  const Case cases[] = {
      {"heavy gravity", F::Walk, kDown | kSpecial, &MatchEffects::InHeavyGravityWindow},
      {"double damage", F::Aerial, kSpecial, &MatchEffects::InDoubleDamageWindow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetClocks();
    EXPECT_FALSE((effects.*c.open)());
    auto use = [&] {
      Fresh(FighterType::Morrek);
      Reach(c.from);
      PressFrame(c.keys);
    };
    use();
    EXPECT_TRUE((effects.*c.open)());
    Advance(2000);
    use();  // restarted, not extended
    // The window counts from the second use at 2000 ms. At 5499 ms it has run 3499 ms and is still
    // open, and the next millisecond closes it. The first use's start no longer counts, so the
    // window was restarted rather than extended.
    Advance(3499);
    EXPECT_TRUE((effects.*c.open)());
    Advance(1);
    EXPECT_FALSE((effects.*c.open)());
  }
  // Neither window move queues the hit-all pass.
  EXPECT_EQ(effects.hitAllPending, 0);
}

TEST_F(MorrekTest, BestSpecialHitsEveryoneInTheNextCollisionPass) {
  Fresh(FighterType::Morrek, 100);
  PressFrame(kAttack | kSpecial);
  ASSERT_EQ(State(), F::BestSpecialAttack);
  EXPECT_EQ(effects.hitAllPending, 1);
  EXPECT_EQ(effects.heavyGravityStart, 0u);
  EXPECT_EQ(effects.doubleDamageStart, 0u);
  // The pass hits him too: his next frame takes him to Damaged.
  ch.m_contact.hit = 1;
  ch.m_contact.damage = 60;
  Frame();
  EXPECT_EQ(State(), F::Damaged);
  EXPECT_EQ(ch.m_health, 40);
}

TEST_F(MorrekTest, DodgeLasts600Ms) {
  struct Case {
    FighterType type;
    FighterState at500, at601;
  };
  for (const Case& c : {Case{FighterType::Kadrel, F::Parry, F::Parry}, Case{FighterType::Morrek, F::Dodge, F::Parry}}) {
    SCOPED_TRACE(TypeId(c.type));
    Fresh(c.type);
    PressFrame(kRight | kParry);
    ASSERT_EQ(State(), F::Dodge);
    ch.m_atLastFrame = 1;  // the one-frame animation has run
    Hold(kParry);
    Advance(500);
    Frame();
    EXPECT_EQ(State(), c.at500);
    // Kadrel has already left Dodge at 500 ms, so only Morrek's row goes on to check 601 ms.
    if (State() != F::Dodge) continue;
    Advance(101);
    Frame();
    EXPECT_EQ(State(), c.at601);
  }
}

}  // namespace
