// Fighters that leave the level falling fast, on three maps of the default data set, at frame
// lengths from a quick machine's to a badly stalled one's: leaving costs one life, and the fighter
// put back lands, comes back to life and stays in the level.
#include <gtest/gtest.h>

#include "dataset_fixture.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"
#include "match/run_game.h"
#include "world/roster/fighter_roster.h"

namespace {

// The respawn comes 4000 ms after the death; then time to land and to stay.
constexpr uint32_t kProbeMs = 6500;

bool Standing(const CCharacter& ch) {
  const FighterState state = ch.m_machine.CurrentState();
  return ch.m_contact.onGround && (state == FighterState::Stand || state == FighterState::Walk);
}

TEST(DefaultDataSet, AFastFallOutOfTheLevelCostsOneLifeAndTheFighterLands) {
  using FT = FighterType;
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  struct Drop {
    const char* map;
    FT fighter;
  };
  // Every fighter, each body its own, over three maps.
  const Drop drops[] = {{"Map3", FT::Kadrel},  {"Map3", FT::Commando}, {"Map3", FT::ElderTavin},
                        {"Map4", FT::Valtrin}, {"Map4", FT::Morrek},   {"Map4", FT::Grisholt},
                        {"Map6", FT::Drubble}, {"Map6", FT::Vessik},   {"Map6", FT::Belgrin},
                        {"Map6", FT::Torvik}};
  for (const Drop& drop : drops) {
    SCOPED_TRACE(testing::Message() << drop.map << ", " << FactsOf(drop.fighter).name);
    fixtures::ScriptedMatch match;
    ASSERT_TRUE(match.Ok());
    CGameObject& game = match.Game();
    match.Load({drop.fighter}, drop.map, FULL_HEALTH);
    // Alone in a kill race nobody can win, the fighter plays on through every death, and no
    // other body lands on it.
    game.m_players[0].m_state.mode = MODE_SERIAL_KILLER;
    game.m_match.m_killLimit = 1;
    PlayerSlot& slot = game.m_players[0];
    CCharacter& ch = *slot.m_character;
    while (game.m_match.m_countdownMs < COUNTDOWN_MS) match.Frame();
    for (uint32_t f = 0; f < 60; ++f) match.Frame();  // from the spawn point onto its floor
    ASSERT_TRUE(Standing(ch));
    const float bottom = static_cast<float>(game.m_level.m_height);

    for (const uint32_t frameMs : {16u, 33u, 100u, 250u}) {
      for (const float speed : {150.0f, 350.0f, 810.0f, 1500.0f, 2500.0f}) {
        SCOPED_TRACE(testing::Message() << frameMs << " ms frames, falling at " << speed);
        // A frame under the level, still, takes the floor from under the fighter's feet: it
        // leaves the level in the air, as a fall does.
        ch.SetPosition(ch.m_pos.x, bottom + 100.0f, 0.0f);
        ch.SetVelocity(0.0f, 0.0f);
        match.Frame(frameMs);
        ASSERT_FALSE(ch.m_contact.onGround);
        const uint8_t deaths = slot.m_deaths;
        // Just past the margin under the level's bottom edge, falling.
        ch.SetPosition(ch.m_pos.x, bottom + 201.0f, 0.0f);
        ch.SetVelocity(0.0f, speed);
        bool landedDead = false;
        for (uint32_t t = 0; t < kProbeMs; t += frameMs) {
          match.Frame(frameMs);
          if (ch.m_expired && ch.m_contact.onGround) landedDead = true;
        }
        ASSERT_EQ(game.m_screenState, SCREEN_GAME);
        EXPECT_EQ(slot.m_deaths, deaths + 1);
        EXPECT_TRUE(landedDead);
        EXPECT_EQ(ch.m_health, FULL_HEALTH);
        EXPECT_TRUE(Standing(ch)) << "at " << ch.m_pos.x << ", " << ch.m_pos.y;
      }
    }
  }
}

// On Map6 at a stalled machine's frame lengths: a fighter put back after leaving the level lands
// and stays, and a small push while it stands never turns into a slide out of the level.
TEST(DefaultDataSet, AFighterPutBackOnMap6StaysInTheLevelInLongFrames) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  for (const FighterFacts& facts : kFighterRoster) {
    for (const uint32_t frameMs : {250u, 1000u}) {
      SCOPED_TRACE(testing::Message() << facts.name << ", " << frameMs << " ms frames");
      fixtures::ScriptedMatch match;
      ASSERT_TRUE(match.Ok());
      CGameObject& game = match.Game();
      match.Load({facts.type}, "Map6", FULL_HEALTH);
      game.m_players[0].m_state.mode = MODE_SERIAL_KILLER;
      game.m_match.m_killLimit = 1;
      PlayerSlot& slot = game.m_players[0];
      CCharacter& ch = *slot.m_character;
      while (game.m_match.m_countdownMs < COUNTDOWN_MS) match.Frame();
      // Out of the level under its bottom edge: the fighter dies and is put back.
      ch.SetPosition(ch.m_pos.x, static_cast<float>(game.m_level.m_height) + 201.0f, 0.0f);
      ch.SetVelocity(0.0f, 350.0f);
      for (uint32_t t = 0; t < kProbeMs; t += frameMs) match.Frame(frameMs);
      ASSERT_EQ(slot.m_deaths, 1);
      ASSERT_TRUE(Standing(ch)) << "at " << ch.m_pos.x << ", " << ch.m_pos.y;
      for (const float push : {-1.8f, 1.8f, -6.0f, 6.0f, 0.0f}) {
        ch.SetVelocity(push, 0.0f);
        for (uint32_t t = 0; t < 4000; t += frameMs) match.Frame(frameMs);
        EXPECT_EQ(slot.m_deaths, 1) << "pushed at " << push;
        EXPECT_TRUE(Standing(ch)) << "pushed at " << push << ": at " << ch.m_pos.x << ", " << ch.m_pos.y;
      }
    }
  }
}

}  // namespace
