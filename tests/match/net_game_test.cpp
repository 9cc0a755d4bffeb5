// The network game between copies of the game in network namespaces joined by veth pairs: real
// UDP sockets, traffic only inside the namespaces the test makes. Peers that check bytes are
// written from the message formats alone (plain sockets and the wire layouts).
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/child_report.h"
#include "fixtures/lobby_state.h"
#include "fixtures/local_keys.h"
#include "fixtures/net_lab.h"
#include "fixtures/raw_peer.h"
#include "fixtures/temp_dir.h"
#include "fixtures/test_match.h"
#include "match/menus/menu.h"
#include "match/net/quor_net.h"
#include "match/net/server_history.h"
#include "match/net/wire.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/udp.h"
#include "world/game_object.h"

namespace {

using fixtures::Bytes;
using Clock = std::chrono::steady_clock;

constexpr const char* kServer = "10.77.0.1";
constexpr const char* kClient = "10.77.0.2";
constexpr const char* kSecondClient = "10.77.0.3";
constexpr const char* kServerToStranger = "10.78.0.1";
constexpr const char* kStranger = "10.78.0.2";

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

using fixtures::Report;

std::string Hex(const Bytes& b) {
  std::ostringstream out;
  for (uint8_t v : b) out << std::hex << (v < 16 ? "0" : "") << static_cast<int>(v) << ' ';
  return out.str();
}

using fixtures::RawPeer;

// A game object of this process, with its frames run at 16 ms steps on the real clock.
std::unique_ptr<CGameObject> NewGame() {
  auto game = std::make_unique<CGameObject>();
  g_game = game.get();
  game->m_net.SetJoinTimeout(400);
  return game;
}

bool JoinWithRetries(CGameObject& game, const char* server) {
  for (int i = 0; i < 25; ++i) {
    if (game.m_net.JoinServer(server)) return true;
  }
  return false;
}

void LobbyFor(CGameObject& game, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    game.m_net.UpdateLobby();
    Pause(1);
  }
}

using fixtures::LobbyState;

// A held word of player's with the right key down, as a client sends it.
Bytes HeldRight(uint32_t player) {
  CommandWord right(CommandWord::kValid | CommandWord::kRight, 0);
  right.SetPlayer(player);
  right.SetCount(1);
  const auto bytes = right.ToBytes();
  return Bytes(bytes.begin(), bytes.end());
}

// ---- Join and lobby: a server of the game against two clients written from the formats. ----

int LobbyServer() {
  auto game = NewGame();
  game->m_net.BecomeServer(false, 3);
  game->m_players[0].m_state = LobbyState(0, 2, true, 4);
  LobbyFor(*game, 2500);
  Report report;
  report.Set("count", game->m_net.PlayerCount());
  report.Set("state1", RecordWords(game->m_players[1].m_state)[0] & 0xFFFF);
  report.Set("state2", RecordWords(game->m_players[2].m_state)[0] & 0xFFFF);
  report.Set("address2", game->m_players[2].m_address);
  return report.Done();
}

int LobbyClients() {
  Report report;
  RawPeer join1(kClient, JOIN_PORT), states1(kClient, PLAYER_STATE_PORT);
  RawPeer join2(kSecondClient, JOIN_PORT), states2(kSecondClient, PLAYER_STATE_PORT);
  if (!join1.Bound() || !states1.Bound() || !join2.Bound() || !states2.Bound()) return report.Fail("bind");
  std::optional<Bytes> reply;
  std::string from;
  for (int i = 0; i < 20 && !reply; ++i) {
    join1.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
    reply = join1.Receive(100, &from);
  }
  if (!reply || *reply != Bytes{0x8D, 0, 0, 0} || from != kServer)
    return report.Fail("first reply " + (reply ? Hex(*reply) : "none"));
  join2.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
  reply = join2.Receive(1000);
  if (!reply || *reply != Bytes{0xCD, 0, 0, 0}) return report.Fail("second reply " + (reply ? Hex(*reply) : "none"));
  // The first client asks again: its own count back.
  join1.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
  reply = join1.Receive(1000);
  if (!reply || *reply != Bytes{0x8D, 0, 0, 0}) return report.Fail("repeated reply " + (reply ? Hex(*reply) : "none"));

  // Entering the lobby: type 2, one record, player 1 (and 2).
  states1.Send(kServer, PLAYER_STATE_PORT, {0x06, 0x20, 0, 0, 0, 0, 0, 0});
  states2.Send(kServer, PLAYER_STATE_PORT, {0x06, 0x40, 0, 0, 0, 0, 0, 0});
  // Player 1 speaking for player 2 does not count.
  states1.Send(kServer, PLAYER_STATE_PORT, {0x46, 0x49, 0, 0, 0, 0, 0, 0});
  // Player 2 hears the server's and player 1's records, the count in the first.
  bool heard0 = false, heard1 = false;
  const auto end = Clock::now() + std::chrono::milliseconds(1500);
  while (Clock::now() < end && !(heard0 && heard1)) {
    const std::optional<Bytes> got = states2.Receive(50);
    if (!got) continue;
    PlayerState records[MAX_STATE_RECORDS];
    const uint32_t n = DecodePlayerStates(got->data(), got->size(), records);
    if (n == 0) return report.Fail("relay not whole: " + Hex(*got));
    for (uint32_t k = 0; k < n; ++k) {
      const uint32_t player = GetState(records[k], state_field::kPlayer);
      if (player == 2) return report.Fail("own record relayed");
      if (player == 0) heard0 = (RecordWords(records[k])[0] & 0xFF43) == 0x0242;
      if (player == 1) heard1 = (RecordWords(records[k])[0] & 0xFFC3) == 0x2002;
    }
  }
  if (!heard0 || !heard1) return report.Fail("relays missing");
  return report.Done();
}

const bool kLobbyRoutines =
    fixtures::RegisterChild("lobby_server", LobbyServer) && fixtures::RegisterChild("lobby_clients", LobbyClients);

class NetGame : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = m_lab.Unavailable();
    if (!why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    ASSERT_TRUE(m_lab.Add('s') && m_lab.Add('c'));
    ASSERT_TRUE(m_lab.Link('s', kServer, 'c', kClient));
  }
  std::string ReportPath(const std::string& name) const { return m_dir / (name + ".txt"); }
  pid_t Start(char id, const std::string& routine) {
    return m_lab.Start(id, routine, {{"QUORVALE_REPORT", ReportPath(routine)}});
  }
  std::map<std::string, std::string> Result(const std::string& routine) { return Report::Read(ReportPath(routine)); }

  fixtures::NetLab m_lab;
  fixtures::TempDir m_dir;
};

// One routine in a namespace of its own, which has its loopback only.
class NetAlone : public testing::Test {
 protected:
  void SetUp() override {
    const std::string why = m_lab.Unavailable();
    if (!why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    ASSERT_TRUE(m_lab.Add('a'));
  }
  // What the routine reported; a failure of the test when it does not end well in time.
  std::map<std::string, std::string> Run(const std::string& routine, int seconds) {
    const std::string path = m_dir / (routine + ".txt");
    EXPECT_EQ(fixtures::NetLab::Wait(m_lab.Start('a', routine, {{"QUORVALE_REPORT", path}}), seconds), 0) << routine;
    return Report::Read(path);
  }

  fixtures::NetLab m_lab;
  fixtures::TempDir m_dir;
};

TEST_F(NetGame, ClientsJoinAndTheLobbyRelaysEachPlayersState) {
  ASSERT_TRUE(m_lab.AddAddress('c', 's', kSecondClient));
  const pid_t server = Start('s', "lobby_server");
  const pid_t clients = Start('c', "lobby_clients");
  EXPECT_EQ(fixtures::NetLab::Wait(clients, 20), 0) << Result("lobby_clients")["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(server, 20), 0);
  auto result = Result("lobby_server");
  EXPECT_EQ(result["count"], "3");
  EXPECT_EQ(result["state1"], std::to_string(0x2002));
  EXPECT_EQ(result["state2"], std::to_string(0x4002));
  EXPECT_EQ(result["address2"], kSecondClient);
}

// ---- The client's bytes: a client of the game against a server written from the formats. ----

int BytesServer() {
  Report report;
  RawPeer join(kServer, JOIN_PORT), states(kServer, PLAYER_STATE_PORT), commands(kServer, COMMAND_PORT);
  RawPeer snapshots(kServer, SNAPSHOT_PORT);
  if (!join.Bound() || !states.Bound() || !commands.Bound() || !snapshots.Bound()) return report.Fail("bind");
  std::string from;
  const std::optional<Bytes> request = join.Receive(15000, &from);
  if (!request || *request != Bytes{0x05, 0, 0, 0} || from != kClient) return report.Fail("request");
  join.Send(kClient, JOIN_PORT, {0x8D, 0, 0, 0});

  std::optional<Bytes> state = states.Receive(5000);
  if (!state || *state != Bytes{0x06, 0x20, 0, 0, 0, 0, 0, 0})
    return report.Fail("entering " + (state ? Hex(*state) : "none"));
  // Malformed lobby messages of every length, then the server's own record, to the client.
  platform::SeedRand(21);
  for (size_t length = 0; length <= 130; ++length) {
    Bytes junk(length);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(platform::Rand());
    if (length >= 1) junk[0] = static_cast<uint8_t>(0x02 | (((length / 8 + 1) % 16) << 2));
    states.Send(kClient, PLAYER_STATE_PORT, junk);
  }
  states.Send(kClient, PLAYER_STATE_PORT, {0x46, 0x02, 0, 0, 0, 0, 0, 0});
  do {
    state = states.Receive(5000);
  } while (state && *state == Bytes{0x06, 0x20, 0, 0, 0, 0, 0, 0});  // repeats
  if (!state || state->size() != 8 || ((*state)[0] | (*state)[1] << 8) != 0x2346)
    return report.Fail("chosen " + (state ? Hex(*state) : "none"));

  // The idle words a match starts with carry no key; the first key is attack.
  std::optional<Bytes> command;
  do {
    command = commands.Receive(10000);
  } while (command && command->size() == 8 && ((*command)[2] & 0xF0) == 0 && ((*command)[3] & 0x07) == 0);
  if (!command || *command != Bytes{0x80, 0x20, 0x08, 0x11, 0, 0, 0, 0})
    return report.Fail("pressed " + (command ? Hex(*command) : "none"));
  command = commands.Receive(1000);
  if (!command || *command != Bytes{0x80, 0x20, 0x08, 0x01, 0, 0, 0, 0})
    return report.Fail("held " + (command ? Hex(*command) : "none"));

  // Malformed snapshots of every length, then a whole one: the client drops the first and
  // applies the last.
  for (size_t length = 0; length <= 200; ++length) {
    Bytes junk(length);
    for (uint8_t& b : junk) b = static_cast<uint8_t>(platform::Rand());
    if (length >= 1) junk[0] = static_cast<uint8_t>(0x03 | (((length / 12 + 1) % 16) << 2));
    snapshots.Send(kClient, SNAPSHOT_PORT, junk);
  }
  // Player 1 (record 0 of 2): (100, 250), health 200, energy 100, facing left, no drop, 5 lives,
  // frame 13. Player 0: (500, 400), health 50, energy 5, no drop, 2 lives.
  Bytes snapshot = {0x4B, 0x13, 0x00, 0x00, 0x64, 0xA0, 0x0F, 0xC8, 0x64, 0xC0, 0x58, 0x00};
  const Bytes second = {0x03, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x19, 0x32, 0x05, 0x80, 0x28, 0x00};
  snapshot.insert(snapshot.end(), second.begin(), second.end());
  for (int i = 0; i < 5; ++i) {
    snapshots.Send(kClient, SNAPSHOT_PORT, snapshot);
    Pause(50);
  }
  return report.Done();
}

int BytesClient() {
  Report report;
  auto game = NewGame();
  if (!JoinWithRetries(*game, kServer)) return report.Fail("join");
  CQuorNet& net = game->m_net;
  if (net.LocalIndex() != 1 || net.PlayerCount() != 2) return report.Fail("index");
  PlayerSlot& local = game->m_players[1];
  local.m_state = LobbyState(1, 0, false, 0);
  LobbyFor(*game, 300);
  local.m_state = LobbyState(1, 3, true, 9);
  LobbyFor(*game, 300);
  report.Set("count", net.PlayerCount());
  report.Set("state0", RecordWords(game->m_players[0].m_state)[0] & 0xFFFF);

  fixtures::SetUpTestMatch(*game, 2, ROLE_CLIENT);
  platform::Window window;
  if (!fixtures::StartLocalKeys(*game, window)) return report.Fail("window");
  const auto end = Clock::now() + std::chrono::milliseconds(2500);
  for (int frame = 0; Clock::now() < end; ++frame) {
    if (frame == 10) fixtures::PushKey(window, SDL_SCANCODE_A);
    game->m_elapsedMs = 16;
    game->RunGame();
    Pause(5);
  }
  const CCharacter& one = game->m_level.m_characters[1];
  const CCharacter& zero = game->m_level.m_characters[0];
  report.Set("x1", static_cast<long long>(one.m_pos.x));
  report.Set("y1", static_cast<long long>(one.m_pos.y));
  report.Set("health1", one.m_health);
  report.Set("lives1", one.m_lives);
  report.Set("frame1", one.m_frame);
  report.Set("x0", static_cast<long long>(zero.m_pos.x));
  report.Set("lives0", zero.m_lives);
  return report.Done();
}

const bool kBytesRoutines =
    fixtures::RegisterChild("bytes_server", BytesServer) && fixtures::RegisterChild("bytes_client", BytesClient);

TEST_F(NetGame, AClientsMessagesHaveTheirExactBytesAndMalformedOnesAreDropped) {
  const pid_t server = Start('s', "bytes_server");
  const pid_t client = Start('c', "bytes_client");
  EXPECT_EQ(fixtures::NetLab::Wait(server, 40), 0) << Result("bytes_server")["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(client, 40), 0) << Result("bytes_client")["failure"];
  auto result = Result("bytes_client");
  // Record 0 of the snapshot: player 1 at (100, 250), health 200, 5 lives, frame 13.
  EXPECT_EQ(result["x1"], "100");
  EXPECT_EQ(result["y1"], "250");
  EXPECT_EQ(result["health1"], "200");
  EXPECT_EQ(result["lives1"], "5");
  EXPECT_EQ(result["frame1"], "13");
  EXPECT_EQ(result["x0"], "500");
  EXPECT_EQ(result["lives0"], "2");
  // The lobby took the server's record and nothing of the malformed ones.
  EXPECT_EQ(result["count"], "2");
  EXPECT_EQ(result["state0"], std::to_string(0x0242));
}

// ---- A whole match: server and client of the game, the client's fighter walking off the level. ----

void WriteMatchResult(const CGameObject& game, Report& report) {
  report.Set("winner", game.m_match.m_winner);
  for (uint32_t i = 0; i < 2; ++i) {
    const PlayerSlot& slot = game.m_players[i];
    report.Set("scores" + std::to_string(i), std::to_string(slot.m_kills) + "/" + std::to_string(slot.m_deaths) + "/" +
                                                 std::to_string(slot.m_suicides));
    report.Set("lives" + std::to_string(i), slot.m_character->m_lives);
    // The row of the result table the player sees.
    if (game.m_menu && game.m_menu->m_menuId == MENU_RESULT) {
      const Menu::ResultRow& row = game.m_menu->m_rows[i];
      report.Set("row" + std::to_string(i),
                 std::to_string(row.kills) + "/" + std::to_string(row.deaths) + "/" + std::to_string(row.suicides));
    }
  }
}

std::string Describe(const CGameObject& game) {
  std::ostringstream out;
  for (uint32_t i = 0; i < 2; ++i) {
    const CCharacter& ch = game.m_level.m_characters[i];
    out << "fighter " << i << " at " << ch.m_pos.x << "," << ch.m_pos.y << " health " << ch.m_health << " lives "
        << ch.m_lives << " held " << std::hex << game.m_players[i].m_held.word0 << std::dec << "; ";
  }
  out << "winner " << game.m_match.m_winner << " slow motion " << game.m_match.m_slowMotionMs;
  return out.str();
}

// Runs frames until the result screen opens; false when it does not within the time.
bool PlayToTheEnd(CGameObject& game, int seconds) {
  const auto end = Clock::now() + std::chrono::seconds(seconds);
  while (Clock::now() < end) {
    game.m_elapsedMs = 16;
    game.RunGame();
    if (game.m_screenState == SCREEN_MENUS) return true;
    Pause(4);
  }
  return false;
}

// Runs match frames until the condition holds or the time is up; whether it held.
template <typename Condition>
bool PlayUntil(CGameObject& game, Condition done, int ms = 20000) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    if (Clock::now() > end) return false;
    game.m_elapsedMs = 16;
    game.RunGame();
    Pause(4);
  }
  return true;
}

// Runs the lobby until both players are ready, and a little longer, so that the other side
// hears it too; false when that does not happen within the time.
bool LobbyUntilAllReady(CGameObject& game) {
  const auto end = Clock::now() + std::chrono::seconds(20);
  const auto ready = [&] {
    if (game.m_net.PlayerCount() < 2) return false;
    for (uint32_t i = 0; i < 2; ++i) {
      if (!GetState(game.m_players[i].m_state, state_field::kReady)) return false;
    }
    return true;
  };
  while (!ready() && Clock::now() < end) {
    game.m_net.UpdateLobby();
    Pause(1);
  }
  // Long enough for six relays: under loss the other side may not have heard the last one yet.
  LobbyFor(game, 1500);
  return ready();
}

// One life each; the floor begins at x = 200, so fighter 1, near its end, falls off the level
// when it walks left.
void PlaceFighters(CGameObject& game) {
  for (uint32_t i = 0; i < 2; ++i) game.m_level.m_characters[i].m_lives = 1;
  game.m_level.m_objects.front().SetPosition(200.0f, 500.0f, 0.0f);
  game.m_level.m_characters[0].SetPosition(1200.0f, 436.0f, 0.0f);
  game.m_level.m_characters[1].SetPosition(240.0f, 436.0f, 0.0f);
}

// Each side of a match of two, as the lobby leaves it once both players are ready; null when
// that does not happen (the report says why).
std::unique_ptr<CGameObject> ServerInAMatch(Report& report) {
  auto game = NewGame();
  game->m_net.BecomeServer(false, 2);
  game->m_players[0].m_state = LobbyState(0, 0, true, 0);
  if (!LobbyUntilAllReady(*game)) {
    report.Fail("nobody ready");
    return nullptr;
  }
  fixtures::SetUpTestMatch(*game, 2, ROLE_SERVER);
  return game;
}

std::unique_ptr<CGameObject> ClientInAMatch(Report& report) {
  auto game = NewGame();
  if (!JoinWithRetries(*game, kServer)) {
    report.Fail("join");
    return nullptr;
  }
  game->m_players[1].m_state = LobbyState(1, 0, true, 0);
  if (!LobbyUntilAllReady(*game)) {
    report.Fail("nobody ready");
    return nullptr;
  }
  fixtures::SetUpTestMatch(*game, 2, ROLE_CLIENT);
  return game;
}

int MatchServer() {
  Report report;
  auto game = ServerInAMatch(report);
  if (!game) return 1;
  PlaceFighters(*game);
  if (!PlayToTheEnd(*game, 40)) return report.Fail("no end: " + Describe(*game));
  // The clients hear the final scores for a while yet.
  const auto linger = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < linger) {
    game->m_net.UpdateGame();
    Pause(5);
  }
  WriteMatchResult(*game, report);
  return report.Done();
}

// The match is decided when the client's fighter is out; then the winner falls off the level in
// the slow motion that follows, a death after the final scores went out.
int SlowDeathServer() {
  Report report;
  auto game = ServerInAMatch(report);
  if (!game) return 1;
  PlaceFighters(*game);
  if (!PlayUntil(*game, [&] { return game->m_match.m_winner >= 0; }, 40000)) {
    return report.Fail("no winner: " + Describe(*game));
  }
  CCharacter& winner = *game->m_players[game->m_match.m_winner].m_character;
  winner.SetPosition(winner.m_pos.x, static_cast<float>(game->m_level.m_height) + 400.0f, 0.0f);
  bool died = false;
  const PlayerSlot& winnerSlot = game->m_players[game->m_match.m_winner];
  if (!PlayUntil(*game, [&] {
        died = died || winnerSlot.m_deaths > 0;
        return game->m_screenState == SCREEN_MENUS;
      })) {
    return report.Fail("no end: " + Describe(*game));
  }
  report.Set("died_in_slow_motion", died ? 1 : 0);
  const auto linger = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < linger) {
    game->m_net.UpdateGame();
    Pause(5);
  }
  WriteMatchResult(*game, report);
  return report.Done();
}

// Nine lives each, one more than the three bits of a snapshot carry.
constexpr int32_t kManyLives = 9;

void GiveManyLives(CGameObject& game) {
  for (uint32_t i = 0; i < 2; ++i) {
    game.m_players[i].m_lives = kManyLives;  // as the lobby's settings leave them on every machine
    game.m_players[i].m_character->m_lives = kManyLives;
  }
}

// The client's fighter walks off the level once (8 lives left, which a snapshot carries as 0) and
// the match goes on for a while; then its next fall is its last.
int ManyLivesServer() {
  Report report;
  auto game = ServerInAMatch(report);
  if (!game) return 1;
  PlaceFighters(*game);
  GiveManyLives(*game);
  PlayerSlot& guest = game->m_players[1];
  CCharacter& fighter = *guest.m_character;
  if (!PlayUntil(*game, [&] { return guest.m_deaths == 1; }, 40000)) return report.Fail("no fall: " + Describe(*game));
  PlayUntil(*game, [] { return false; }, 3000);
  if (game->m_match.m_winner != -1) return report.Fail("decided after one death: " + Describe(*game));
  // The rest of its lives at once.
  guest.m_deaths = kManyLives - 1;
  fighter.m_lives = 1;
  const float below = static_cast<float>(game->m_level.m_height) + 400.0f;
  if (!PlayUntil(*game, [&] {
        if (fighter.m_health > 0 && fighter.m_lives > 0) fighter.SetPosition(fighter.m_pos.x, below, 0.0f);
        return game->m_screenState == SCREEN_MENUS;
      })) {
    return report.Fail("no end: " + Describe(*game));
  }
  const auto linger = Clock::now() + std::chrono::seconds(2);
  while (Clock::now() < linger) {
    game->m_net.UpdateGame();
    Pause(5);
  }
  WriteMatchResult(*game, report);
  return report.Done();
}

// A client that walks left until its match ends; with many lives, as the many-lives server gives.
int PlayClient(bool manyLives, int limitSeconds) {
  Report report;
  auto game = ClientInAMatch(report);
  if (!game) return 1;
  PlaceFighters(*game);
  if (manyLives) GiveManyLives(*game);
  platform::Window window;
  if (!fixtures::StartLocalKeys(*game, window)) return report.Fail("window");
  fixtures::PushKey(window, SDL_SCANCODE_LEFT);
  if (!PlayToTheEnd(*game, limitSeconds)) return report.Fail("no end: " + Describe(*game));
  WriteMatchResult(*game, report);
  return report.Done();
}

int ManyLivesClient() { return PlayClient(true, 60); }
int MatchClient() { return PlayClient(false, 40); }

// Forged and malformed datagrams from a third namespace to every port of the server.
int Stranger() {
  RawPeer peer(kStranger, 0);
  platform::SeedRand(5);
  const auto end = Clock::now() + std::chrono::seconds(8);
  while (Clock::now() < end) {
    for (uint32_t player = 0; player < 3; ++player) {
      peer.Send(kServerToStranger, COMMAND_PORT, HeldRight(player));
      PlayerState state = LobbyState(player, 9, true, 0);
      SetState(state, state_field::kCount, 1);
      Bytes s(8);
      PutRecord(state, s.data());
      peer.Send(kServerToStranger, PLAYER_STATE_PORT, s);
    }
    // Once the client has joined the server is full: a join changes nothing either.
    if (Clock::now() > end - std::chrono::seconds(3)) peer.Send(kServerToStranger, JOIN_PORT, {0x05, 0, 0, 0});
    for (size_t length = 0; length <= 520; length += 7) {
      Bytes junk(length);
      for (uint8_t& b : junk) b = static_cast<uint8_t>(platform::Rand());
      for (uint16_t port : {JOIN_PORT, COMMAND_PORT, SNAPSHOT_PORT, PLAYER_STATE_PORT})
        peer.Send(kServerToStranger, port, junk);
    }
    Pause(10);
  }
  return 0;
}

const bool kMatchRoutines = fixtures::RegisterChild("match_server", MatchServer) &&
                            fixtures::RegisterChild("match_client", MatchClient) &&
                            fixtures::RegisterChild("slow_death_server", SlowDeathServer) &&
                            fixtures::RegisterChild("many_lives_server", ManyLivesServer) &&
                            fixtures::RegisterChild("many_lives_client", ManyLivesClient) &&
                            fixtures::RegisterChild("stranger", Stranger);

class NetMatch : public NetGame {
 protected:
  // What each side reported once both ended.
  std::pair<std::map<std::string, std::string>, std::map<std::string, std::string>> Play(
      const std::string& serverRoutine, const std::string& clientRoutine) {
    const pid_t server = Start('s', serverRoutine);
    const pid_t client = Start('c', clientRoutine);
    EXPECT_EQ(fixtures::NetLab::Wait(client, 120), 0) << Result(clientRoutine)["failure"];
    EXPECT_EQ(fixtures::NetLab::Wait(server, 120), 0) << Result(serverRoutine)["failure"];
    return {Result(serverRoutine), Result(clientRoutine)};
  }
  void PlayAndCompare(const std::string& serverRoutine = "match_server") {
    auto [onServer, onClient] = Play(serverRoutine, "match_client");
    // The client's fighter walked off the level by its own keys: player 0 wins on both.
    EXPECT_EQ(onServer["winner"], "0");
    EXPECT_EQ(onServer["lives1"], "0");
    EXPECT_EQ(onServer["scores1"].substr(2, 1), "1");  // one death
    EXPECT_FALSE(onServer["row1"].empty()) << "no result table";
    for (const char* key : {"winner", "scores0", "scores1", "lives0", "lives1", "row0", "row1"}) {
      EXPECT_EQ(onClient[key], onServer[key]) << key;
    }
  }
};

TEST_F(NetMatch, AWholeMatchEndsTheSameOnBothSidesWhateverAStrangerSends) {
  ASSERT_TRUE(m_lab.Add('x'));
  ASSERT_TRUE(m_lab.Link('s', kServerToStranger, 'x', kStranger));
  const pid_t stranger = Start('x', "stranger");
  PlayAndCompare();
  fixtures::NetLab::Wait(stranger, 20);
}

TEST_F(NetMatch, AWholeMatchEndsTheSameWhenOneDatagramInFiveIsLost) {
  ASSERT_TRUE(m_lab.DropOneUdpInFive('s') && m_lab.DropOneUdpInFive('c'))
      << "nftables is needed for the loss test (package nftables)";
  PlayAndCompare();
}

// A death in the slow motion after the decision counts on neither result table: both show the
// final scores the server sent.
TEST_F(NetMatch, BothResultTablesShowTheScoresOfTheDecision) {
  PlayAndCompare("slow_death_server");
  EXPECT_EQ(Result("slow_death_server")["died_in_slow_motion"], "1");
}

// A count of lives a snapshot cannot carry (it arrives modulo 8): the client goes on while the
// server does, and ends with the server's result.
TEST_F(NetMatch, AClientPlaysOnAsLongAsTheServerWhateverTheLives) {
  auto [onServer, onClient] = Play("many_lives_server", "many_lives_client");
  EXPECT_EQ(onServer["winner"], "0");
  EXPECT_EQ(onServer["scores1"].substr(2, 1), "9");
  for (const char* key : {"winner", "scores0", "scores1", "row0", "row1"}) {
    EXPECT_EQ(onClient[key], onServer[key]) << key;
  }
}

// ---- Presses: the client holds attack for a second, lets go, then presses it again. ----

bool Attacking(const CCharacter& ch) {
  return StateId(ch.m_machine.CurrentState()) <= StateId(FighterState::BestSpecialAttack);
}

int PressServer() {
  Report report;
  auto game = ServerInAMatch(report);
  if (!game) return 1;
  game->m_level.m_characters[0].SetPosition(1600.0f, 436.0f, 0.0f);  // out of reach
  const CCharacter& fighter = game->m_level.m_characters[1];
  const PlayerSlot& slot = game->m_players[1];
  // Attacks the client's fighter starts, counted per press: a press ends when the server hears
  // the key let go.
  int attacks[2] = {0, 0};
  int releases = 0;
  bool held = false, attacking = false;
  const auto end = Clock::now() + std::chrono::seconds(40);
  auto stop = Clock::time_point::max();
  while (Clock::now() < std::min(end, stop)) {
    game->m_elapsedMs = 16;
    game->RunGame();
    if (Attacking(fighter) && !attacking && releases < 2) ++attacks[releases];
    attacking = Attacking(fighter);
    const bool attackHeld = slot.m_held.Has0(CommandWord::kAttack);
    if (held && !attackHeld && ++releases == 2) stop = Clock::now() + std::chrono::milliseconds(800);
    held = attackHeld;
    Pause(4);
  }
  if (releases < 2) return report.Fail("releases heard: " + std::to_string(releases));
  report.Set("held", attacks[0]);
  report.Set("again", attacks[1]);
  return report.Done();
}

int PressClient() {
  Report report;
  auto game = ClientInAMatch(report);
  if (!game) return 1;
  platform::Window window;
  if (!fixtures::StartLocalKeys(*game, window)) return report.Fail("window");
  const auto frames = [&](int ms) { PlayUntil(*game, [] { return false; }, ms); };
  // The server's match runs once its snapshots come.
  if (!PlayUntil(*game, [&] { return game->m_net.ReceivedCount() > 0; })) return report.Fail("no snapshot");
  frames(300);
  fixtures::PushKey(window, SDL_SCANCODE_A);
  frames(1000);
  fixtures::PushKey(window, SDL_SCANCODE_A, false);
  frames(800);
  fixtures::PushKey(window, SDL_SCANCODE_A);
  frames(600);
  fixtures::PushKey(window, SDL_SCANCODE_A, false);
  frames(1500);
  return report.Done();
}

const bool kPressRoutines =
    fixtures::RegisterChild("press_server", PressServer) && fixtures::RegisterChild("press_client", PressClient);

class NetPress : public NetGame {
 protected:
  void HoldAndTap() {
    const pid_t server = Start('s', "press_server");
    const pid_t client = Start('c', "press_client");
    EXPECT_EQ(fixtures::NetLab::Wait(client, 90), 0) << Result("press_client")["failure"];
    ASSERT_EQ(fixtures::NetLab::Wait(server, 90), 0) << Result("press_server")["failure"];
    auto result = Result("press_server");
    EXPECT_EQ(result["held"], "1") << "attacks started by one press held for a second";
    EXPECT_EQ(result["again"], "1") << "attacks started by a second press of the same key";
  }
};

TEST_F(NetPress, AHeldKeyPressesOnceAndASecondPressAgain) { HoldAndTap(); }

TEST_F(NetPress, AHeldKeyPressesOnceAndASecondPressAgainWhenOneDatagramInFiveIsLost) {
  ASSERT_TRUE(m_lab.DropOneUdpInFive('s') && m_lab.DropOneUdpInFive('c'))
      << "nftables is needed for the loss test (package nftables)";
  HoldAndTap();
}

// ---- Joins: asked during a match, and asked again when lost. ----

int QueuedServer() {
  Report report;
  auto game = NewGame();
  game->m_net.BecomeServer(false, 3);
  game->m_players[0].m_state = LobbyState(0, 0, true, 0);
  const auto joined = [&] {
    return game->m_net.PlayerCount() == 2 && GetState(game->m_players[1].m_state, state_field::kReady) != 0;
  };
  for (const auto end = Clock::now() + std::chrono::seconds(20); !joined() && Clock::now() < end; Pause(1))
    game->m_net.UpdateLobby();
  if (!joined()) return report.Fail("nobody joined");
  // The match runs until the client says so with the right key.
  fixtures::SetUpTestMatch(*game, 2, ROLE_SERVER);
  if (!PlayUntil(*game, [&] { return game->m_players[1].m_held.Has0(CommandWord::kRight); }))
    return report.Fail("no right key");
  PlayUntil(*game, [] { return false; }, 300);
  // The next lobby, as after any match.
  for (PlayerSlot& slot : game->m_players) slot.Reset();
  game->m_net.BecomeServer(false, 3);
  game->m_players[0].m_state = LobbyState(0, 0, false, 0);
  for (const auto end = Clock::now() + std::chrono::seconds(20); game->m_net.PlayerCount() < 2 && Clock::now() < end;
       Pause(1))
    game->m_net.UpdateLobby();
  LobbyFor(*game, 1000);
  report.Set("count", game->m_net.PlayerCount());
  report.Set("address1", game->m_players[1].m_address);
  report.Set("state1", RecordWords(game->m_players[1].m_state)[0]);
  return report.Done();
}

int QueuedClients() {
  Report report;
  RawPeer join(kClient, JOIN_PORT), states(kClient, PLAYER_STATE_PORT), snapshots(kClient, SNAPSHOT_PORT);
  RawPeer commands(kClient, 0), stranger(kSecondClient, JOIN_PORT);
  if (!join.Bound() || !states.Bound() || !snapshots.Bound() || !commands.Bound() || !stranger.Bound())
    return report.Fail("bind");
  // Asks until answered, every 100 ms.
  const auto ask = [&](int seconds) -> std::optional<Bytes> {
    for (const auto end = Clock::now() + std::chrono::seconds(seconds); Clock::now() < end;) {
      join.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
      if (std::optional<Bytes> reply = join.Receive(100)) return reply;
    }
    return std::nullopt;
  };
  std::optional<Bytes> reply = ask(15);
  if (!reply || *reply != Bytes{0x8D, 0, 0, 0}) return report.Fail("first reply " + (reply ? Hex(*reply) : "none"));
  states.Send(kServer, PLAYER_STATE_PORT, {0x46, 0x20, 0, 0, 0, 0, 0, 0});  // player 1, ready
  if (!snapshots.Receive(20000)) return report.Fail("no match");
  // During the match: a stranger's join, this client's own join and a lobby state of a new choice.
  stranger.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
  join.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
  states.Send(kServer, PLAYER_STATE_PORT, {0x46, 0x25, 0, 0, 0, 0, 0, 0});  // player 1, ready with fighter 5
  commands.Send(kServer, COMMAND_PORT, HeldRight(1));
  // Snapshots stop when the match ends; then this client joins the next lobby.
  while (snapshots.Receive(500)) {
  }
  while (join.Receive(0)) {  // answers to the first join asked more than once
  }
  reply = ask(15);
  report.Set("rejoin", reply ? Hex(*reply) : "none");
  return report.Done();
}

const bool kQueuedRoutines =
    fixtures::RegisterChild("queued_server", QueuedServer) && fixtures::RegisterChild("queued_clients", QueuedClients);

TEST_F(NetGame, JoinsAndStatesSentDuringAMatchDoNotReachTheNextLobby) {
  ASSERT_TRUE(m_lab.AddAddress('c', 's', kSecondClient));
  const pid_t server = Start('s', "queued_server");
  const pid_t clients = Start('c', "queued_clients");
  EXPECT_EQ(fixtures::NetLab::Wait(clients, 60), 0) << Result("queued_clients")["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(server, 60), 0) << Result("queued_server")["failure"];
  auto onServer = Result("queued_server");
  EXPECT_EQ(Result("queued_clients")["rejoin"], Hex({0x8D, 0, 0, 0})) << "the returning client is player 1 again";
  EXPECT_EQ(onServer["count"], "2");
  EXPECT_EQ(onServer["address1"], kClient);
  // Player 1 as its join left it, not ready: no lobby state of the last game.
  EXPECT_EQ(onServer["state1"], std::to_string(0x2002)) << "no lobby state of the last game";
}

// ---- The lobby's repeat of every state keeps the time of its own lobby. ----

// A mark file beside the routine's report, where the other routine of the test looks for it.
std::string MarkPath(const char* name) {
  const char* report = std::getenv("QUORVALE_REPORT");
  return (std::filesystem::path(report ? report : ".").parent_path() / name).string();
}

// On the test's clock: a lobby at 100000 ms relays the host's record to the client that joins; a
// new lobby 200 ms later does too; then the clock stands at 100300 and 100500. The host's record
// carries the step in its colour (which no relay compares), so the client tells which step sent
// each relay.
int RepeatClockServer() {
  Report report;
  auto game = NewGame();
  PlayerState& host = game->m_players[0].m_state;
  for (uint32_t lobby = 1; lobby <= 2; ++lobby) {
    platform::SetClockForTest(100000 + 200 * (lobby - 1));
    game->m_net.BecomeServer(false, 2);
    host = LobbyState(0, 0, false, lobby);
    std::ofstream(MarkPath(("lobby" + std::to_string(lobby)).c_str())) << "open\n";
    for (const auto end = Clock::now() + std::chrono::seconds(20); game->m_net.PlayerCount() < 2; Pause(1)) {
      if (Clock::now() > end) return report.Fail("nobody joined lobby " + std::to_string(lobby));
      game->m_net.UpdateLobby();
    }
  }
  for (const auto& [colour, at] : {std::pair{3u, 100300u}, std::pair{4u, 100500u}}) {
    platform::SetClockForTest(at);
    SetState(host, state_field::kColor, colour);
    game->m_net.UpdateLobby();
  }
  std::ofstream(MarkPath("done")) << "done\n";
  platform::ReleaseClockForTest();
  return report.Done();
}

// Joins each lobby once it is open and notes the colour of the host's record in every relay.
int RepeatClockClient() {
  Report report;
  RawPeer join(kClient, JOIN_PORT), states(kClient, PLAYER_STATE_PORT);
  if (!join.Bound() || !states.Bound()) return report.Fail("bind");
  std::string colours;
  const auto note = [&](int ms) {
    while (const std::optional<Bytes> got = states.Receive(ms)) {
      PlayerState records[MAX_STATE_RECORDS];
      const uint32_t n = DecodePlayerStates(got->data(), got->size(), records);
      for (uint32_t k = 0; k < n; ++k) colours += std::to_string(GetState(records[k], state_field::kColor)) + " ";
    }
  };
  const auto waitFor = [&](const char* name) {
    for (const auto end = Clock::now() + std::chrono::seconds(30); !std::filesystem::exists(MarkPath(name)); note(5)) {
      if (Clock::now() > end) return false;
    }
    return true;
  };
  for (const char* lobby : {"lobby1", "lobby2"}) {
    if (!waitFor(lobby)) return report.Fail(std::string("no ") + lobby);
    join.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
  }
  if (!waitFor("done")) return report.Fail("not done");
  note(500);
  report.Set("colours", colours);
  return report.Done();
}

const bool kRepeatClockRoutines = fixtures::RegisterChild("repeat_clock_server", RepeatClockServer) &&
                                  fixtures::RegisterChild("repeat_clock_client", RepeatClockClient);

// Each lobby relays its states at once and then every STATE_REPEAT_MS from then: the next lobby's
// first repeat does not come early on the time of the last lobby's.
TEST_F(NetGame, ANewLobbysRepeatsKeepItsOwnTime) {
  const pid_t server = Start('s', "repeat_clock_server");
  const pid_t client = Start('c', "repeat_clock_client");
  EXPECT_EQ(fixtures::NetLab::Wait(server, 60), 0) << Result("repeat_clock_server")["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(client, 60), 0) << Result("repeat_clock_client")["failure"];
  EXPECT_EQ(Result("repeat_clock_client")["colours"], "1 2 4 ");
}

int LossyJoinServer() {
  Report report;
  RawPeer join(kServer, JOIN_PORT);
  if (!join.Bound()) return report.Fail("bind");
  for (int request = 1; request <= 3; ++request) {
    std::string from;
    const std::optional<Bytes> got = join.Receive(15000, &from);
    if (!got || *got != Bytes{0x05, 0, 0, 0} || from != kClient)
      return report.Fail("request " + std::to_string(request) + ": " + (got ? Hex(*got) : "none"));
  }
  join.Send(kClient, JOIN_PORT, {0x8D, 0, 0, 0});  // the first two were lost on the way
  return report.Done();
}

int LossyJoinClient() {
  Report report;
  auto game = NewGame();
  game->m_net.SetJoinTimeout(JOIN_TIMEOUT_MS);
  report.Set("joined", game->m_net.JoinServer(kServer) ? 1 : 0);
  report.Set("index", game->m_net.LocalIndex());
  return report.Done();
}

const bool kLossyJoinRoutines = fixtures::RegisterChild("lossy_join_server", LossyJoinServer) &&
                                fixtures::RegisterChild("lossy_join_client", LossyJoinClient);

TEST_F(NetGame, AJoinWhoseFirstTwoRequestsAreLostIsAskedAgainInTime) {
  const pid_t server = Start('s', "lossy_join_server");
  const pid_t client = Start('c', "lossy_join_client");
  EXPECT_EQ(fixtures::NetLab::Wait(server, 30), 0) << Result("lossy_join_server")["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(client, 30), 0);
  auto result = Result("lossy_join_client");
  EXPECT_EQ(result["joined"], "1");
  EXPECT_EQ(result["index"], "1");
}

// ---- A join taken in the lobby frame in which the others are all ready. ----

int ReadyRace() {
  Report report;
  auto game = NewGame();
  game->m_menu = std::make_unique<Menu>(nullptr, 1);
  game->m_menu->SetMenu(MENU_LOBBY);
  game->m_net.BecomeServer(false, 3);
  game->m_players[0].m_state = LobbyState(0, 0, true, 0);  // the host alone, and ready
  RawPeer("127.0.0.2", 0).Send("127.0.0.1", JOIN_PORT, {0x05, 0, 0, 0});
  const int socket = game->m_net.ReceiveSocket(PORT_JOIN);
  uint8_t head[4];
  char from[16];
  for (const auto end = Clock::now() + std::chrono::seconds(10);
       platform::ReceiveUdp(socket, head, sizeof head, true, from).error != 0; Pause(1)) {
    if (Clock::now() > end) return report.Fail("no request");
  }
  report.Set("started", game->RunLobby() ? 1 : 0);
  report.Set("count", game->m_net.PlayerCount());
  return report.Done();
}

const bool kRaceRoutines = fixtures::RegisterChild("ready_race", ReadyRace);

class NetLobby : public NetAlone {};

TEST_F(NetLobby, APlayerTakenInTheFrameTheOthersAreReadyHoldsTheMatchBack) {
  auto result = Run("ready_race", 30);
  EXPECT_EQ(result["count"], "2");
  EXPECT_EQ(result["started"], "0") << "the newcomer has not chosen yet";
}

// ---- The last lobby states, repeated from the match until the peer shows it is there too. ----

const Bytes kReadyClientState = {0x46, 0x20, 0, 0, 0, 0, 0, 0};  // player 1, ready, one record
const Bytes kReadyServerState = {0x46, 0x00, 0, 0, 0, 0, 0, 0};  // player 0, ready, one record
// A snapshot of one record: player 0 at (500, 400).
const Bytes kSnapshot = {0x07, 0x00, 0x00, 0x00, 0xF4, 0x01, 0x19, 0x32, 0x05, 0x80, 0x28, 0x00};

// Everything waiting on the peer's socket, after the time for those on their way to arrive.
void DrainAfter(const RawPeer& peer, int ms) {
  Pause(ms);
  while (peer.Receive(0)) {
  }
}

// A command word of the client's whose first word has the bit.
bool WaitForWord(const RawPeer& commands, uint32_t bit, int ms) {
  const auto end = Clock::now() + std::chrono::milliseconds(ms);
  while (Clock::now() < end) {
    const std::optional<Bytes> got = commands.Receive(50);
    if (!got) continue;
    CommandWord words[MAX_COMMAND_RECORDS];
    const uint32_t n = DecodeCommands(got->data(), got->size(), words);
    for (uint32_t k = 0; k < n; ++k) {
      if (words[k].Has0(bit)) return true;
    }
  }
  return false;
}

// A server written from the formats that lets the client's match start alone: it never answers
// the ready state, then looks for it again once the client's words show its match runs.
int EntryServer() {
  Report report;
  RawPeer join(kServer, JOIN_PORT), states(kServer, PLAYER_STATE_PORT), commands(kServer, COMMAND_PORT);
  RawPeer snapshots(kServer, 0);
  if (!join.Bound() || !states.Bound() || !commands.Bound() || !snapshots.Bound()) return report.Fail("bind");
  if (!join.Receive(15000)) return report.Fail("request");
  join.Send(kClient, JOIN_PORT, {0x8D, 0, 0, 0});
  if (!WaitForWord(commands, CommandWord::kRight, 30000)) return report.Fail("no match on the client");
  DrainAfter(states, 100);
  const std::optional<Bytes> repeated = states.Receive(5000);
  report.Set("repeated", repeated ? Hex(*repeated) : "none");
  // The server's match shows: the client says it has seen it with the attack key.
  bool seen = false;
  for (const auto end = Clock::now() + std::chrono::seconds(30); !seen && Clock::now() < end;) {
    snapshots.Send(kClient, SNAPSHOT_PORT, kSnapshot);
    seen = WaitForWord(commands, CommandWord::kAttack, 20);
  }
  if (!seen) return report.Fail("no snapshot on the client");
  DrainAfter(states, 1000);
  const std::optional<Bytes> after = states.Receive(1500);
  report.Set("after_snapshot", after ? Hex(*after) : "none");
  return report.Done();
}

int EntryClient() {
  Report report;
  auto game = NewGame();
  if (!JoinWithRetries(*game, kServer)) return report.Fail("join");
  game->m_players[1].m_state = LobbyState(1, 0, true, 0);
  LobbyFor(*game, 300);
  fixtures::SetUpTestMatch(*game, 2, ROLE_CLIENT);
  platform::Window window;
  if (!fixtures::StartLocalKeys(*game, window)) return report.Fail("window");
  int frame = 0;
  auto stop = Clock::time_point::max();
  PlayUntil(
      *game,
      [&] {
        if (++frame == 10) fixtures::PushKey(window, SDL_SCANCODE_RIGHT);
        if (stop == Clock::time_point::max() && game->m_net.ReceivedCount() > 0) {
          fixtures::PushKey(window, SDL_SCANCODE_A);
          stop = Clock::now() + std::chrono::seconds(4);
        }
        return Clock::now() > stop;
      },
      60000);
  return report.Done();
}

// The server's side: a client written from the formats, ready in the lobby, that hears the
// server's lobby states again in the server's match until it sends a word of its own.
int EntryHost() {
  Report report;
  auto game = ServerInAMatch(report);
  if (!game) return 1;
  PlayUntil(*game, [] { return false; }, 15000);
  return report.Done();
}

int EntryGuest() {
  Report report;
  RawPeer join(kClient, JOIN_PORT), states(kClient, PLAYER_STATE_PORT), snapshots(kClient, SNAPSHOT_PORT);
  RawPeer commands(kClient, 0);
  if (!join.Bound() || !states.Bound() || !snapshots.Bound() || !commands.Bound()) return report.Fail("bind");
  std::optional<Bytes> reply;
  for (int i = 0; i < 150 && !reply; ++i) {
    join.Send(kServer, JOIN_PORT, {0x05, 0, 0, 0});
    reply = join.Receive(100);
  }
  if (!reply) return report.Fail("join");
  // Ready in the lobby until the server's match shows.
  std::optional<Bytes> snapshot;
  for (const auto end = Clock::now() + std::chrono::seconds(30); !snapshot && Clock::now() < end;) {
    states.Send(kServer, PLAYER_STATE_PORT, kReadyClientState);
    snapshot = snapshots.Receive(100);
  }
  if (!snapshot) return report.Fail("no match on the server");
  DrainAfter(states, 100);
  const std::optional<Bytes> repeated = states.Receive(5000);
  report.Set("repeated", repeated ? Hex(*repeated) : "none");
  commands.Send(kServer, COMMAND_PORT, HeldRight(1));
  DrainAfter(states, 1000);
  const std::optional<Bytes> after = states.Receive(1500);
  report.Set("after_word", after ? Hex(*after) : "none");
  return report.Done();
}

const bool kEntryRoutines =
    fixtures::RegisterChild("entry_server", EntryServer) && fixtures::RegisterChild("entry_client", EntryClient) &&
    fixtures::RegisterChild("entry_host", EntryHost) && fixtures::RegisterChild("entry_guest", EntryGuest);

// Each side sends its last lobby state in the frame its own match starts; lost, the other side
// would stay in its lobby. So the state goes again, in the lobby's format, until the other side is
// seen in the match: a snapshot from the server, a command word from the client.
TEST_F(NetGame, TheLastLobbyStatesGoAgainFromTheMatchUntilThePeerIsSeenInIt) {
  const pid_t server = Start('s', "entry_server");
  const pid_t client = Start('c', "entry_client");
  EXPECT_EQ(fixtures::NetLab::Wait(server, 90), 0) << Result("entry_server")["failure"];
  EXPECT_EQ(fixtures::NetLab::Wait(client, 90), 0) << Result("entry_client")["failure"];
  auto onServer = Result("entry_server");
  EXPECT_EQ(onServer["repeated"], Hex(kReadyClientState)) << "the client's ready state from its match";
  EXPECT_EQ(onServer["after_snapshot"], "none");

  const pid_t host = Start('s', "entry_host");
  const pid_t guest = Start('c', "entry_guest");
  EXPECT_EQ(fixtures::NetLab::Wait(guest, 90), 0) << Result("entry_guest")["failure"];
  EXPECT_EQ(fixtures::NetLab::Wait(host, 90), 0) << Result("entry_host")["failure"];
  auto onGuest = Result("entry_guest");
  EXPECT_EQ(onGuest["repeated"], Hex(kReadyServerState)) << "the server's ready state from its match";
  EXPECT_EQ(onGuest["after_word"], "none");
}

// A lobby that sees the match under way: a client a snapshot from its server while every player
// of its lobby (as last heard) is ready, the server a command word from a client that is ready
// while its own player is ready too. What waited before the join, came from anyone else, or came
// while any player was not ready, shows nothing.
int SeenUnderWay() {
  Report report;
  RawPeer other("127.0.0.3", 0);
  {
    auto game = NewGame();
    game->m_net.BecomeServer(false, 2);
    RawPeer client("127.0.0.2", 0);
    client.Send("127.0.0.1", JOIN_PORT, {0x05, 0, 0, 0});
    for (const auto end = Clock::now() + std::chrono::seconds(10); game->m_net.PlayerCount() < 2; Pause(1)) {
      if (Clock::now() > end) return report.Fail("nobody joined");
      game->m_net.UpdateLobby();
    }
    Bytes ready(PLAYER_STATE_SIZE);
    PutRecord(LobbyState(1, 0, true, 0, 1), ready.data());
    client.Send("127.0.0.1", PLAYER_STATE_PORT, ready);
    LobbyFor(*game, 200);
    client.Send("127.0.0.1", COMMAND_PORT, HeldRight(1));
    LobbyFor(*game, 200);
    report.Set("server_not_ready", game->m_net.MatchSeenUnderWay() ? 1 : 0);
    game->m_players[0].m_state = LobbyState(0, 0, true, 0);
    other.Send("127.0.0.1", COMMAND_PORT, HeldRight(1));
    LobbyFor(*game, 200);
    report.Set("server_stranger", game->m_net.MatchSeenUnderWay() ? 1 : 0);
    client.Send("127.0.0.1", COMMAND_PORT, HeldRight(1));
    LobbyFor(*game, 200);
    report.Set("server_word", game->m_net.MatchSeenUnderWay() ? 1 : 0);
  }
  // A lobby of four: the host, player 1 who joined before this side, this side as player 2 (the
  // host's answer says three players), and player 3, who joined after and is heard of by a record.
  auto game = NewGame();
  game->m_net.SetJoinTimeout(3000);
  game->m_net.CreateSockets();
  // The server at 127.0.0.2 speaks to itself: in this namespace the game's sockets take it.
  RawPeer server("127.0.0.2", 0);
  server.Send("127.0.0.2", SNAPSHOT_PORT, kSnapshot);  // left from a match before the join
  server.Send("127.0.0.2", JOIN_PORT, {0xCD, 0, 0, 0});
  Pause(100);
  if (!game->m_net.JoinServer("127.0.0.2")) return report.Fail("join");
  Bytes later(PLAYER_STATE_SIZE);
  PutRecord(LobbyState(3, 0, false, 0, 1), later.data());
  server.Send("127.0.0.2", PLAYER_STATE_PORT, later);
  LobbyFor(*game, 200);
  if (game->m_net.PlayerCount() != 4) return report.Fail("player 3 not heard of");
  report.Set("client_before_join", game->m_net.MatchSeenUnderWay() ? 1 : 0);
  // The server's snapshot while nobody, or everybody but one of the four, is ready as last heard.
  const auto readyBut = [&](uint32_t unready) {
    for (uint32_t i = 0; i < 4; ++i) game->m_players[i].m_state = LobbyState(i, 0, (unready >> i & 1) == 0, 0);
  };
  std::vector<std::pair<std::string, uint32_t>> unreadyCases = {{"client_nobody_ready", 0xF}};
  for (uint32_t i = 0; i < 4; ++i) unreadyCases.emplace_back("client_unready_" + std::to_string(i), 1u << i);
  for (const auto& [key, unready] : unreadyCases) {
    readyBut(unready);
    server.Send("127.0.0.2", SNAPSHOT_PORT, kSnapshot);
    LobbyFor(*game, 200);
    report.Set(key, game->m_net.MatchSeenUnderWay() ? 1 : 0);
  }
  readyBut(0);
  other.Send("127.0.0.2", SNAPSHOT_PORT, kSnapshot);
  LobbyFor(*game, 200);
  report.Set("client_stranger", game->m_net.MatchSeenUnderWay() ? 1 : 0);
  // A record of player 4: a match with a player this lobby has not heard of is not its match.
  Bytes stranger = kSnapshot;
  stranger[1] = 0x40;
  server.Send("127.0.0.2", SNAPSHOT_PORT, stranger);
  LobbyFor(*game, 200);
  report.Set("client_unknown_player", game->m_net.MatchSeenUnderWay() ? 1 : 0);
  server.Send("127.0.0.2", SNAPSHOT_PORT, kSnapshot);
  LobbyFor(*game, 200);
  report.Set("client_snapshot", game->m_net.MatchSeenUnderWay() ? 1 : 0);
  return report.Done();
}

// A host's lobby screen with a joined client at 127.0.0.2 that is ready or not and sends held
// words for a second, the host's own player ready or not, and maybe a third player at 127.0.0.3
// that joined and is not ready: whether the host's lobby started a match. (No data set here: a
// start shows as the level it cannot load.)
struct LobbyWords {
  bool hostReady, clientReady, thirdWaits;
  std::string Key() const {
    return std::string("started_host") + (hostReady ? "1" : "0") + "_client" + (clientReady ? "1" : "0") +
           (thirdWaits ? "_third" : "");
  }
};
constexpr LobbyWords kLobbyWords[] = {
    {false, false, false}, {false, true, false}, {true, false, false}, {true, true, false}, {true, true, true}};

int WordsInTheLobby() {
  Report report;
  for (const LobbyWords& c : kLobbyWords) {
    auto game = NewGame();
    game->m_menu = std::make_unique<Menu>(nullptr, 1);
    game->m_menu->SetMenu(MENU_LOBBY);
    game->m_net.BecomeServer(false, 3);
    game->m_players[0].m_state = LobbyState(0, 0, c.hostReady, 0);
    RawPeer client("127.0.0.2", 0);
    RawPeer third("127.0.0.3", 0);
    client.Send("127.0.0.1", JOIN_PORT, {0x05, 0, 0, 0});
    const uint32_t players = c.thirdWaits ? 3 : 2;
    Bytes state(PLAYER_STATE_SIZE);
    PutRecord(LobbyState(1, 0, c.clientReady, 0, 1), state.data());
    bool started = false;
    // Words for a second and a half; when all are ready, the match starts however busy the machine.
    const bool allReady = c.hostReady && c.clientReady && !c.thirdWaits;
    const auto end = Clock::now() + std::chrono::milliseconds(allReady ? 20000 : 1500);
    for (; !started && Clock::now() < end; Pause(5)) {
      // The third asks to join once the client has its slot.
      if (c.thirdWaits && game->m_net.PlayerCount() == 2) third.Send("127.0.0.1", JOIN_PORT, {0x05, 0, 0, 0});
      if (game->m_net.PlayerCount() == players) {
        client.Send("127.0.0.1", PLAYER_STATE_PORT, state);
        client.Send("127.0.0.1", COMMAND_PORT, HeldRight(1));
      }
      try {
        started = game->RunLobby();
      } catch (...) {
        started = true;  // the level of the match it started
      }
    }
    if (game->m_net.PlayerCount() != players) return report.Fail("not everybody joined");
    report.Set(c.Key(), started ? 1 : 0);
  }
  return report.Done();
}

const bool kSeenRoutines = fixtures::RegisterChild("seen_under_way", SeenUnderWay) &&
                           fixtures::RegisterChild("words_in_the_lobby", WordsInTheLobby);

TEST_F(NetLobby, ALobbyThatSeesItsMatchUnderWayKnowsIt) {
  auto result = Run("seen_under_way", 60);
  EXPECT_EQ(result["server_not_ready"], "0") << "a word while the host's own player is not ready";
  EXPECT_EQ(result["server_stranger"], "0");
  EXPECT_EQ(result["server_word"], "1") << "a ready client's command word, the host ready";
  EXPECT_EQ(result["client_before_join"], "0") << "a snapshot that waited before the join";
  EXPECT_EQ(result["client_nobody_ready"], "0");
  // The host, a player who joined before this side, this side, one who joined after.
  for (int unready = 0; unready < 4; ++unready) {
    EXPECT_EQ(result["client_unready_" + std::to_string(unready)], "0")
        << "a snapshot while player " << unready << " was last heard not ready";
  }
  EXPECT_EQ(result["client_stranger"], "0");
  EXPECT_EQ(result["client_unknown_player"], "0") << "a snapshot with a player the lobby has not heard of";
  EXPECT_EQ(result["client_snapshot"], "1") << "a snapshot from the server, everybody ready";
}

// A joined client's words start no match the host has not readied for: a side enters a match on
// evidence only with its own player ready, and a client's words count only once every player of
// the lobby is ready (a third that is not keeps everybody in the lobby).
TEST_F(NetLobby, AJoinedClientsWordsStartNoMatchTheHostHasNotReadiedFor) {
  auto result = Run("words_in_the_lobby", 60);
  for (const LobbyWords& c : kLobbyWords) {
    const bool allReady = c.hostReady && c.clientReady && !c.thirdWaits;
    EXPECT_EQ(result[c.Key()], allReady ? "1" : "0") << c.Key();
  }
}

// ---- Command words that reach the server before its match starts. ----

// Match frames for the time; whether the client's fighter (player 1) was held to the right in any.
bool HeldRightWithin(CGameObject& game, int ms) {
  bool right = false;
  PlayUntil(
      game,
      [&] {
        right = right || game.m_players[1].m_held.Has0(CommandWord::kRight);
        return false;
      },
      ms);
  return right;
}

// When a client at 127.0.0.2 sends its one held "right" word, and nothing after: in the lobby
// before the host's player is ready, in the lobby before its own ready state, as soon as both are
// ready (still in the host's lobby), or while the host loads its level.
struct EarlyWord {
  const char* when;
  bool hostReadyFirst;   // the host's player ready before the word
  bool clientReadyFirst;  // the client's ready state sent before the word
  bool lobbyAfter;        // the host's lobby runs after the word
};
constexpr EarlyWord kEarlyWords[] = {
    {"lobby_host_not_ready", false, true, true},
    {"lobby_client_not_ready", true, false, true},
    {"all_ready", true, true, true},
    {"loading", true, true, false},
};

int EarlyWords() {
  Report report;
  for (const EarlyWord& c : kEarlyWords) {
    auto game = NewGame();
    game->m_net.BecomeServer(false, 2);
    game->m_players[0].m_state = LobbyState(0, 0, c.hostReadyFirst, 0);
    RawPeer client("127.0.0.2", 0);
    if (!client.Bound()) return report.Fail("bind");
    const auto send = [&](uint16_t port, const Bytes& bytes) { client.Send("127.0.0.1", port, bytes); };
    send(JOIN_PORT, {0x05, 0, 0, 0});
    for (const auto end = Clock::now() + std::chrono::seconds(10); game->m_net.PlayerCount() < 2; Pause(1)) {
      if (Clock::now() > end) return report.Fail(std::string("nobody joined: ") + c.when);
      game->m_net.UpdateLobby();
    }
    Bytes ready(PLAYER_STATE_SIZE);
    PutRecord(LobbyState(1, 0, true, 0, 1), ready.data());
    const auto clientReady = [&]() -> bool {
      for (const auto end = Clock::now() + std::chrono::seconds(10);
           !GetState(game->m_players[1].m_state, state_field::kReady); Pause(1)) {
        if (Clock::now() > end) return false;
        send(PLAYER_STATE_PORT, ready);
        game->m_net.UpdateLobby();
      }
      return true;
    };
    if (c.clientReadyFirst && !clientReady()) return report.Fail(std::string("nobody ready: ") + c.when);
    send(COMMAND_PORT, HeldRight(1));
    if (c.lobbyAfter) LobbyFor(*game, 300);
    else Pause(300);
    SetState(game->m_players[0].m_state, state_field::kReady, 1);
    if (!clientReady()) return report.Fail(std::string("nobody ready: ") + c.when);
    fixtures::SetUpTestMatch(*game, 2, ROLE_SERVER);
    const CCharacter& fighter = game->m_level.m_characters[1];
    const float x = fighter.m_pos.x;
    report.Set(std::string("right_") + c.when, HeldRightWithin(*game, 1500) ? 1 : 0);
    report.Set(std::string("walked_") + c.when, std::abs(fighter.m_pos.x - x) > 8.0f ? 1 : 0);
    send(COMMAND_PORT, HeldRight(1));
    report.Set(std::string("in_match_") + c.when, HeldRightWithin(*game, 1000) ? 1 : 0);
  }
  return report.Done();
}

const bool kEarlyWordRoutines = fixtures::RegisterChild("early_words", EarlyWords);

class NetCommands : public NetAlone {};

// A client's words from its match act, also those it sent once as soon as everybody was ready
// (while the host was still in its lobby) and those that came while the host loaded its level:
// a client built to send its held word only when it changes would never move else. Words sent
// in a lobby before everybody was ready act in no match.
TEST_F(NetCommands, AClientsFirstWordsOfItsMatchActAndWordsOfTheLobbyDoNot) {
  auto result = Run("early_words", 60);
  for (const EarlyWord& c : kEarlyWords) {
    const std::string when = c.when;
    const char* acts = c.hostReadyFirst && c.clientReadyFirst ? "1" : "0";
    EXPECT_EQ(result["right_" + when], acts) << "a right word sent: " << when;
    EXPECT_EQ(result["walked_" + when], acts) << "a right word sent: " << when;
    EXPECT_EQ(result["in_match_" + when], "1") << "the same word sent in the match acts";
  }
}

// ---- The server history through joins to test servers on loopback addresses. ----

std::string HistoryFile() {
  std::ifstream in(SERVER_HISTORY_FILE, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  for (char& c : bytes) {
    if (c == '\0') c = '|';  // a report line holds no zero byte
    if (c == '\n') c = '/';
  }
  return bytes.empty() ? "-" : bytes;
}

int HistoryJoins() {
  Report report;
  fixtures::TempDir dir;
  fixtures::ScopedChdir chdir(dir.Path());
  auto game = NewGame();
  CQuorNet& net = game->m_net;
  net.SetJoinTimeout(300);
  net.CreateSockets();
  // In this namespace the game's own join socket takes every datagram to port 22181, so a test
  // server answers from its loopback address ahead of the request.
  const auto join = [&](const char* server, bool answered) {
    if (answered) RawPeer(server, 0).Send(server, JOIN_PORT, {0x8D, 0, 0, 0});
    if (net.JoinServer(server)) AddServerHistory(server);
    return HistoryFile();
  };
  report.Set("start", HistoryFile());
  report.Set("join1", join("127.0.0.1", true));
  report.Set("join2", join("127.0.0.2", true));
  report.Set("join1again", join("127.0.0.1", true));
  report.Set("unanswered", join("127.0.0.3", false));
  report.Set("badaddress", join("127.0.0", true));
  for (int i = 3; i <= 11; ++i) join(("127.0.0." + std::to_string(i)).c_str(), true);
  LoadServerHistory();
  report.Set("count", GetServerHistoryCount());
  report.Set("newest", GetServerHistory(0));
  report.Set("oldest", GetServerHistory(9));
  return report.Done();
}

const bool kHistoryRoutines = fixtures::RegisterChild("history_joins", HistoryJoins);

class NetHistory : public NetAlone {};

TEST_F(NetHistory, JoinedServersAreRememberedNewestFirst) {
  auto result = Run("history_joins", 60);
  EXPECT_EQ(result["start"], "-");
  EXPECT_EQ(result["join1"], "127.0.0.1|");
  EXPECT_EQ(result["join2"], "127.0.0.2/127.0.0.1|");
  EXPECT_EQ(result["join1again"], "127.0.0.1/127.0.0.2|");
  EXPECT_EQ(result["unanswered"], "127.0.0.1/127.0.0.2|");  // a failed join writes nothing
  EXPECT_EQ(result["badaddress"], "127.0.0.1/127.0.0.2|");
  EXPECT_EQ(result["count"], "10");
  EXPECT_EQ(result["newest"], "127.0.0.11");
  EXPECT_EQ(result["oldest"], "127.0.0.1");  // the eleventh address dropped 127.0.0.2
}

}  // namespace
