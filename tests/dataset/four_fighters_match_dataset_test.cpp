// A whole match of Commando, ElderTavin, Valtrin and Morrek on the default data set, every fighter
// driven by scripted command words in its player slot, fought to a result.
#include <gtest/gtest.h>

#include <vector>

#include "dataset_fixture.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"
#include "match/menus/menu.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr uint32_t kMaxFrames = 20000;  // over five minutes of match time
constexpr uint32_t kPlayers = 4;

TEST(DefaultDataSet, FourFightersDrivenByCommandWordsFightToAResult) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  fixtures::ScriptedMatch match;
  ASSERT_TRUE(match.Ok());
  CGameObject& game = match.Game();
  // The scripts walk but seldom climb: on the wide court of the eighth map they meet on one floor.
  // The slots set where each starts, and so the course of the fight: in this order each lives to
  // use its specials (with Valtrin in the third slot, Morrek is knocked about without energy for
  // one until he dies).
  const std::vector<FighterType> lineup = {FighterType::Commando, FighterType::Valtrin, FighterType::ElderTavin,
                                           FighterType::Morrek};
  match.Load(lineup, "Map8", 200);
  ASSERT_EQ(game.m_screenState, SCREEN_GAME);
  for (uint32_t i = 0; i < kPlayers; ++i) ASSERT_TRUE(game.m_players[i].m_character->m_machine.HasCurrentState());

  const uint32_t frames = match.Run(kMaxFrames);
  ASSERT_EQ(game.m_screenState, SCREEN_MENUS) << "no result after " << frames << " frames";

  ASSERT_NE(game.m_menu, nullptr);
  const Menu& result = *game.m_menu;  // the result screen
  const int32_t winner = game.m_match.m_winner;
  ASSERT_GE(winner, 0);
  ASSERT_LT(winner, static_cast<int32_t>(kPlayers));
  EXPECT_STREQ(result.m_message.c_str(), FactsOf(lineup[static_cast<size_t>(winner)]).winText);
  EXPECT_EQ(static_cast<uint32_t>(result.m_rowCount), kPlayers);
  for (uint32_t i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    const PlayerSlot& slot = game.m_players[i];
    // Every fighter fought: it entered attacks and specials of its own.
    EXPECT_TRUE(match.Used(i).count(FighterState::NormalStandAttack));
    EXPECT_TRUE(match.Used(i).count(FighterState::SpecialAttack1) || match.Used(i).count(FighterState::SpecialAttack2));
    if (static_cast<int32_t>(i) == winner) {
      EXPECT_EQ(slot.m_wins, 1);
      continue;
    }
    EXPECT_EQ(slot.m_losses, 1);
    EXPECT_EQ(slot.m_deaths, 1);
    EXPECT_EQ(slot.m_character->m_lives, 0);
  }
}

}  // namespace
