// The menu flow in the game object on the default data set: the single-player ladder from the
// fighter choice through its matches to its two ends, the lobby's colours and start, hosting,
// and the menu key in the lobby, joined or hosted.
#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "fixtures/local_keys.h"
#include "fixtures/menu_steps.h"
#include "fixtures/own_network.h"
#include "fixtures/temp_dir.h"
#include "match/net/wire.h"
#include "match/menus/menu.h"
#include "match/menus/menu_flow.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/udp.h"
#include "platform/window.h"
#include "world/character.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kMinuteMs = 60000;

class MenuFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    m_chdir = std::make_unique<fixtures::ScopedChdir>(dataset_test::DataDir());
    setenv("XDG_CONFIG_HOME", m_config.Path().c_str(), 1);
    platform::SetClockForTest(200000);
    platform::SeedRand(7);
    ASSERT_TRUE(m_window.Create("menu flow", 800, 600));
    game = std::make_unique<CGameObject>();
    g_game = game.get();  // the fighters' launches reach the game through it
    game->m_hWnd = &m_window;
    ASSERT_TRUE(game->Init());
    ASSERT_NE(game->m_menu, nullptr);
  }
  void TearDown() override {
    g_game = nullptr;
    game.reset();
    m_window.Destroy();
    platform::ReleaseClockForTest();
  }

  Menu& Root() { return *game->m_menu; }
  // The accept key on the given entry of the screen shown.
  void Activate(int16_t entry) { fixtures::ActivateEntry(*game, entry); }
  void Frame() {
    platform::AdvanceClockForTest(16);
    game->UpdateFrameTimer();
    game->RunMenus();
  }
  void PushKey(SDL_Scancode key, bool down) { fixtures::PushKey(m_window, key, down); }
  void FocusInput() {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.windowID = m_window.Id();
    event.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&event);
  }
  uint32_t Field(int slot, uint32_t PlayerState::*f) { return game->m_players[slot].m_state.*f; }
  // The match frame's end of a match: the result screen with the winner counted.
  void Finish(int32_t winner) {
    game->m_match.m_winner = winner;
    game->OpenResultScreen();
    ASSERT_EQ(Root().m_menuId, MENU_RESULT);
  }
  std::string LevelName(int map) {
    return CFileioLDF("datafiles/ldf/Map" + std::to_string(map) + ".ldf").m_levelName.c_str();
  }
  // The host screen's entries, then its accept key.
  void Host(const char* mode, const char* bots, const char* players, const char* livesOrLimit) {
    Menu& host = Root();
    host.m_items[1].text = mode;
    host.m_items[3].text = bots;
    host.m_items[4].text = players;
    host.m_items[5].text = livesOrLimit;
    Activate(0);
  }
  // Match frames on the test's clock, nobody at the keys, until the result screen opens or the
  // game time runs out; `each` looks at every frame. The game time played, in milliseconds.
  template <typename Each>
  uint32_t PlayUntilResult(uint32_t limitMs, Each each) {
    uint32_t played = 0;
    while (played < limitMs && game->m_screenState != SCREEN_MENUS) {
      platform::AdvanceClockForTest(kFrameMs);
      fixtures::RunScreenState(*game);
      played += kFrameMs;
      each();
    }
    return played;
  }

  fixtures::TempDir m_config;
  std::unique_ptr<fixtures::ScopedChdir> m_chdir;
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

TEST_F(MenuFlow, TheLadderRunsEightMatchesToItsEndStory) {
  Root().SetMenu(MENU_MAIN);
  Activate(0);
  ASSERT_EQ(Root().m_menuId, MENU_FIGHTER_SELECT);
  Activate(0);  // Kadrel
  ASSERT_EQ(Root().m_menuId, MENU_STORY);
  ASSERT_TRUE(game->m_setup.bots == 1 || game->m_setup.bots == 2);
  EXPECT_EQ(game->m_setup.maxPlayers, game->m_setup.bots + 1);
  Activate(0);
  EXPECT_EQ(game->m_net.Role(), ROLE_SERVER);
  EXPECT_TRUE(game->m_net.IsSinglePlayer());
  for (uint32_t i = 1; i < game->m_net.PlayerCount(); ++i) {
    const uint32_t id = game->m_players[i].m_fighterId;
    EXPECT_TRUE(id == 101 || id == 104 || id == 107) << id;
    EXPECT_EQ(Field(static_cast<int>(i), state_field::kReady), 1u);
  }
  EXPECT_EQ(game->m_setup.mapName, "Map1");

  // Everybody is ready: the next menu frame starts the match.
  Frame();
  ASSERT_EQ(game->m_menu, nullptr);
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  EXPECT_EQ(std::string(game->m_level.m_name), LevelName(1));
  EXPECT_EQ(game->m_net.PlayerCount(), 1u + game->m_setup.bots);
  for (uint32_t i = 0; i < game->m_net.PlayerCount(); ++i) EXPECT_EQ(game->m_players[i].m_character->m_lives, 5);

  // Each won match leads straight to the next map, against one to seven computer players who
  // are Commandos or Elder Tavins, five lives each.
  for (int won = 1; won < 8; ++won) {
    SCOPED_TRACE(won);
    Finish(0);
    Activate(0);
    ASSERT_EQ(game->m_menu, nullptr);
    ASSERT_EQ(game->m_screenState, SCREEN_GAME);
    EXPECT_EQ(std::string(game->m_level.m_name), LevelName(won + 1));
    EXPECT_EQ(game->m_players[0].m_wins, won);
    EXPECT_EQ(game->m_players[0].m_fighterId, 100u);
    const uint32_t count = game->m_net.PlayerCount();
    EXPECT_GE(count, 2u);
    EXPECT_LE(count, 8u);
    for (uint32_t i = 0; i < count; ++i) {
      const uint32_t id = game->m_players[i].m_fighterId;
      if (i > 0) EXPECT_TRUE(id == 101 || id == 102) << id;
      EXPECT_EQ(game->m_players[i].m_character->m_lives, 5);
      EXPECT_EQ(game->m_players[i].m_kills, 0);
      // Colours follow slot 0's in turn.
      if (i > 0) EXPECT_EQ(Field(static_cast<int>(i), state_field::kColor), (Field(static_cast<int>(i) - 1, state_field::kColor) + 1) % 13);
    }
  }
  const std::string story = CFileioODF("datafiles/pdf/Kadrel.pdf").GetPlayerData()->endStory.c_str();
  Finish(0);
  Activate(0);
  ASSERT_NE(game->m_menu, nullptr);
  EXPECT_EQ(Root().m_menuId, MENU_LADDER_END);
  EXPECT_EQ(Root().m_message, story);
  EXPECT_EQ(Root().m_messageY, 600);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  EXPECT_EQ(game->m_matchLoaded, 0);
  EXPECT_EQ(game->m_players[0].m_wins, 0);
  EXPECT_EQ(game->m_net.Role(), ROLE_NONE);
}

TEST_F(MenuFlow, ALostLadderMatchEndsInGameOverAndTheMapsGoRound) {
  Root().SetMenu(MENU_FIGHTER_SELECT);
  Activate(0);
  Activate(0);
  Frame();
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  // After Map8 the next match is on Map1 again.
  SetState(game->m_players[0].m_state, state_field::kMap, 7);
  ASSERT_TRUE(game->SetupNextMatch());
  EXPECT_EQ(Field(0, state_field::kMap), 0u);
  EXPECT_EQ(game->m_setup.mapName, "Map1");
  game->LoadGame("Map1");

  Finish(1);
  Activate(0);
  ASSERT_NE(game->m_menu, nullptr);
  EXPECT_EQ(Root().m_menuId, MENU_GAME_OVER);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  EXPECT_EQ(game->m_players[0].m_losses, 0);
  EXPECT_EQ(game->m_matchLoaded, 0);
}

TEST_F(MenuFlow, AnIdlePlayerIsBeatenInTheFirstLadderMatchByTheComputerPlayersBlows) {
  // A match whose last two computer players fall in the same frame leaves nobody standing, which
  // the rules give to slot 0: this seed plays a match that the computer players decide, with most
  // of the player's lives taken by their blows rather than by a knock off the level's end.
  platform::SeedRand(3);
  Root().SetMenu(MENU_FIGHTER_SELECT);
  Activate(0);
  Activate(0);
  Frame();
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  const int32_t players = static_cast<int32_t>(game->m_net.PlayerCount());
  ASSERT_GE(players, 2);
  // The player never moves by itself: every life it loses is a computer player's kill, or a
  // blow sent it flying out of the level (which credits nobody).
  const PlayerSlot& idle = game->m_players[0];
  const CCharacter& body = *idle.m_character;
  const float width = static_cast<float>(game->m_level.m_width), height = static_cast<float>(game->m_level.m_height);
  int32_t deaths = 0, kills = 0;
  float lastX = body.m_pos.x, lastY = body.m_pos.y;
  const uint32_t played = PlayUntilResult(20 * kMinuteMs, [&] {
    if (idle.m_deaths != deaths) {
      deaths = idle.m_deaths;
      const int32_t by = idle.m_lastAttacker;
      if (by >= 1 && by < players) {
        ++kills;
      } else {
        EXPECT_TRUE(lastX < 0 || lastX > width || lastY > height) << "death " << deaths << " by " << by << " at " << lastX << ", " << lastY;
      }
    }
    lastX = body.m_pos.x;
    lastY = body.m_pos.y;
  });
  ASSERT_EQ(game->m_screenState, SCREEN_MENUS) << "no result after " << played / kMinuteMs << " minutes";
  ASSERT_EQ(Root().m_menuId, MENU_RESULT);
  EXPECT_GT(game->m_match.m_winner, 0);
  EXPECT_EQ(idle.m_deaths, 5);
  EXPECT_EQ(idle.m_suicides, 0);
  EXPECT_GE(kills, 3) << "most lives are lost to kills";
  Activate(0);
  ASSERT_NE(game->m_menu, nullptr);
  EXPECT_EQ(Root().m_menuId, MENU_GAME_OVER);
}

TEST_F(MenuFlow, TheLadderIsPlayedBySlotZeroWhateverCameBefore) {
  // Left over from a joined game: this machine was player 3 of a client.
  game->m_net.SetRole(ROLE_CLIENT);
  game->m_net.SetLocalIndex(3);
  game->m_net.SetPlayerCount(4);
  Root().SetMenu(MENU_FIGHTER_SELECT);
  Activate(6);
  EXPECT_EQ(game->m_net.LocalIndex(), 0u);
  EXPECT_EQ(Field(0, state_field::kFighter), 6u);
  Activate(0);
  Frame();
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  EXPECT_EQ(game->m_players[0].m_fighterId, 106u);
}

// Everything hosted runs in one test: the game's ports are bound once per process.
TEST_F(MenuFlow, HostedGamesTheLobbyKeyAndAKillRaceWithinTheLimitsOfAMatch) {
  if (fixtures::RanInOwnNetwork()) return;
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_MULTIPLAYER);
  // Joining where nobody hosts, or an address that is none, leaves the player on the screen.
  // The join waits on the real clock; the test's clock goes on from where it stood.
  const uint32_t stood = timeGetTime();
  platform::ReleaseClockForTest();
  game->m_net.SetJoinTimeout(50);
  for (const char* address : {"127.0.0.1", "300.1.1"}) {
    Root().m_items[1].text = address;
    Activate(1);
    EXPECT_EQ(Root().m_menuId, MENU_MULTIPLAYER);
    EXPECT_EQ(Root().m_message, "Unable to\nConnect to\n  Server");
    EXPECT_EQ(Root().m_messageY, 384);
    EXPECT_EQ(game->m_net.Role(), ROLE_NONE);
  }
  platform::SetClockForTest(stood);
  Activate(0);
  ASSERT_EQ(Root().m_menuId, MENU_HOST);
  Activate(0);
  ASSERT_EQ(Root().m_menuId, MENU_LOBBY);
  Activate(2);
  ASSERT_EQ(Field(0, state_field::kReady), 1u);
  // Two players joined and are not ready: the match waits. Their colours follow the host's,
  // and their arrival restarts the countdown.
  unsigned seed = 1;
  for (;; ++seed) {
    platform::SeedRand(seed);
    if (platform::Rand() % 13 == 11) break;
  }
  platform::SeedRand(seed);
  game->m_net.SetPlayerCount(3);
  Root().m_screenMs = 5000;
  FocusInput();
  Frame();
  ASSERT_NE(game->m_menu, nullptr);
  EXPECT_EQ(Field(0, state_field::kColor), 11u);
  EXPECT_EQ(Field(1, state_field::kColor), 12u);
  EXPECT_EQ(Field(2, state_field::kColor), 0u);
  EXPECT_LT(Root().m_screenMs, 100.0);
  EXPECT_EQ(Root().m_players, 3);
  EXPECT_EQ(Root().m_markCount, 2);

  PushKey(SDL_SCANCODE_RIGHT, true);
  Frame();
  PushKey(SDL_SCANCODE_RIGHT, false);
  EXPECT_EQ(Root().m_selected, 2) << "a ready player cannot move";
  PushKey(SDL_SCANCODE_ESCAPE, true);
  Frame();
  PushKey(SDL_SCANCODE_ESCAPE, false);
  Frame();
  EXPECT_EQ(Root().m_menuId, MENU_LOBBY);
  EXPECT_EQ(Field(0, state_field::kReady), 0u);
  EXPECT_EQ(game->m_net.Role(), ROLE_SERVER);

  PushKey(SDL_SCANCODE_ESCAPE, true);
  Frame();
  PushKey(SDL_SCANCODE_ESCAPE, false);
  EXPECT_EQ(Root().m_menuId, MENU_HOST);
  EXPECT_EQ(game->m_net.Role(), ROLE_NONE);
  EXPECT_EQ(game->m_net.PlayerCount(), 0u);
  EXPECT_EQ(game->m_net.LocalIndex(), 0u);


  // Hosted again, as a kill race of two against seven computer players and a limit of 0.
  Host("Serial Killer", "7", "2", "0");
  ASSERT_EQ(Root().m_menuId, MENU_LOBBY);
  EXPECT_EQ(game->m_setup.maxPlayers, 2);
  EXPECT_EQ(game->m_setup.bots, 1);
  EXPECT_EQ(game->m_net.PlayerCount(), 2u);
  EXPECT_EQ(game->m_net.MaxPlayers(), 2u);

  Activate(3);  // the host chooses Valtrin and is ready
  EXPECT_EQ(Field(0, state_field::kReady), 1u);
  Frame();
  ASSERT_EQ(game->m_menu, nullptr);
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  EXPECT_EQ(game->m_players[0].m_fighterId, 103u);
  EXPECT_EQ(game->m_match.m_killLimit, 1u) << "a kill race is won by one kill at least";
  for (int i = 0; i < 2; ++i) EXPECT_EQ(game->m_players[i].m_character->m_lives, 1);

  // After the match the host is back in the lobby on the next map, with the same computer player.
  Finish(0);
  Activate(0);
  ASSERT_NE(game->m_menu, nullptr);
  EXPECT_EQ(Root().m_menuId, MENU_LOBBY);
  EXPECT_EQ(Root().m_wayBack, MENU_MULTIPLAYER);
  EXPECT_EQ(game->m_screenState, SCREEN_MENUS);
  EXPECT_EQ(Field(0, state_field::kMap), 1u);
  EXPECT_EQ(game->m_net.PlayerCount(), 2u);
  EXPECT_EQ(game->m_players[0].m_wins, 1);
}

// A joined lobby left by the menu key: this machine is player 0 again, and whether the host was
// ready or not, the arrows move the selection on the screen it goes back to.
TEST_F(MenuFlow, TheArrowsMoveAfterLeavingAJoinedLobbyWhoseHostIsReadyOrNot) {
  if (fixtures::RanInOwnNetwork()) return;
  // A folder of its own for the server history the join writes, which reaches the data set's files.
  fixtures::TempDir folder;
  for (const char* entry : {"datafiles", "images", "sfx", "music", "story.txt", "credits.txt"}) {
    std::filesystem::create_symlink(std::filesystem::current_path() / entry, std::filesystem::path(folder.Path()) / entry);
  }
  fixtures::ScopedChdir inFolder(folder.Path());
  // A host written from the formats. In this namespace the game's sockets take every datagram to
  // their ports, so the host speaks from its own address to itself: its answer waits ahead of the
  // request.
  constexpr const char* kServer = "127.0.0.2";
  const int host = platform::OpenUdpSocket().value;
  ASSERT_GE(host, 0);
  ASSERT_EQ(platform::BindUdpSocket(host, 0, kServer).error, 0);
  const auto send = [&](uint16_t port, std::vector<uint8_t> bytes) {
    platform::SendUdp(host, kServer, port, bytes.data(), bytes.size());
  };
  const auto key = [&](SDL_Scancode scancode) {
    PushKey(scancode, true);
    Frame();
    PushKey(scancode, false);
    Frame();
  };
  game->m_net.CreateSockets();
  FocusInput();
  for (const bool hostReady : {true, false}) {
    SCOPED_TRACE(hostReady ? "the host is ready" : "the host is not ready");
    Root().SetMenu(MENU_MAIN);
    Root().SetMenu(MENU_MULTIPLAYER);
    send(JOIN_PORT, {0x8D, 0, 0, 0});
    Root().m_items[1].text = kServer;
    const uint32_t stood = timeGetTime();
    platform::ReleaseClockForTest();  // the join waits on the real clock
    Activate(1);
    platform::SetClockForTest(stood);
    ASSERT_EQ(Root().m_menuId, MENU_LOBBY) << Root().m_message;
    ASSERT_EQ(game->m_net.LocalIndex(), 1u);
    // The host's record: player 0 with fighter 2, ready or not.
    send(PLAYER_STATE_PORT, {static_cast<uint8_t>(hostReady ? 0x46 : 0x06), 0x02, 0, 0, 0, 0, 0, 0});
    for (int frame = 0; frame < 500 && Field(0, state_field::kFighter) != 2; ++frame) {
      Frame();
      SDL_Delay(2);
    }
    ASSERT_EQ(Field(0, state_field::kFighter), 2u);
    ASSERT_EQ(Field(0, state_field::kReady), hostReady ? 1u : 0u);

    key(SDL_SCANCODE_ESCAPE);
    ASSERT_EQ(Root().m_menuId, MENU_MULTIPLAYER);
    EXPECT_EQ(game->m_net.Role(), ROLE_NONE);
    EXPECT_EQ(game->m_net.LocalIndex(), 0u);
    const int16_t before = Root().m_selected;
    key(SDL_SCANCODE_DOWN);
    EXPECT_NE(Root().m_selected, before) << "the arrows move the selection";
  }
  platform::CloseUdpSocket(host);
}

// A hosted Serial Killer game on ports of the system's choosing, so that it shares none with
// another test: two computer players and a host who never touches a key.
TEST_F(MenuFlow, ASerialKillerGameOfTwoComputerPlayersAndAnIdleHostReachesItsKillLimit) {
  game->m_net.UseSystemChosenPorts();
  Root().SetMenu(MENU_MAIN);
  Root().SetMenu(MENU_MULTIPLAYER);
  Activate(0);
  ASSERT_EQ(Root().m_menuId, MENU_HOST);
  Host("Serial Killer", "2", "3", "5");  // two computer players in a game of three, limit 5
  ASSERT_EQ(Root().m_menuId, MENU_LOBBY);
  Activate(0);  // the host chooses Kadrel and is ready
  Frame();
  ASSERT_EQ(game->m_screenState, SCREEN_GAME);
  ASSERT_EQ(game->m_net.PlayerCount(), 3u);
  EXPECT_EQ(game->m_match.m_killLimit, 5u);

  const uint32_t played = PlayUntilResult(5 * kMinuteMs, [] {});
  ASSERT_EQ(game->m_screenState, SCREEN_MENUS) << "no winner after " << played << " ms of play";
  ASSERT_EQ(Root().m_menuId, MENU_RESULT);
  const int32_t winner = game->m_match.m_winner;
  ASSERT_TRUE(winner == 1 || winner == 2) << winner;
  EXPECT_EQ(game->m_players[winner].m_kills, 5);
  EXPECT_EQ(game->m_players[0].m_kills, 0);
}

}  // namespace
