// Matches that between them field all ten fighters on the default data set, every fighter driven by
// scripted command words in its player slot: each fights to a result with no fighter stuck in a
// move.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "dataset_fixture.h"
#include "match/menus/menu.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr uint32_t kMaxFrames = 20000;  // over five minutes of match time
constexpr int32_t kLives = 3;
// Ten seconds of match time: longer than any move lasts by itself (the longest, a taunt of
// Torvik's, over six).
constexpr uint32_t kStuckFrames = 10000 / fixtures::ScriptedMatch::kFrameMs;

TEST(DefaultDataSet, AllTenFightersDrivenByCommandWordsFightToResults) {
  using FT = FighterType;
  // A match holds at most eight: the five newest in both, the other five shared out. The scripts
  // walk but seldom climb: on the wide court of the eighth map they meet on one floor.
  const std::vector<FT> lineups[] = {
      {FT::Grisholt, FT::Drubble, FT::Vessik, FT::Belgrin, FT::Torvik, FT::Kadrel, FT::Commando, FT::ElderTavin},
      {FT::Torvik, FT::Belgrin, FT::Vessik, FT::Drubble, FT::Grisholt, FT::Valtrin, FT::Morrek},
  };
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  std::map<FT, std::set<FighterState>> used;
  for (const std::vector<FT>& lineup : lineups) {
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
    const int32_t winner = game.m_winner;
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
  // Every one of the five newest fought: it entered its attack and a special of its own.
  for (FT type : {FT::Grisholt, FT::Drubble, FT::Vessik, FT::Belgrin, FT::Torvik}) {
    SCOPED_TRACE(FactsOf(type).name);
    EXPECT_TRUE(used[type].count(FighterState::NormalStandAttack));
    EXPECT_TRUE(used[type].count(FighterState::SpecialAttack1) || used[type].count(FighterState::SpecialAttack2));
  }
}

}  // namespace
