// A whole match of Commando, ElderTavin, Valtrin and Morrek on the default data set, every fighter
// driven by scripted command words in its player slot, fought to a result.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

#include "dataset_fixture.h"
#include "fixtures/temp_dir.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "world/game_object.h"
#include "world/physics.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kMaxFrames = 20000;  // over five minutes of match time
constexpr uint32_t kPlayers = 4;
constexpr uint32_t V = CommandWord::kValid;
constexpr uint32_t L = CommandWord::kLeft, R = CommandWord::kRight, U = CommandWord::kUp, D = CommandWord::kDown;
constexpr uint32_t A = CommandWord::kAttack, S = CommandWord::kSpecial;

bool Alive(const CCharacter& ch) { return ch.m_health > 0 && !ch.m_expired; }

// A move of the close fight: the keys that go down on its beat and those held through the beat.
struct Beat {
  uint32_t press, hold;
};

// Strikes, a special alone and forward, one from a crouch and one in the air.
Beat BeatMove(uint32_t beat, uint32_t toward) {
  const Beat moves[] = {{A, 0}, {A, 0},         {toward | A, 0}, {S, 0}, {A, 0}, {toward | S, 0},
                        {A, 0}, {D, D},         {S, D},          {U, U}, {S, 0}, {A, 0}};
  return moves[beat % std::size(moves)];
}

// Walk towards the nearest living opponent, jumping after one well above; close by, fight by beats
// of 12 frames.
void Script(const CGameObject& game, uint32_t me, uint32_t frame, PlayerSlot& slot) {
  const CCharacter& mine = *game.m_players[me].m_character;
  const CCharacter* target = nullptr;
  float nearest = 1e9f;
  for (uint32_t i = 0; i < kPlayers; ++i) {
    const CCharacter& other = *game.m_players[i].m_character;
    const float d = std::fabs(other.m_pos.x - mine.m_pos.x) + std::fabs(other.m_pos.y - mine.m_pos.y);
    if (i != me && Alive(other) && d < nearest) nearest = d, target = &other;
  }
  uint32_t held = 0, pressed = 0;
  if (target) {
    const float dx = target->m_pos.x - mine.m_pos.x;
    const float dy = target->m_pos.y - mine.m_pos.y;
    const uint32_t toward = dx > 0 ? R : L;
    const uint32_t t = frame + me * 5;
    if (std::fabs(dx) > 50.0f) {
      held = toward;
      if (dy < -60.0f && t % 36 == 0) pressed = U;
    } else {
      const Beat move = BeatMove(t / 12, toward);
      held = move.hold;
      if (t % 12 == 0) pressed = move.press;
    }
  }
  held |= pressed;
  slot.m_held = CommandWord(held ? V | held : 0, 0);
  slot.m_pressed = CommandWord(pressed ? V | pressed : 0, 0);
}

TEST(DefaultDataSet, FourFightersDrivenByCommandWordsFightToAResult) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  platform::SetClockForTest(5000000);
  platform::SeedRand(2024);
  g_heavyGravityStart = g_doubleDamageStart = 0;
  g_hitAllPending = 0;
  platform::Window window;
  ASSERT_TRUE(window.Create("four fighters", 800, 600));
  auto game = std::make_unique<CGameObject>();
  game->m_hWnd = &window;
  ASSERT_TRUE(game->Init());
  // A single-player server whose own keys go to a slot outside the match: the script plays all four.
  game->m_net.m_role = ROLE_SERVER;
  game->m_net.m_singlePlayer = 1;
  game->m_net.m_playerCount = kPlayers;
  game->m_net.m_localIndex = 7;
  const FighterType fighters[kPlayers] = {FighterType::Commando, FighterType::ElderTavin, FighterType::Valtrin,
                                          FighterType::Morrek};
  for (uint32_t i = 0; i < kPlayers; ++i) game->m_players[i].m_fighterId = TypeId(fighters[i]);
  game->LoadGame("Map1");
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  for (uint32_t i = 0; i < kPlayers; ++i) {
    CCharacter& ch = *game->m_players[i].m_character;
    ASSERT_TRUE(ch.m_machine.HasCurrentState());
    ch.m_lives = 1;
    ch.m_health = 60;  // a short fight
  }

  std::set<FighterState> used[kPlayers];
  uint32_t frame = 0;
  for (; frame < kMaxFrames && game->m_screenState != SCREEN_MENUS; ++frame) {
    platform::AdvanceClockForTest(kFrameMs);
    game->UpdateFrameTimer();
    for (uint32_t i = 0; i < kPlayers; ++i) Script(*game, i, frame, game->m_players[i]);
    game->RunGame();
    for (uint32_t i = 0; i < kPlayers; ++i) used[i].insert(game->m_players[i].m_character->m_machine.CurrentState());
  }
  ASSERT_EQ(game->m_screenState, SCREEN_MENUS) << "no result after " << frame << " frames";

  const MatchResult& result = game->m_result;
  ASSERT_GE(result.winner, 0);
  ASSERT_LT(result.winner, static_cast<int32_t>(kPlayers));
  const char* const winTexts[kPlayers] = {"Commando Wins!", "Elder Tavin Wins!", "Valtrin Wins!", "Morrek Wins!"};
  EXPECT_STREQ(result.message, winTexts[result.winner]);
  EXPECT_EQ(result.rowCount, kPlayers);
  for (uint32_t i = 0; i < kPlayers; ++i) {
    SCOPED_TRACE(i);
    const PlayerSlot& slot = game->m_players[i];
    // Every fighter fought: it entered attacks and specials of its own.
    EXPECT_TRUE(used[i].count(FighterState::NormalStandAttack));
    EXPECT_TRUE(used[i].count(FighterState::SpecialAttack1) || used[i].count(FighterState::SpecialAttack2));
    if (static_cast<int32_t>(i) == result.winner) {
      EXPECT_EQ(slot.m_wins, 1);
      continue;
    }
    EXPECT_EQ(slot.m_losses, 1);
    EXPECT_EQ(slot.m_deaths, 1);
    EXPECT_EQ(slot.m_character->m_lives, 0);
  }
  game->UnloadGame();
  game.reset();
  g_heavyGravityStart = g_doubleDamageStart = 0;
  g_hitAllPending = 0;
  platform::ReleaseClockForTest();
}

}  // namespace
