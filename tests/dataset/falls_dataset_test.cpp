// Fighters that leave the level falling fast, on three maps of the default data set, at frame
// lengths from a quick machine's to a badly stalled one's: leaving costs one life, and the fighter
// put back lands, comes back to life and stays in the level.
#include <gtest/gtest.h>

#include <vector>

#include "dataset_fixture.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"
#include "match/run_game.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr int32_t kLives = 99;  // the whole table is played in one match per map
constexpr uint32_t kProbeMs = 8000;  // the respawn comes after 4000 ms; then time to stay

struct MapPair {
  const char* map;
  FighterType first, second;
};

bool Standing(const CCharacter& ch) {
  const FighterState state = ch.m_machine.CurrentState();
  return ch.m_contact.onGround && (state == FighterState::Stand || state == FighterState::Walk);
}

TEST(DefaultDataSet, AFastFallOutOfTheLevelCostsOneLifeAndTheFighterLands) {
  using FT = FighterType;
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  const MapPair maps[] = {{"Map3", FT::Kadrel, FT::Valtrin},
                          {"Map4", FT::Morrek, FT::Drubble},
                          {"Map6", FT::Grisholt, FT::Torvik}};
  for (const MapPair& pair : maps) {
    SCOPED_TRACE(pair.map);
    fixtures::ScriptedMatch match;
    ASSERT_TRUE(match.Ok());
    CGameObject& game = match.Game();
    match.Load({pair.first, pair.second}, pair.map, FULL_HEALTH, kLives);
    while (game.m_countdownMs < COUNTDOWN_MS) match.Frame();
    for (uint32_t f = 0; f < 60; ++f) match.Frame();  // from the spawn points onto the floors
    for (uint32_t i = 0; i < 2; ++i) ASSERT_TRUE(Standing(*game.m_players[i].m_character)) << i;

    for (const uint32_t frameMs : {16u, 33u, 100u, 250u}) {
      for (const float speed : {150.0f, 350.0f, 810.0f, 1500.0f, 2500.0f}) {
        SCOPED_TRACE(testing::Message() << frameMs << " ms frames, falling at " << speed);
        const float bottom = static_cast<float>(game.m_level.m_height);
        // A frame under the level, still, takes the floor from under the fighters' feet: they
        // leave it in the air, as a fall does.
        for (uint32_t i = 0; i < 2; ++i) {
          CCharacter& ch = *game.m_players[i].m_character;
          ch.SetPosition(ch.m_pos.x, bottom + 100.0f, 0.0f);
          ch.SetVelocity(0.0f, 0.0f);
        }
        match.Frame(frameMs);
        uint8_t deaths[2];
        bool landedDead[2] = {false, false};
        for (uint32_t i = 0; i < 2; ++i) {
          CCharacter& ch = *game.m_players[i].m_character;
          ASSERT_FALSE(ch.m_contact.onGround);
          deaths[i] = game.m_players[i].m_deaths;
          // Just past the margin under the level's bottom edge, falling.
          ch.SetPosition(ch.m_pos.x, bottom + 201.0f, 0.0f);
          ch.SetVelocity(0.0f, speed);
        }
        for (uint32_t t = 0; t < kProbeMs; t += frameMs) {
          match.Frame(frameMs);
          for (uint32_t i = 0; i < 2; ++i) {
            const CCharacter& ch = *game.m_players[i].m_character;
            if (ch.m_expired && ch.m_contact.onGround) landedDead[i] = true;
          }
        }
        ASSERT_EQ(game.m_screenState, SCREEN_GAME);
        for (uint32_t i = 0; i < 2; ++i) {
          const PlayerSlot& slot = game.m_players[i];
          const CCharacter& ch = *slot.m_character;
          SCOPED_TRACE(ch.m_name);
          EXPECT_EQ(slot.m_deaths, deaths[i] + 1);
          EXPECT_TRUE(landedDead[i]);
          EXPECT_EQ(ch.m_health, FULL_HEALTH);
          EXPECT_TRUE(Standing(ch)) << "at " << ch.m_pos.x << ", " << ch.m_pos.y;
        }
      }
    }
  }
}

}  // namespace
