// Whole matches of computer players on the default maps, headless: every fighter whose health runs
// out dies, and every death is credited once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "fighters/move_set_template.h"
#include "fixtures/scripted_match.h"
#include "fixtures/temp_dir.h"

namespace {

// Each death, seen in the frame it happens, is one kill, one suicide or one of the deaths credited
// to nobody: a suicide is counted as the fighter dies, with no attacker left to credit; a kill goes
// to the last attacker, another player, at the start of the next frame. So every slot's kills are
// the deaths it was the last attacker of, and its suicides the deaths its counter rose in. A
// fighter out of health is dead by the next frame, unless it is playing out the special it paid
// for with that health.
TEST(DefaultDataSet, EveryDeathInComputerPlayersMatchesIsOneKillOneSuicideOrNobodys) {
  struct Case {
    const char* map;
    std::vector<uint32_t> fighters;
  };
  const Case cases[] = {
      {"Map4", {108, 109, 104, 102, 106, 100, 107, 105}},
      {"Map7", {108, 109, 104, 102, 106, 100, 107, 105}},
  };
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.map);
    fixtures::ScriptedMatch match;
    ASSERT_TRUE(match.Ok());
    platform::SeedRand(2);
    match.LoadComputerPlayers(c.fighters, c.map, 3);
    CGameObject& game = match.Game();
    const uint32_t n = static_cast<uint32_t>(c.fighters.size());
    std::vector<int> killsBy(n), suicideDeaths(n), outOfHealthFrames(n);
    std::vector<uint8_t> deaths(n), suicides(n);
    int frame = 0;
    for (; frame < 25000 && game.m_screenState == SCREEN_GAME; ++frame) {
      match.Frame();
      for (uint32_t i = 0; i < n; ++i) {
        const PlayerSlot& slot = game.m_players[i];
        const CCharacter& ch = *slot.m_character;
        const int newDeaths = slot.m_deaths - deaths[i];
        ASSERT_LE(newDeaths, 1) << "fighter " << i << " frame " << frame;
        const bool suicide = slot.m_suicides != suicides[i];
        EXPECT_TRUE(!suicide || newDeaths == 1) << "a suicide without a death: fighter " << i << " frame " << frame;
        if (newDeaths == 1) {
          const int32_t by = slot.m_lastAttacker;
          const bool byOther = by >= 0 && by < static_cast<int32_t>(n) && by != static_cast<int32_t>(i);
          EXPECT_FALSE(suicide && byOther) << "a suicide and a kill: fighter " << i << " frame " << frame;
          EXPECT_NE(by, static_cast<int32_t>(i)) << "its own kill: fighter " << i << " frame " << frame;
          if (suicide) {
            ++suicideDeaths[i];
          } else if (byOther) {
            ++killsBy[static_cast<size_t>(by)];
          }
        }
        deaths[i] = slot.m_deaths;
        suicides[i] = slot.m_suicides;
        const FighterState state = ch.m_machine.CurrentState();
        const bool outOfHealth = ch.m_health <= 0 && state != FighterState::Dead && !IsSpecialAttack(state);
        outOfHealthFrames[i] = outOfHealth ? outOfHealthFrames[i] + 1 : 0;
        ASSERT_LE(outOfHealthFrames[i], 1) << "fighter " << i << " alive at " << ch.m_health << " health in "
                                           << kFighterStateNames[StateId(state)] << ", frame " << frame;
      }
    }
    ASSERT_EQ(game.m_screenState, SCREEN_MENUS) << "no result after " << frame << " frames";
    int totalDeaths = 0;
    for (uint32_t i = 0; i < n; ++i) {
      SCOPED_TRACE("fighter " + std::to_string(i));
      const PlayerSlot& slot = game.m_players[i];
      EXPECT_EQ(static_cast<int>(slot.m_kills), killsBy[i]);
      EXPECT_EQ(static_cast<int>(slot.m_suicides), suicideDeaths[i]);
      totalDeaths += slot.m_deaths;
    }
    EXPECT_GT(totalDeaths, static_cast<int>(n));
  }
}

}  // namespace
