/*
 * Drives whole match frames through RunGame on a device-less, two-fighter server game and checks
 * the countdown, slow motion, winners, kill credit, the result menu, falling out of the level,
 * respawning, input while dead or paused, sound arming and the client role. MatchFrameTest pins
 * the platform clock to kStart and seeds the random generator so frames repeat exactly. Each Frame
 * call stores its step in m_elapsedMs before RunGame reads it. Tests that need keys open a real
 * window, push scancodes, and call StopInput before the window goes out of scope.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "engine/font.h"
#include "engine/input.h"
#include "fighters/fighter_state_machine.h"
#include "fixtures/local_keys.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/window.h"
#include "match/menus/menu.h"
#include "world/game_object.h"

namespace {

// The pinned clock's reading; death times are set relative to it, and AdvanceClockForTest moves it
// on.
constexpr uint32_t kStart = 1000000;

// A running two-Kadrel match on a 2000 x 1000 level, past its countdown, without a device.
class MatchFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::SetClockForTest(kStart);
    platform::SeedRand(3);
    game = std::make_unique<CGameObject>();
    game->m_reacquireInput = 0;
    CLevel& level = game->m_level;
    level.m_width = 2000;
    level.m_height = 1000;
    // Eight spawn points at y 500, from x 300 to 1000 in steps of 100.
    for (uint32_t i = 0; i < 8; ++i) level.SetSpawnLocation(i, 300 + 100 * i, 500, 0);
    game->m_net.SetRole(ROLE_SERVER, true);
    game->m_net.SetPlayerCount(2);
    for (uint32_t i = 0; i < 2; ++i) AddKadrel(i);
    game->m_screenState = SCREEN_GAME;
    // A used-up countdown and a full slow motion put the match straight into fighting; a winner of
    // -1 means none yet.
    game->m_match.m_countdownMs = COUNTDOWN_MS;
    game->m_match.m_slowMotionMs = SLOW_MOTION_MS;
    game->m_match.m_winner = -1;
  }
  // The pinned clock is released so later tests read real time.
  void TearDown() override { platform::ReleaseClockForTest(); }

  void AddKadrel(uint32_t i) {
    CCharacter& ch = game->m_level.m_characters[i];
    // Forty equally timed frames, kind 100 and a machine built for type 100 make every fighter
    // alike; fighter i starts at x 400 + 300 i, y 400.
    ch.SetNumFrames(40);
    for (uint32_t f = 0; f < 40; ++f) ch.SetFrameTiming(f, 0, 100);
    ch.SetCellSize(64, 64);
    ch.SetKind(100);
    std::strcpy(ch.m_name, "Kadrel");
    ch.m_lives = 3;
    ch.SetPosition(400.0f + 300.0f * i, 400.0f, 0.0f);
    PlayerSlot& slot = game->m_players[i];
    slot.m_character = &ch;
    slot.m_fighterId = 100;
    ch.m_machine.BuildForType(100, &slot);
  }
  void Frame(uint32_t dt) {
    game->m_elapsedMs = dt;
    game->RunGame();
  }
  // The local player's keys go through the input layer of a real window.
  void StartInput(platform::Window& window) { ASSERT_TRUE(fixtures::StartLocalKeys(*game, window)); }
  void StopInput() {
    // Input shuts down and queued SDL events are flushed before the window dies; the game then
    // drops the window pointer, which would otherwise dangle.
    DI_Shutdown();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    game->m_hWnd = nullptr;
  }
  CCharacter& Fighter(uint32_t i) { return *game->m_players[i].m_character; }
  FighterState State(uint32_t i) { return Fighter(i).m_machine.CurrentState(); }
  void SetMode(uint32_t mode) { game->m_players[0].m_state.mode = mode; }

  std::unique_ptr<CGameObject> game;
};

TEST_F(MatchFrameTest, CountdownShowsThreeTwoOneThenFightsWithTheWorldFrozen) {
  // The countdown restarts at 0 and the steps add up to 0, 1000, 2000, 2999, 3000 and 3999 ms, so
  // the digit is 3 below 2000, 2 below 3000 and 1 below 4000.
  game->m_match.m_countdownMs = 0;
  game->m_match.m_effects.hitAllPending = 1;  // a collision pass would clear it
  struct Step {
    uint32_t dt;
    int32_t digit;
  } steps[] = {{0, 3}, {1000, 3}, {1000, 2}, {999, 2}, {1, 1}, {999, 1}};
  for (const Step& s : steps) {
    Frame(s.dt);
    EXPECT_EQ(game->m_match.m_countdownDigit, s.digit) << game->m_match.m_countdownMs;
    // During the countdown the world step is cut to 0 and the pending hit flag survives, so no
    // collision pass ran.
    EXPECT_EQ(game->m_elapsedMs, 0u);
    EXPECT_EQ(game->m_match.m_effects.hitAllPending, 1);
  }
  // The frame that reaches 4000 says "fight" and already runs physics and collisions, with dt 0.
  const float y = Fighter(0).m_pos.y;
  Frame(1);
  EXPECT_EQ(game->m_match.m_countdownMs, 4000);
  EXPECT_EQ(game->m_match.m_countdownDigit, 0);
  EXPECT_EQ(game->m_match.m_effects.hitAllPending, 0);
  // The position is unchanged because this frame's step is 0.
  EXPECT_EQ(Fighter(0).m_pos.y, y);
  game->m_match.m_effects.hitAllPending = 0;
  // Then full frames: gravity pulls.
  Frame(20);
  Frame(20);
  // y grows downward, so falling raises it.
  EXPECT_GT(Fighter(0).m_pos.y, y);
}

TEST_F(MatchFrameTest, SlowMotionShrinksTheStepWithTheSquareOfWhatIsLeft) {
  // With 1000 ms left, a 20 ms step becomes 5, a quarter; 2000 left keeps the whole step; 0 or 1
  // left rounds it to 0.
  EXPECT_EQ(SlowMotionStep(1000, 20), 5u);
  EXPECT_EQ(SlowMotionStep(2000, 1000), 1000u);
  EXPECT_EQ(SlowMotionStep(0, 1000), 0u);
  EXPECT_EQ(SlowMotionStep(1, 1000), 0u);
}

// In survival, a fighter with lives or health left is still in: the one left in wins, and slot 0
// wins when nobody is. Mode 3 is neither mode: it gives -1 with players and 0 with none, as the
// kill race does with no players.
TEST_F(MatchFrameTest, SurvivalAndSerialKillerWinners) {
  struct Case {
    uint32_t mode;
    uint32_t players;
    int32_t lives0, health0, lives1, health1;
    uint8_t kills0, kills1;
    int32_t winner;
  } cases[] = {
      {MODE_SURVIVAL, 2, 0, 0, 0, 0, 0, 0, 0},      // everybody out: player 0
      {MODE_SURVIVAL, 2, 0, 0, 1, -5, 0, 0, 1},     // the last one with anything left
      {MODE_SURVIVAL, 2, 0, 10, 0, 0, 0, 0, 0},     // dying but not out
      {MODE_SURVIVAL, 2, 2, 100, 1, 100, 0, 0, -1},
      {MODE_SERIAL_KILLER, 2, 0, 0, 0, 0, 5, 5, 0},  // a tie goes to the lower slot
      {MODE_SERIAL_KILLER, 2, 0, 0, 0, 0, 4, 5, 1},
      {MODE_SERIAL_KILLER, 2, 0, 0, 0, 0, 4, 4, -1},
      {MODE_SERIAL_KILLER, 1, 3, 100, 0, 0, 4, 0, -1},  // a lone host plays on
      {MODE_SERIAL_KILLER, 0, 3, 100, 0, 0, 0, 0, 0},
      {3, 2, 0, 0, 0, 0, 9, 9, -1},
      {3, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  // The kill race ends at 5 kills.
  game->m_match.m_killLimit = 5;
  for (const Case& c : cases) {
    SetMode(c.mode);
    game->m_net.SetPlayerCount(c.players);
    Fighter(0).m_lives = c.lives0;
    Fighter(0).m_health = c.health0;
    Fighter(1).m_lives = c.lives1;
    Fighter(1).m_health = c.health1;
    game->m_players[0].m_kills = c.kills0;
    game->m_players[1].m_kills = c.kills1;
    EXPECT_EQ(game->CheckForWinner(c.mode), c.winner) << "mode " << c.mode << " players " << c.players;
  }
}

TEST_F(MatchFrameTest, KillsAreCreditedOnceAndKillRacesKeepEveryoneAlive) {
  // An attacker index of 0 credits player 0 once; the index is then reset to 8, so the second call
  // credits nothing.
  game->m_players[1].m_lastAttacker = 0;
  game->CreditKills(MODE_SURVIVAL);
  EXPECT_EQ(game->m_players[0].m_kills, 1);
  EXPECT_EQ(game->m_players[1].m_lastAttacker, 8);
  game->CreditKills(MODE_SURVIVAL);
  EXPECT_EQ(game->m_players[0].m_kills, 1);

  // An index beyond the players is reset to 8 too, crediting no one.
  game->m_players[0].m_lastAttacker = 4000;  // no such player: nothing to credit
  game->CreditKills(MODE_SURVIVAL);
  EXPECT_EQ(game->m_players[0].m_lastAttacker, 8);

  // In the kill race, a fighter out of lives gets one back when its killer is credited.
  SetMode(MODE_SERIAL_KILLER);
  Fighter(1).m_lives = 0;
  game->m_players[1].m_lastAttacker = 0;
  game->CreditKills(MODE_SURVIVAL);
  EXPECT_EQ(Fighter(1).m_lives, 1);
  EXPECT_EQ(game->m_players[0].m_kills, 2);
}

TEST_F(MatchFrameTest, TheWinnerGetsSlowMotionThenTheResultScreen) {
  // Fighter 1 is fully out, leaving fighter 0 the survival winner.
  Fighter(1).m_lives = 0;
  Fighter(1).m_health = 0;
  Fighter(1).m_expired = 1;
  Fighter(1).m_machine.m_current = StateId(FighterState::Dead);
  game->m_players[1].m_deaths = 3;
  game->m_players[0].m_kills = 2;
  game->m_menu.reset();
  game->m_screenState = SCREEN_GAME_MENU;  // the pause menu is closed by the winner
  // The frame takes 20 ms off the 1020 ms left, and the world step is SlowMotionStep(1000, 20),
  // which is 5.
  game->m_match.m_slowMotionMs = 1020;
  Frame(20);
  EXPECT_EQ(game->m_match.m_winner, 0);
  EXPECT_EQ(game->m_match.m_matchOver, 1);
  EXPECT_EQ(game->m_screenState, SCREEN_GAME);
  EXPECT_EQ(game->m_match.m_slowMotionMs, 1000);
  EXPECT_EQ(game->m_elapsedMs, 5u);

  // The remaining 1000 ms end in one frame, which builds the result menu.
  Frame(1000);
  EXPECT_EQ(game->m_match.m_slowMotionMs, 0);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  ASSERT_NE(game->m_menu, nullptr);
  const Menu& r = *game->m_menu;
  EXPECT_EQ(r.m_menuId, MENU_RESULT);
  EXPECT_EQ(r.m_message, "Kadrel Wins!");
  // The message is centred on x 400 by half its width at size 40.
  EXPECT_EQ(r.m_messageX, 400 - static_cast<int32_t>(GetTextHalfWidth("Kadrel Wins!", 40)));
  EXPECT_EQ(r.m_messageY, 100);
  EXPECT_EQ(r.m_messageSize, 40);
  EXPECT_EQ(r.m_stats[1], 0);
  EXPECT_EQ(r.m_rowCount, 2);
  EXPECT_STREQ(r.m_rowNames[0], "Kadrel");
  EXPECT_EQ(r.m_rows[0].kills, 2);
  EXPECT_EQ(r.m_rows[1].deaths, 3);
  // The winner gets a win and the loser a loss; the winner gets no loss.
  EXPECT_EQ(game->m_players[0].m_wins, 1);
  EXPECT_EQ(game->m_players[1].m_losses, 1);
  EXPECT_EQ(game->m_players[0].m_losses, 0);
}

TEST_F(MatchFrameTest, TheResultTableHoldsEightRowsAtMost) {
  // Twelve players with characters for all; a slow motion of 1 ms ends in this frame.
  game->m_net.SetPlayerCount(12);
  for (uint32_t i = 2; i < 12; ++i) game->m_players[i].m_character = &game->m_level.m_characters[i];
  game->m_match.m_winner = 0;
  game->m_match.m_matchOver = 1;
  game->m_match.m_slowMotionMs = 1;
  Frame(20);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  // The table stops at 8 rows although 12 players are in the match.
  EXPECT_EQ(game->m_menu->m_rowCount, 8);
}

TEST_F(MatchFrameTest, FallingOutOfTheLevelKillsFromAnyStateAndPutsTheFighterBack) {
  // The fall kills whatever state the machine is in.
  for (FighterState state : {FighterState::Stand, FighterState::Aerial, FighterState::Parry}) {
    CCharacter& ch = Fighter(0);
    ch.m_machine.m_current = StateId(state);
    ch.m_health = 200;
    ch.m_expired = 0;
    ch.m_lives = 3;
    // y 1201 is 201 below the level's height of 1000.
    ch.SetPosition(400.0f, 1201.0f, 0.0f);
    Frame(20);
    SCOPED_TRACE(kFighterStateNames[StateId(state)]);
    EXPECT_EQ(State(0), FighterState::Dead);
    EXPECT_EQ(ch.m_health, 0);
    EXPECT_EQ(ch.m_lives, 2);
    // The fighter is moved back inside the level in the same frame.
    EXPECT_LT(ch.m_pos.y, 1000.0f);
  }
  // Just inside the margin nothing happens.
  Fighter(1).SetPosition(2199.0f, 400.0f, 0.0f);
  Frame(20);
  // x 2199 is 199 past the width of 2000 and does not kill.
  EXPECT_NE(State(1), FighterState::Dead);
}

TEST_F(MatchFrameTest, ADeadBodyThatFallsOutStillComesBack) {
  CCharacter& ch = Fighter(0);
  ch.m_machine.m_current = StateId(FighterState::Dead);
  ch.m_health = 0;
  ch.m_expired = 1;
  // Dead since kStart, so the respawn wait counts from the pinned clock.
  ch.m_deathTime = kStart;
  ch.SetPosition(400.0f, 1300.0f, 0.0f);
  Frame(20);
  // Being put back does not revive the body: health stays 0.
  EXPECT_EQ(ch.m_health, 0);
  EXPECT_LT(ch.m_pos.y, 1000.0f);

  platform::AdvanceClockForTest(4000);  // exactly 4000 ms is not yet over
  Frame(20);
  EXPECT_EQ(State(0), FighterState::Dead);
  platform::AdvanceClockForTest(1);
  Frame(20);
  // One millisecond past 4000, the fighter stands again with health 200 and energy 100.
  EXPECT_EQ(State(0), FighterState::Stand);
  EXPECT_EQ(ch.m_health, 200);
  EXPECT_EQ(ch.m_energy, 100);
  EXPECT_EQ(ch.m_expired, 0);
}

TEST_F(MatchFrameTest, AFighterPutBackIntoTheLevelStartsStill) {
  // In a frame of 20 ms a fighter put back gains only that frame's gravity.
  const float gravityOfAFrame = game->m_physics.m_gravity[1] * 20 * 0.01f;
  CCharacter& fallen = Fighter(0);
  fallen.SetPosition(400.0f, 1201.0f, 0.0f);
  // Large velocity and push make any leftover show; being put back clears them.
  fallen.SetVelocity(40.0f, 900.0f);
  fallen.m_pushX = 3.0f;
  Frame(20);
  EXPECT_EQ(State(0), FighterState::Dead);
  EXPECT_FLOAT_EQ(fallen.m_pos.y, 400.0f);  // a spawn point's height, not a step below it
  EXPECT_FLOAT_EQ(fallen.m_velocity[0], 0.0f);
  EXPECT_FLOAT_EQ(fallen.m_velocity[1], gravityOfAFrame);

  CCharacter& dead = Fighter(1);
  dead.m_machine.m_current = StateId(FighterState::Dead);
  dead.m_health = 0;
  dead.m_expired = 1;
  // Dead for 5000 ms, past the 4000 ms wait, so this frame respawns it.
  dead.m_deathTime = kStart - 5000;
  dead.SetPosition(700.0f, 300.0f, 0.0f);
  dead.SetVelocity(50.0f, 700.0f);
  Frame(20);
  EXPECT_EQ(State(1), FighterState::Stand);
  EXPECT_FLOAT_EQ(dead.m_pos.y, 400.0f);
  EXPECT_FLOAT_EQ(dead.m_velocity[0], 0.0f);
  EXPECT_FLOAT_EQ(dead.m_velocity[1], gravityOfAFrame);
}

TEST_F(MatchFrameTest, ADeadFighterWithoutLivesStaysOutAndItsPlayerWatches) {
  CCharacter& ch = Fighter(0);
  ch.m_machine.m_current = StateId(FighterState::Dead);
  ch.m_health = 0;
  ch.m_lives = 0;
  ch.m_expired = 1;
  ch.m_deathTime = kStart - 10000;
  // A third fighter keeps the match from having a winner while fighter 0 is out.
  game->m_net.SetPlayerCount(3);  // someone else still fights
  AddKadrel(2);
  game->m_camera.SetBounds(0, 0, 1000, 2000);
  game->m_camera.SetView(Vec3{1000, 500, 0}, 800, 600);
  // The local player holds the left arrow.
  platform::Window window;
  StartInput(window);
  fixtures::PushKey(window, SDL_SCANCODE_LEFT);
  const float before = game->m_camera.m_viewMin.x;
  Frame(20);
  // The assert comes first so that a key that never arrived stops the test before the camera
  // checks mislead.
  ASSERT_TRUE(game->m_players[0].m_held.Has0(CommandWord::kLeft));
  EXPECT_EQ(State(0), FighterState::Dead);
  // The held left key scrolls the view instead, by 2 units this frame.
  EXPECT_EQ(game->m_camera.m_scrollStep, 2);
  EXPECT_FLOAT_EQ(game->m_camera.m_viewMin.x, before - 2.0f);
  StopInput();
}

TEST_F(MatchFrameTest, ThePauseKeyOpensThePauseMenuAndTheMatchGoesOnWithoutInput) {
  platform::Window window;
  StartInput(window);
  // Escape opens the pause menu in the same frame.
  fixtures::PushKey(window, SDL_SCANCODE_ESCAPE);
  Frame(20);
  EXPECT_NE(game->m_menu, nullptr);
  EXPECT_EQ(game->m_screenState, SCREEN_GAME_MENU);
  fixtures::PushKey(window, SDL_SCANCODE_RIGHT);
  const float x = Fighter(1).m_pos.y;
  Frame(20);
  // Keys pressed under the menu do not reach the fighter's held commands.
  EXPECT_FALSE(game->m_players[0].m_held.Has0(CommandWord::kRight));
  EXPECT_GT(Fighter(1).m_pos.y, x);  // the world still moves under the menu
  StopInput();
}

TEST_F(MatchFrameTest, StandingAndWalkingFightersRearmTheirSounds) {
  // Kept on the ground so the machine stays in Stand through the frame.
  Fighter(0).m_contact.onGround = 1;  // stays standing
  Fighter(1).m_machine.m_current = StateId(FighterState::Dead);
  Fighter(1).m_health = 0;
  Fighter(1).m_deathTime = kStart;
  // A 0 ms frame still arms sounds and sets each fighter's player index.
  Frame(0);
  ASSERT_EQ(State(0), FighterState::Stand);
  // A standing fighter arms slot 2; the dead one leaves slot 0 unarmed.
  EXPECT_EQ(Fighter(0).m_soundArmed[2], 1);
  EXPECT_EQ(Fighter(1).m_soundArmed[0], 0);
  EXPECT_EQ(Fighter(0).m_playerIndex, 0u);
  EXPECT_EQ(Fighter(1).m_playerIndex, 1u);
}

}  // namespace

namespace {

TEST_F(MatchFrameTest, AClientOnlyAdvancesTimersAndMarksTheDeadWithoutRunningMachines) {
  game->m_net.SetRole(ROLE_CLIENT);
  Fighter(0).m_machine.m_current = StateId(FighterState::Walk);  // would take off if its machine ran
  Fighter(1).m_health = 0;
  const int32_t timer = Fighter(0).m_timer;
  Frame(20);
  EXPECT_EQ(State(0), FighterState::Walk);
  // The timer advances by the 20 ms step although no machine runs.
  EXPECT_EQ(Fighter(0).m_timer, timer + 20);
  EXPECT_EQ(Fighter(0).m_expired, 0);
  // A fighter at 0 health is still marked expired on the client.
  EXPECT_EQ(Fighter(1).m_expired, 1);
}

TEST(GameObjectPhysics, GravityIsFiftyFiveTimesAFactor) {
  auto game = std::make_unique<CGameObject>();
  EXPECT_FLOAT_EQ(game->m_physics.m_gravity[0], 0.0f);
  // 30.25 is 55 x 0.55; the x gravity is zero.
  EXPECT_FLOAT_EQ(game->m_physics.m_gravity[1], 30.25f);
}

}  // namespace
