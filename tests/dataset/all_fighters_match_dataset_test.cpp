// Matches that between them field every fighter of the roster on the default data set, every
// fighter driven by scripted command words in its player slot: each fights to a result with no
// fighter stuck in a move.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "dataset_fixture.h"
#include "fixtures/scripted_match.h"
#include "match/menus/menu.h"
#include "match/run_game.h"
#include "fixtures/temp_dir.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr uint32_t kMaxFrames = 20000;  // over five minutes of match time
constexpr int32_t kLives = 3;
// Ten seconds of match time: longer than any move lasts by itself (the longest, a taunt of
// Torvik's, over six).
constexpr uint32_t kStuckFrames = 10000 / fixtures::ScriptedMatch::kFrameMs;

// Full matches that between them field the whole roster: each takes the next fighters in roster
// order, wrapping round to the first once the roster runs out.
std::vector<std::vector<FighterType>> LineUps() {
  const uint32_t size = std::min(kFighterTypeCount, kMaxMatchPlayers);
  std::vector<std::vector<FighterType>> lineups;
  for (uint32_t first = 0; first < kFighterTypeCount; first += size) {
    std::vector<FighterType>& lineup = lineups.emplace_back();
    for (uint32_t k = 0; k < size; ++k) lineup.push_back(kFighterRoster[(first + k) % kFighterTypeCount].type);
  }
  return lineups;
}

TEST(DefaultDataSet, EveryFighterDrivenByCommandWordsFightsToResults) {
  using FT = FighterType;
  // The scripts walk but seldom climb: on the wide court of the eighth map they meet on one floor.
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  std::map<FT, std::set<FighterState>> used;
  for (const std::vector<FT>& lineup : LineUps()) {
    const uint32_t players = static_cast<uint32_t>(lineup.size());
    SCOPED_TRACE(players);
    fixtures::ScriptedMatch match;
    ASSERT_TRUE(match.Ok());
    CGameObject& game = match.Game();
    match.Load(lineup, "Map8", 60, kLives);
    ASSERT_EQ(game.m_screenState, SCREEN_GAME);
    for (uint32_t i = 0; i < players; ++i) ASSERT_TRUE(game.m_players[i].m_character->m_machine.HasCurrentState());

    const uint32_t frames = match.Run(kMaxFrames);
    ASSERT_EQ(game.m_screenState, SCREEN_MENUS) << "no result after " << frames << " frames";
    ASSERT_NE(game.m_menu, nullptr);
    const Menu& result = *game.m_menu;  // the result screen
    const int32_t winner = game.m_match.m_winner;
    ASSERT_GE(winner, 0);
    ASSERT_LT(winner, static_cast<int32_t>(players));
    EXPECT_STREQ(result.m_message.c_str(), FactsOf(lineup[static_cast<size_t>(winner)]).winText);
    EXPECT_EQ(static_cast<uint32_t>(result.m_rowCount), players);
    for (uint32_t i = 0; i < players; ++i) {
      SCOPED_TRACE(FactsOf(lineup[i]).name);
      const PlayerSlot& slot = game.m_players[i];
      used[lineup[i]].insert(match.Used(i).begin(), match.Used(i).end());
      EXPECT_LT(match.LongestHold(i), kStuckFrames);
      EXPECT_LE(slot.m_suicides, slot.m_deaths);
      if (static_cast<int32_t>(i) == winner) {
        EXPECT_GT(slot.m_character->m_lives, 0);
        continue;
      }
      EXPECT_EQ(slot.m_deaths, kLives);
      EXPECT_EQ(slot.m_character->m_lives, 0);
    }
  }
  // Every fighter fought, so the script drove each: it entered its attack and a special of its own.
  for (const FighterFacts& fighter : kFighterRoster) {
    SCOPED_TRACE(fighter.name);
    const FT type = fighter.type;
    EXPECT_TRUE(used[type].count(FighterState::NormalStandAttack));
    EXPECT_TRUE(used[type].count(FighterState::SpecialAttack1) || used[type].count(FighterState::SpecialAttack2));
  }
}

}  // namespace
