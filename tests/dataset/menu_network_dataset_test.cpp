// A hosted game through the menus between two network namespaces: the host sets up a game of
// two, a client joins by typing the host's address, both choose a fighter in the lobby, the
// match runs to a result, and both are back in the lobby for the next one on the next map. Also:
// a lost last ready state, a guest that quits a match and joins the next one, datagrams from the
// host's address that its game never sent, the whole cycle under loss, and a join nobody answers.
#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "dataset_fixture.h"
#include "fixtures/child_process.h"
#include "fixtures/child_report.h"
#include "fixtures/local_keys.h"
#include "fixtures/menu_steps.h"
#include "fixtures/net_lab.h"
#include "fixtures/own_network.h"
#include "fixtures/raw_peer.h"
#include "fixtures/temp_dir.h"
#include "match/net/wire.h"
#include "match/menus/menu.h"
#include "match/net/server_history.h"
#include "match/run_game.h"
#include "platform/window.h"
#include "shell/frame_loop.h"
#include "world/character.h"
#include "world/game_object.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kHost = "10.79.0.1";
constexpr const char* kGuest = "10.79.0.2";

using fixtures::Report;

// One side: the game object on its own window and device, its frames on the real clock.
class Side {
 public:
  // The game runs in a folder of its own that reaches the data set's files, so that the server
  // history it writes stays there.
  bool Open() {
    const std::filesystem::path data = dataset_test::DataDir();
    for (const char* entry : {"datafiles", "images", "sfx", "music", "story.txt", "credits.txt"}) {
      std::filesystem::create_symlink(data / entry, std::filesystem::path(m_folder.Path()) / entry);
    }
    std::filesystem::current_path(m_folder.Path());
    if (!m_window.Create("menu network", 800, 600)) return false;
    game = std::make_unique<CGameObject>();
    g_game = game.get();
    game->m_hWnd = &m_window;
    if (!game->Init()) return false;
    // The window has the keyboard, as a player's has: keys pushed to it reach the game.
    game->m_reacquireInput = 1;
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.windowID = m_window.Id();
    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    SDL_PushEvent(&focus);
    // Its message is taken now, as the frame loop would have long before.
    platform::WindowMessage message;
    while (m_window.PeekMessage(message)) {
    }
    return true;
  }
  ~Side() {
    game.reset();
    g_game = nullptr;
  }
  Menu& Root() { return *game->m_menu; }
  void Activate(int16_t entry) { fixtures::ActivateEntry(*game, entry); }
  void Frame() {
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
    fixtures::RunScreenState(*game);
  }
  // Frames until the condition holds; false when it does not within the time.
  template <typename Condition>
  bool RunUntil(Condition done, int seconds) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
      if (Clock::now() > end) return false;
      Frame();
    }
    return true;
  }
  bool InMatch() { return game->m_menu == nullptr && game->m_screenState == SCREEN_GAME; }
  bool OnResult() { return game->m_menu && game->m_menu->m_menuId == MENU_RESULT; }
  bool Ready(uint32_t player) { return GetState(game->m_players[player].m_state, state_field::kReady) != 0; }
  // Takes the local player's choice back, as Esc in the lobby does.
  void Unready() { SetState(game->m_players[game->m_net.LocalIndex()].m_state, state_field::kReady, 0); }
  // The lobby chooses for a player who has not within a minute; a test whose steps take longer
  // restarts that time, as a newcomer to the lobby does.
  void RestartLobbyTime() { Root().m_screenMs = 0.0; }
  // The host's lobby of a game of two (or the given count) in that mode, one life each (in a
  // kill race: the kills that win, at least one).
  bool Host(const char* mode = "Survival", const char* lives = "0", const char* players = "2") {
    Root().SetMenu(MENU_MAIN);
    Root().SetMenu(MENU_MULTIPLAYER);
    Root().SetMenu(MENU_HOST);
    Root().m_items[1].text = mode;
    Root().m_items[4].text = players;
    Root().m_items[5].text = lives;
    Activate(0);
    return Root().m_menuId == MENU_LOBBY;
  }
  // Joins the host by its address, asked again until it answers or the time is up.
  bool Join(int seconds, const char* host = kHost) {
    game->m_net.SetJoinTimeout(400);
    Root().SetMenu(MENU_MAIN);
    Root().SetMenu(MENU_MULTIPLAYER);
    Root().m_selected = 1;
    Root().m_items[1].text = host;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Root().m_menuId != MENU_LOBBY && Clock::now() < end) Activate(1);
    return Root().m_menuId == MENU_LOBBY;
  }
  // Joined the host, its record heard: empty, or what failed.
  std::string JoinHost() {
    if (!Join(30)) return "could not join: " + Root().m_message;
    if (!RunUntil([&] { return game->m_net.PlayerCount() == 2; }, 10)) return "no host record";
    return "";
  }
  // The host readies: in its match, which goes on until the guest has played in it (its report is
  // written). Empty, or what failed.
  std::string ReadyAndPlayUntilGuestDone() {
    Activate(0);
    if (!RunUntil([&] { return InMatch(); }, 30)) return "no match";
    if (!RunUntil([] { return Exists("QUORVALE_PEER_REPORT"); }, 90)) return "guest gone";
    return "";
  }
  // Readies (Kadrel), then frames until this side is in its match and its host's snapshots reach
  // it there. Reports whether it entered before the ready mark was there (under earlyKey), its
  // player count and the panels its match shows; the routine's exit code.
  int ReadyAndEnter(Report& report, const char* earlyKey, int seconds) {
    Activate(0);
    bool early = false;
    const bool entered = RunUntil(
        [&] {
          early = early || (InMatch() && !Exists("QUORVALE_READY_MARK"));
          return InMatch();
        },
        seconds);
    report.Set(earlyKey, early ? 1 : 0);
    report.Set("players", game->m_net.PlayerCount());
    report.Set("panels", game->m_hud.m_entryCount);
    if (!entered) return report.Fail("no match");
    if (!RunUntil([&] { return game->m_net.ReceivedCount() > 0; }, 30)) return report.Fail("no snapshot");
    return report.Done();
  }
  // Whether the file the test named in the variable is there (the other side's report, a mark).
  static bool Exists(const char* variable) {
    const char* path = std::getenv(variable);
    return path && std::filesystem::exists(path);
  }

  fixtures::TempDir m_folder;
  platform::Window m_window;
  std::unique_ptr<CGameObject> game;
};

// hostLingers: the seconds the host stays on its result screen before it takes Enter.
int Host(int hostLingers) {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  side.Root().SetMenu(MENU_MAIN);
  side.Root().SetMenu(MENU_MULTIPLAYER);
  side.Root().SetMenu(MENU_HOST);
  side.Root().m_items[4].text = "2";  // a game of two
  side.Root().m_items[5].text = "0";  // one life each
  side.Activate(0);
  if (side.Root().m_menuId != MENU_LOBBY) return report.Fail("no lobby");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 30)) return report.Fail("nobody joined");
  side.Activate(0);  // Kadrel, ready
  if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no match");
  report.Set("lives", side.game->m_players[1].m_character->m_lives);
  // The guest's fighter falls out of the level.
  CCharacter& guest = *side.game->m_players[1].m_character;
  const float below = static_cast<float>(side.game->m_level.m_height) + 400.0f;
  if (!side.RunUntil(
          [&] {
            if (side.game->m_match.m_countdownMs >= COUNTDOWN_MS && guest.m_health > 0) {
              guest.SetPosition(guest.m_pos.x, below, 0);
            }
            return side.OnResult();
          },
          60)) {
    return report.Fail("no result");
  }
  report.Set("winner", side.Root().m_stats[1]);
  side.RunUntil([] { return false; }, hostLingers);
  side.Activate(0);
  report.Set("screen", side.Root().m_menuId);
  report.Set("map", GetState(side.game->m_players[0].m_state, state_field::kMap));
  // The guest joins again for the next match.
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 20)) return report.Fail("nobody came back");
  side.RunUntil([] { return false; }, 2);
  report.Set("players", side.game->m_net.PlayerCount());
  return report.Done();
}

int Guest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  side.game->m_net.SetJoinTimeout(400);
  side.Root().SetMenu(MENU_MAIN);
  side.Root().SetMenu(MENU_MULTIPLAYER);
  side.Root().m_selected = 1;
  for (const char* c = kHost; *c; ++c) side.Root().InsertChar(*c);
  for (int attempt = 0; attempt < 40 && side.Root().m_menuId != MENU_LOBBY; ++attempt) side.Activate(1);
  if (side.Root().m_menuId != MENU_LOBBY) return report.Fail("could not join: " + side.Root().m_message);
  report.Set("index", side.game->m_net.LocalIndex());
  report.Set("history", GetServerHistoryCount() > 0 ? GetServerHistory(0) : "");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 10)) return report.Fail("no host record");
  side.Activate(0);  // Kadrel, ready
  if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no match");
  side.game->m_net.SetJoinTimeout(4000);
  if (!side.RunUntil([&] { return side.OnResult(); }, 60)) return report.Fail("no result");
  report.Set("winner", side.Root().m_stats[1]);
  side.Activate(0);
  report.Set("screen", side.Root().m_menuId);
  report.Set("role", side.game->m_net.Role());
  side.RunUntil([] { return false; }, 3);
  return report.Done();
}

// ---- The last ready state of the lobby is lost: the side that chose first still plays. ----

bool HostChoosesLast() { return std::getenv("QUORVALE_HOST_LAST") != nullptr; }

int ReadyHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Host()) return report.Fail("no lobby");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 30)) return report.Fail("nobody joined");
  if (HostChoosesLast() && !side.RunUntil([&] { return side.Ready(1); }, 30)) return report.Fail("guest not ready");
  if (std::string why = side.ReadyAndPlayUntilGuestDone(); !why.empty()) return report.Fail(why);
  return report.Done();
}

int ReadyGuest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = side.JoinHost(); !why.empty()) return report.Fail(why);
  if (!HostChoosesLast() && !side.RunUntil([&] { return side.Ready(0); }, 30)) return report.Fail("host not ready");
  side.Activate(0);
  if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no match");
  if (!side.RunUntil([&] { return side.game->m_net.ReceivedCount() > 0; }, 30))
    return report.Fail("no snapshot: the host is not in the match");
  return report.Done();
}

// ---- A guest quits a match through its pause menu, then joins the host's next game. ----

int RejoinHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Host()) return report.Fail("no lobby");
  const auto bothChoose = [&](const char* when) -> std::string {
    if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2 && side.Ready(1); }, 90))
      return std::string("guest not ready ") + when;
    side.Activate(0);
    if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return std::string("no match ") + when;
    return "";
  };
  if (std::string why = bothChoose("first"); !why.empty()) return report.Fail(why);
  if (!side.RunUntil([] { return Side::Exists("QUORVALE_QUIT_MARK"); }, 60)) return report.Fail("guest did not quit");
  // The guest's fighter, nobody's now, falls out of the level: the match is decided.
  CCharacter& guest = *side.game->m_players[1].m_character;
  const float below = static_cast<float>(side.game->m_level.m_height) + 400.0f;
  if (!side.RunUntil(
          [&] {
            if (side.game->m_match.m_countdownMs >= COUNTDOWN_MS && guest.m_health > 0) {
              guest.SetPosition(guest.m_pos.x, below, 0);
            }
            return side.OnResult();
          },
          60)) {
    return report.Fail("no result");
  }
  side.Activate(0);
  if (std::string why = bothChoose("again"); !why.empty()) return report.Fail(why);
  if (!side.RunUntil([] { return Side::Exists("QUORVALE_PEER_REPORT"); }, 90)) return report.Fail("guest gone");
  report.Set("in_match", side.InMatch() ? 1 : 0);
  return report.Done();
}

int RejoinGuest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Join(30)) return report.Fail("could not join: " + side.Root().m_message);
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 10)) return report.Fail("no host record");
  side.Activate(0);
  if (!side.RunUntil([&] { return side.InMatch() && side.game->m_net.ReceivedCount() > 0; }, 30))
    return report.Fail("no match");
  side.game->OpenPauseMenu();
  side.Activate(1);  // "Quit"
  if (side.Root().m_menuId != MENU_MAIN) return report.Fail("not on the main menu");
  const char* mark = std::getenv("QUORVALE_QUIT_MARK");
  if (!mark) return report.Fail("no quit mark named");
  std::ofstream(mark) << "quit\n";
  // The host's match runs out while the guest asks to join its next game.
  if (!side.Join(90)) return report.Fail("could not join again: " + side.Root().m_message);
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 10)) return report.Fail("no host record");
  side.Activate(0);
  if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no second match");
  // Nobody moves: well after the countdown the match is still undecided.
  bool decided = false, snapshots = false;
  side.RunUntil(
      [&] {
        decided = decided || side.game->m_match.m_winner >= 0 || !side.InMatch();
        snapshots = snapshots || side.game->m_net.ReceivedCount() > 0;
        return false;
      },
      9);
  report.Set("decided", decided ? 1 : 0);
  report.Set("snapshots", snapshots ? 1 : 0);
  return report.Done();
}

// ---- Two matches in a row through the result screen. ----

// Who won and every row of the result table on screen.
std::string ResultTable(const Menu& result) {
  std::string table = "winner " + std::to_string(result.m_stats[1]);
  for (int32_t i = 0; i < result.m_rowCount; ++i) {
    const Menu::ResultRow& row = result.m_rows[i];
    table += std::string(" | ") + (result.m_rowNames[i] ? result.m_rowNames[i] : "") + " " + std::to_string(row.kills) +
             " " + std::to_string(row.deaths) + " " + std::to_string(row.suicides);
  }
  return table;
}

// The guest holds Right in its second match, and in its first too when the test says so.
bool GuestMovesIn(int match) { return match == 2 || std::getenv("QUORVALE_GUEST_MOVES") != nullptr; }

// Each side stays this long on its result screen before it takes Enter.
constexpr int kResultSeconds = 3;

int CycleHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Host()) return report.Fail("no lobby");
  for (int match = 1; match <= 2; ++match) {
    const std::string n = std::to_string(match);
    if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2 && side.Ready(1); }, 60))
      return report.Fail("guest not ready " + n);
    side.Activate(0);  // Kadrel, ready
    if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no match " + n);
    CCharacter& guest = *side.game->m_players[1].m_character;
    // After the countdown: how far the guest's fighter went while it may move, then it falls.
    float startX = 0.0f;
    bool counted = false;
    float farthest = 0.0f;
    side.RunUntil(
        [&] {
          if (side.game->m_match.m_countdownMs < COUNTDOWN_MS) return false;
          if (!counted) startX = guest.m_pos.x;
          counted = true;
          farthest = std::max(farthest, std::abs(guest.m_pos.x - startX));
          return !GuestMovesIn(match) || farthest > 40.0f || !side.InMatch();
        },
        20);
    report.Set("moved" + n, farthest > 40.0f ? 1 : 0);
    const float below = static_cast<float>(side.game->m_level.m_height) + 400.0f;
    if (!side.RunUntil(
            [&] {
              if (side.InMatch() && side.game->m_match.m_countdownMs >= COUNTDOWN_MS && guest.m_health > 0)
                guest.SetPosition(guest.m_pos.x, below, 0);
              return side.OnResult();
            },
            60)) {
      return report.Fail("no result " + n);
    }
    report.Set("table" + n, ResultTable(side.Root()));
    side.RunUntil([] { return false; }, kResultSeconds);
    if (!side.OnResult()) return report.Fail("left its result screen by itself " + n);
    side.Activate(0);
    report.Set("screen" + n, side.Root().m_menuId);
  }
  // The guest rejoins for a third match. The lobby stays open until the guest is done: a lost
  // answer to its join is made good by the answer to the request it sends again.
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 30)) return report.Fail("nobody came back");
  side.RunUntil([] { return Side::Exists("QUORVALE_PEER_REPORT"); }, 30);
  return report.Done();
}

int CycleGuest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Join(30)) return report.Fail("could not join: " + side.Root().m_message);
  for (int match = 1; match <= 2; ++match) {
    const std::string n = std::to_string(match);
    if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 10)) return report.Fail("no host record " + n);
    side.Activate(0);  // Kadrel, ready
    if (!side.RunUntil([&] { return side.InMatch(); }, 60)) return report.Fail("no match " + n);
    if (GuestMovesIn(match)) fixtures::PushKey(side.m_window, SDL_SCANCODE_RIGHT);
    side.game->m_net.SetJoinTimeout(4000);
    const bool result = side.RunUntil([&] { return side.OnResult(); }, 60);
    fixtures::PushKey(side.m_window, SDL_SCANCODE_RIGHT, false);
    if (!result) return report.Fail("no result " + n);
    report.Set("table" + n, ResultTable(side.Root()));
    side.RunUntil([] { return false; }, kResultSeconds);
    if (!side.OnResult()) return report.Fail("left its result screen by itself " + n);
    side.Activate(0);
    report.Set("screen" + n, side.Root().m_menuId);
    report.Set("role" + n, side.game->m_net.Role());
  }
  side.RunUntil([] { return false; }, 2);
  return report.Done();
}

// ---- Datagrams from the host's address that its game never sent, to a guest in its lobby. ----

// What the host's address sends besides its game: "state", lobby records of an unknown player 7
// each with a value that names nothing (ready with fighter 31, beyond the roster; mode 7; colour
// 15), or "snapshots", a fighter record of a match.
std::string Forged() {
  const char* kind = std::getenv("QUORVALE_FORGED");
  return kind ? kind : "";
}
const fixtures::Bytes kForgedStates[] = {
    {0x46, 0xFF, 0x1A, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x06, 0xE3, 0x02, 0x00, 0x07, 0x00, 0x00, 0x00},
    {0x46, 0xE3, 0x7A, 0x00, 0x00, 0x00, 0x00, 0x00},
};

fixtures::Bytes ForgedSnapshot() {
  const SnapshotRecord record{
      .type = MSG_SNAPSHOT, .count = 1, .x = 500, .y = 400, .health = 200, .drop = NO_DROP, .lives = 1};
  fixtures::Bytes bytes(SNAPSHOT_RECORD_SIZE);
  PutRecord(record, bytes.data());
  return bytes;
}

// The host sends the forged datagrams from a socket of its own on its address while its player
// is not ready: the state record a few times once the guest has joined, the snapshots every frame
// until the guest is ready and two seconds more. Then it marks that it readies and does.
int ForgingHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Host()) return report.Fail("no lobby");
  const fixtures::RawPeer forger(kHost, 0);
  if (!forger.Bound()) return report.Fail("bind");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2; }, 30)) return report.Fail("nobody joined");
  const bool snapshots = Forged() == "snapshots";
  int sent = 0;
  Clock::time_point guestReady{};
  bool leftLobby = false;
  const bool waited = side.RunUntil(
      [&] {
        leftLobby = leftLobby || side.InMatch();
        if (snapshots) forger.Send(kGuest, SNAPSHOT_PORT, ForgedSnapshot());
        else if (sent < 3) {
          for (const fixtures::Bytes& state : kForgedStates) forger.Send(kGuest, PLAYER_STATE_PORT, state);
        }
        ++sent;
        if (!side.Ready(1)) return false;
        if (guestReady == Clock::time_point{}) guestReady = Clock::now();
        return Clock::now() - guestReady > std::chrono::seconds(2);
      },
      60);
  report.Set("left_lobby", leftLobby ? 1 : 0);
  if (!waited) return report.Fail("guest not ready");
  const char* mark = std::getenv("QUORVALE_READY_MARK");
  if (!mark) return report.Fail("no ready mark named");
  std::ofstream(mark) << "ready\n";
  if (std::string why = side.ReadyAndPlayUntilGuestDone(); !why.empty()) return report.Fail(why);
  report.Set("players", side.game->m_net.PlayerCount());
  return report.Done();
}

// The guest stays unready for three seconds, then readies: it enters the match only once its
// host has readied, and plays it.
int ForgedGuest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = side.JoinHost(); !why.empty()) return report.Fail(why);
  side.RunUntil([&] { return side.InMatch(); }, 3);
  report.Set("players_unready", side.game->m_net.PlayerCount());
  if (side.InMatch()) return report.Fail("in a match before its player was ready");
  return side.ReadyAndEnter(report, "entered_before_host", 60);
}

// ---- Three players: snapshots from the host's address to a ready guest while another is not. ----

// The second guest reaches the host by a link of its own, at another address of the host's.
constexpr const char* kHostToSecond = "10.79.1.1";
constexpr const char* kSecond = "10.79.1.2";

// Frames until the guest's lobby has heard of all three players and its host is ready.
bool HeardAllThree(Side& side) {
  return side.RunUntil([&] { return side.game->m_net.PlayerCount() == 3 && side.Ready(0); }, 60);
}

// The host of a game of three readies once both guests joined. A socket of its own on its address
// sends the first guest a fighter record of a match every frame until two seconds after two of
// the three are ready (the host and the first guest); then it marks that it is done. Its match
// goes on until both guests have played in it.
int TrioHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Host("Survival", "0", "3")) return report.Fail("no lobby");
  const fixtures::RawPeer forger(kHost, 0);
  if (!forger.Bound()) return report.Fail("bind");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 3; }, 60)) return report.Fail("nobody joined");
  side.Activate(0);  // Kadrel, ready
  bool leftLobby = false;
  int sent = 0;
  Clock::time_point twoReady{};
  const bool forged = side.RunUntil(
      [&] {
        leftLobby = leftLobby || side.InMatch();
        forger.Send(kGuest, SNAPSHOT_PORT, ForgedSnapshot());
        ++sent;
        const int ready = (side.Ready(0) ? 1 : 0) + (side.Ready(1) ? 1 : 0) + (side.Ready(2) ? 1 : 0);
        if (side.InMatch() || ready < 2) return false;
        if (twoReady == Clock::time_point{}) twoReady = Clock::now();
        return Clock::now() - twoReady > std::chrono::seconds(2);
      },
      60);
  report.Set("left_lobby", leftLobby ? 1 : 0);
  report.Set("enough_sent", sent >= 30 ? 1 : 0);
  if (!forged) return report.Fail("the first guest not ready");
  const char* mark = std::getenv("QUORVALE_FORGED_MARK");
  if (!mark) return report.Fail("no mark named");
  std::ofstream(mark) << "forged\n";
  if (!side.RunUntil([&] { return side.InMatch(); }, 60)) return report.Fail("no match");
  if (!side.RunUntil([] { return Side::Exists("QUORVALE_FIRST_REPORT") && Side::Exists("QUORVALE_SECOND_REPORT"); },
                     90)) {
    return report.Fail("a guest gone");
  }
  report.Set("players", side.game->m_net.PlayerCount());
  return report.Done();
}

// ---- A match played to its end: a kill race, and final score messages lost. ----

// The host's game is a kill race to two kills when the test says so, else survival.
bool KillRace() { return std::getenv("QUORVALE_KILL_RACE") != nullptr; }

// On the host: the fighter of player `victim` takes a killing blow of player `by`'s.
void KillingBlow(CGameObject& game, uint32_t victim, uint32_t by) {
  CCharacter& ch = *game.m_players[victim].m_character;
  ch.m_damagedBy = static_cast<int32_t>(by);
  ch.m_health = -10;
}

// The host's fighter kills the guest's: that ends a survival match. In a kill race the guest's
// then kills the host's, and once the guest's is back the host's kills it again, its second kill.
int EndHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!(KillRace() ? side.Host("Serial Killer", "2") : side.Host())) return report.Fail("no lobby");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 2 && side.Ready(1); }, 60))
    return report.Fail("guest not ready");
  side.Activate(0);  // Kadrel, ready
  if (!side.RunUntil([&] { return side.InMatch(); }, 30)) return report.Fail("no match");
  CGameObject& game = *side.game;
  const CCharacter& guest = *game.m_players[1].m_character;
  const uint8_t& guestDeaths = game.m_players[1].m_deaths;
  int blows = 0;
  const bool ended = side.RunUntil(
      [&] {
        if (side.InMatch() && game.m_match.m_countdownMs >= COUNTDOWN_MS && game.m_match.m_winner < 0) {
          if (blows == 0) {
            KillingBlow(game, 1, 0);
            ++blows;
          } else if (KillRace() && blows == 1 && guestDeaths == 1) {
            KillingBlow(game, 0, 1);
            ++blows;
          } else if (KillRace() && blows == 2 && guestDeaths == 1 && guest.m_health > 0) {
            KillingBlow(game, 1, 0);
            ++blows;
          }
        }
        return side.OnResult();
      },
      60);
  if (!ended) return report.Fail("no result after " + std::to_string(blows) + " blows");
  report.Set("table", ResultTable(side.Root()));
  return report.Done();
}

int EndGuest() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = side.JoinHost(); !why.empty()) return report.Fail(why);
  side.Activate(0);  // Kadrel, ready
  if (!side.RunUntil([&] { return side.InMatch(); }, 60)) return report.Fail("no match");
  if (!side.RunUntil([&] { return side.OnResult(); }, 60)) return report.Fail("no result");
  report.Set("table", ResultTable(side.Root()));
  return report.Done();
}

// A guest of the game of three. The first readies once it heard of all three and its host is
// ready; the second once the host's snapshots to the first are done, and it marks that it does.
// Each then enters the match and takes its host's snapshots there.
int TrioGuest(bool first) {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (!side.Join(30, first ? kHost : kHostToSecond)) return report.Fail("could not join: " + side.Root().m_message);
  if (!HeardAllThree(side)) return report.Fail("not all three heard of");
  if (!first) {
    if (!side.RunUntil([] { return Side::Exists("QUORVALE_FORGED_MARK"); }, 90)) return report.Fail("no forged mark");
    const char* mark = std::getenv("QUORVALE_READY_MARK");
    if (!mark) return report.Fail("no ready mark named");
    std::ofstream(mark) << "ready\n";
  }
  // In the match, the host's own snapshots: its forger stopped before the second guest readied.
  return side.ReadyAndEnter(report, "entered_early", 120);
}

// ---- Three players: a guest enters only the match its host started, with every player in it. ----

// Marks the sides of a test leave for each other and for the test, in the folder it named.
std::string MarkPath(const std::string& name) {
  const char* folder = std::getenv("QUORVALE_MARKS");
  return std::string(folder ? folder : ".") + "/" + name + ".txt";
}
void PutMark(const std::string& name) { std::ofstream(MarkPath(name)) << name << "\n"; }
bool HasMark(const std::string& name) { return std::filesystem::exists(MarkPath(name)); }

// The host frames until its match starts and marks that at once (the ready mark the guests check
// their entry against); then until both guests are done. It reports its players and panels.
int HostUntilGuestsDone(Side& side, Report& report) {
  if (!side.RunUntil([&] { return side.InMatch(); }, 90)) return report.Fail("no match");
  const char* mark = std::getenv("QUORVALE_READY_MARK");
  if (!mark) return report.Fail("no ready mark named");
  std::ofstream(mark) << "in the match\n";
  report.Set("players", side.game->m_net.PlayerCount());
  report.Set("panels", side.game->m_hud.m_entryCount);
  if (!side.RunUntil([] { return Side::Exists("QUORVALE_FIRST_REPORT") && Side::Exists("QUORVALE_SECOND_REPORT"); },
                     120)) {
    return report.Fail("a guest gone");
  }
  return report.Done();
}

// A host of three: the first guest joined and is ready, then the second joined (the host's mark
// tells it when). Empty, or what failed.
std::string HostBothGuests(Side& side) {
  if (!side.Host("Survival", "0", "3")) return "no lobby";
  if (!side.RunUntil([&] { return side.Ready(1); }, 90)) return "the first guest not ready";
  PutMark("first_ready");
  if (!side.RunUntil([&] { return side.game->m_net.PlayerCount() == 3; }, 90)) return "no second guest";
  return "";
}

// A host of three that readies once both guests are there; the second's lobby states reach it
// only a while later (the test holds them back).
int JoinerHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = HostBothGuests(side); !why.empty()) return report.Fail(why);
  side.Activate(0);  // Kadrel, ready
  PutMark("host_ready");
  return HostUntilGuestsDone(side, report);
}

// A guest of three joins its host: the second once the first is ready (so each has its place).
// Empty, or what failed.
std::string JoinTheHostOfThree(Side& side, bool first) {
  if (!first && !side.RunUntil([] { return HasMark("first_ready"); }, 90)) return "the first not ready";
  if (!side.Join(30, first ? kHost : kHostToSecond)) return "could not join: " + side.Root().m_message;
  return "";
}

// The first guest joins and readies; the second readies once it hears its host ready.
int JoinerGuest(bool first) {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = JoinTheHostOfThree(side, first); !why.empty()) return report.Fail(why);
  if (!first && !side.RunUntil([&] { return side.Ready(0); }, 60)) return report.Fail("host not ready");
  return side.ReadyAndEnter(report, "entered_early", 120);
}

// Rounds of the race below: in about one in five a guest's lobby misses the withdrawal.
constexpr int kRaceRounds = 15;

// A host of three, the first guest ready: in each round the second guest readies and takes it
// back, the host readies as soon as it hears it taken back and takes its own back a second later.
// After the last round all three ready and the match starts.
int RaceHost() {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = HostBothGuests(side); !why.empty()) return report.Fail(why);
  for (int round = 1; round <= kRaceRounds; ++round) {
    const std::string n = std::to_string(round);
    side.RestartLobbyTime();
    PutMark("ready" + n);
    if (!side.RunUntil([&] { return side.Ready(2); }, 60)) return report.Fail("the second not ready " + n);
    PutMark("unready" + n);
    if (!side.RunUntil([&] { return !side.Ready(2); }, 60)) return report.Fail("the second still ready " + n);
    side.Activate(0);  // Kadrel, ready
    side.RunUntil([] { return false; }, 1);
    if (side.InMatch()) return report.Fail("a match without the second guest " + n);
    side.Unready();
  }
  PutMark("ready" + std::to_string(kRaceRounds + 1));
  if (!side.RunUntil([&] { return side.Ready(2); }, 60)) return report.Fail("the second not ready at last");
  side.Activate(0);
  return HostUntilGuestsDone(side, report);
}

// The first guest joins and readies; the second readies and takes it back as its host's marks say.
int RaceGuest(bool first) {
  Report report;
  Side side;
  if (!side.Open()) return report.Fail("start");
  if (std::string why = JoinTheHostOfThree(side, first); !why.empty()) return report.Fail(why);
  for (int round = 1; !first && round <= kRaceRounds; ++round) {
    const std::string n = std::to_string(round);
    if (!side.RunUntil([&] { return HasMark("ready" + n); }, 90)) return report.Fail("no ready mark " + n);
    side.RestartLobbyTime();
    side.Activate(0);
    if (!side.RunUntil([&] { return HasMark("unready" + n); }, 90)) return report.Fail("no unready mark " + n);
    side.Unready();
  }
  const std::string last = std::to_string(kRaceRounds + 1);
  if (!first && !side.RunUntil([&] { return HasMark("ready" + last); }, 90)) return report.Fail("no last ready mark");
  return side.ReadyAndEnter(report, "entered_early", 240);
}

const bool kRoutines = fixtures::RegisterChild("menu_host", [] { return Host(0); }) &&
                       fixtures::RegisterChild("ready_host", ReadyHost) &&
                       fixtures::RegisterChild("ready_guest", ReadyGuest) &&
                       fixtures::RegisterChild("rejoin_host", RejoinHost) &&
                       fixtures::RegisterChild("rejoin_guest", RejoinGuest) &&
                       fixtures::RegisterChild("menu_late_host", [] { return Host(6); }) &&
                       fixtures::RegisterChild("menu_guest", Guest) &&
                       fixtures::RegisterChild("cycle_host", CycleHost) &&
                       fixtures::RegisterChild("cycle_guest", CycleGuest) &&
                       fixtures::RegisterChild("forging_host", ForgingHost) &&
                       fixtures::RegisterChild("forged_guest", ForgedGuest) &&
                       fixtures::RegisterChild("end_host", EndHost) &&
                       fixtures::RegisterChild("end_guest", EndGuest) &&
                       fixtures::RegisterChild("trio_host", TrioHost) &&
                       fixtures::RegisterChild("trio_first", [] { return TrioGuest(true); }) &&
                       fixtures::RegisterChild("trio_second", [] { return TrioGuest(false); }) &&
                       fixtures::RegisterChild("joiner_host", JoinerHost) &&
                       fixtures::RegisterChild("joiner_first", [] { return JoinerGuest(true); }) &&
                       fixtures::RegisterChild("joiner_second", [] { return JoinerGuest(false); }) &&
                       fixtures::RegisterChild("race_host", RaceHost) &&
                       fixtures::RegisterChild("race_first", [] { return RaceGuest(true); }) &&
                       fixtures::RegisterChild("race_second", [] { return RaceGuest(false); });

// The guest takes Enter on its result screen at once; the host after hostRoutine's time.
void PlayAMatchAndComeBack(const std::string& hostRoutine) {
  fixtures::NetLab lab;
  const std::string why = lab.Unavailable();
  if (!why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  dataset_test::DataDir();  // made before the two sides read it
  ASSERT_TRUE(lab.Add('h') && lab.Add('g'));
  ASSERT_TRUE(lab.Link('h', kHost, 'g', kGuest));
  fixtures::TempDir dir;
  auto path = [&](const std::string& routine) { return dir.Path() + "/" + routine + ".txt"; };
  const pid_t host = lab.Start('h', hostRoutine, {{"QUORVALE_REPORT", path(hostRoutine)}});
  const pid_t guest = lab.Start('g', "menu_guest", {{"QUORVALE_REPORT", path("menu_guest")}});
  EXPECT_EQ(fixtures::NetLab::Wait(guest, 150), 0) << Report::Read(path("menu_guest"))["failure"];
  ASSERT_EQ(fixtures::NetLab::Wait(host, 150), 0) << Report::Read(path(hostRoutine))["failure"];
  auto onHost = Report::Read(path(hostRoutine));
  auto onGuest = Report::Read(path("menu_guest"));
  EXPECT_EQ(onGuest["index"], "1");
  EXPECT_EQ(onGuest["history"], kHost) << "the joined server is remembered";
  EXPECT_EQ(onHost["lives"], "1");
  EXPECT_EQ(onHost["winner"], "0");
  EXPECT_EQ(onGuest["winner"], "0");
  EXPECT_EQ(onHost["screen"], std::to_string(MENU_LOBBY));
  EXPECT_EQ(onGuest["screen"], std::to_string(MENU_LOBBY));
  EXPECT_EQ(onGuest["role"], std::to_string(ROLE_CLIENT));
  EXPECT_EQ(onHost["map"], "1");
  EXPECT_EQ(onHost["players"], "2");
}

TEST(MenuNetwork, AHostedGameFromTheLobbyToAResultAndBackToTheLobby) { PlayAMatchAndComeBack("menu_host"); }

// The host still shows its result screen, where it takes no players, when the guest asks to join
// again: the guest keeps asking and is seated once the host's lobby opens, as its only newcomer.
TEST(MenuNetwork, AGuestThatLeavesItsResultScreenFirstIsSeatedInTheNextLobby) {
  PlayAMatchAndComeBack("menu_late_host");
}

// Two sides in their namespaces, each told where the other's report and the quit mark go, and
// whether the host chooses last.
class TwoSides {
 public:
  explicit TwoSides(fixtures::NetLab& lab) : m_lab(lab) {}
  std::string Path(const std::string& name) const { return m_dir.Path() + "/" + name + ".txt"; }
  using Env = std::vector<std::pair<std::string, std::string>>;
  void Start(const std::string& host, const std::string& guest, bool hostLast = false, bool guestMoves = false,
             const std::string& forged = "", const Env& more = {}) {
    Env env = {{"QUORVALE_QUIT_MARK", Path("quit")}, {"QUORVALE_READY_MARK", Path("ready")}};
    env.insert(env.end(), more.begin(), more.end());
    if (!forged.empty()) env.emplace_back("QUORVALE_FORGED", forged);
    if (hostLast) env.emplace_back("QUORVALE_HOST_LAST", "1");
    if (guestMoves) env.emplace_back("QUORVALE_GUEST_MOVES", "1");
    auto hostEnv = env, guestEnv = env;
    hostEnv.emplace_back("QUORVALE_REPORT", Path(host));
    hostEnv.emplace_back("QUORVALE_PEER_REPORT", Path(guest));
    guestEnv.emplace_back("QUORVALE_REPORT", Path(guest));
    guestEnv.emplace_back("QUORVALE_PEER_REPORT", Path(host));
    m_host = m_lab.Start('h', host, hostEnv);
    m_guest = m_lab.Start('g', guest, guestEnv);
    m_hostName = host;
    m_guestName = guest;
  }
  // Both ended well within the time; what each reported.
  void Wait() {
    EXPECT_EQ(fixtures::NetLab::Wait(m_guest, 240), 0) << "guest: " << Report::Read(Path(m_guestName))["failure"];
    EXPECT_EQ(fixtures::NetLab::Wait(m_host, 240), 0) << "host: " << Report::Read(Path(m_hostName))["failure"];
    onHost = Report::Read(Path(m_hostName));
    onGuest = Report::Read(Path(m_guestName));
  }
  std::map<std::string, std::string> onHost, onGuest;

 private:
  fixtures::NetLab& m_lab;
  fixtures::TempDir m_dir;
  pid_t m_host = -1, m_guest = -1;
  std::string m_hostName, m_guestName;
};

// Two namespaces joined by a link; empty, or why the test cannot run here.
std::string OpenLab(fixtures::NetLab& lab) {
  const std::string why = lab.Unavailable();
  if (!why.empty()) return why;
  dataset_test::DataDir();  // made before the two sides read it
  if (!lab.Add('h') || !lab.Add('g') || !lab.Link('h', kHost, 'g', kGuest)) return "the link failed";
  return "";
}

// The side that chooses last sends its ready state once, in the frame its match starts; the
// test's rule drops exactly that datagram on its way in.
TEST(MenuNetwork, ALostLastReadyStateOfEitherSideStillPutsBothInTheMatch) {
  for (const bool hostLast : {true, false}) {
    SCOPED_TRACE(hostLast ? "the host chooses last" : "the guest chooses last");
    fixtures::NetLab lab;
    if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    const char dropsIn = hostLast ? 'g' : 'h';
    ASSERT_TRUE(lab.DropFirstReadyState(dropsIn)) << "nftables is needed for the loss test (package nftables)";
    TwoSides sides(lab);
    sides.Start("ready_host", "ready_guest", hostLast);
    sides.Wait();
    EXPECT_TRUE(lab.DroppedReadyState(dropsIn)) << "the ready state was not lost: the test proves nothing";
  }
}

// Quitting a match leaves the host's snapshots and final scores of it on their way: they must not
// decide the next match.
TEST(MenuNetwork, AGuestThatQuitAMatchPlaysTheNextOne) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  TwoSides sides(lab);
  sides.Start("rejoin_host", "rejoin_guest");
  sides.Wait();
  EXPECT_EQ(sides.onGuest["decided"], "0") << "the second match ended on the first one's datagrams";
  EXPECT_EQ(sides.onGuest["snapshots"], "1");
  EXPECT_EQ(sides.onHost["in_match"], "1");
}

// Both sides showed the same table after each of the two matches and reached the next lobby, and
// the guest's fighter moved in the second match (and in the first when it was told to).
void ExpectTwoMatches(TwoSides& sides, bool movesFirst) {
  for (const char* n : {"1", "2"}) {
    SCOPED_TRACE(std::string("match ") + n);
    const std::string table = std::string("table") + n;
    EXPECT_EQ(sides.onHost[table].substr(0, 9), "winner 0 ");
    EXPECT_EQ(sides.onGuest[table], sides.onHost[table]) << "one result table on both sides";
    EXPECT_EQ(sides.onHost[std::string("screen") + n], std::to_string(MENU_LOBBY));
    EXPECT_EQ(sides.onGuest[std::string("screen") + n], std::to_string(MENU_LOBBY));
    EXPECT_EQ(sides.onGuest[std::string("role") + n], std::to_string(ROLE_CLIENT));
  }
  if (movesFirst) EXPECT_EQ(sides.onHost["moved1"], "1") << "the guest's fighter moved in the first match";
  EXPECT_EQ(sides.onHost["moved2"], "1") << "the guest's fighter moved in the second match";
}

// Join, lobby, match, result, the next lobby and its match, and the result again: both sides show
// the same table each time and reach the next lobby, and the guest's fighter moves in the second
// match; once with a guest idle in the first match, once with one that moved in it.
TEST(MenuNetwork, TwoMatchesInARowThroughTheResultScreen) {
  for (const bool movesFirst : {false, true}) {
    SCOPED_TRACE(movesFirst ? "the guest moved in the first match" : "the guest was idle in the first match");
    fixtures::NetLab lab;
    if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    TwoSides sides(lab);
    sides.Start("cycle_host", "cycle_guest", false, movesFirst);
    sides.Wait();
    ExpectTwoMatches(sides, movesFirst);
  }
}

// The same cycle with three datagrams in ten lost both ways, and the first ready state of the
// host (on its way to the guest) or of the guest (on its way to the host) lost as well.
TEST(MenuNetwork, TwoMatchesInARowWhenThreeDatagramsInTenAreLost) {
  for (const char dropsIn : {'g', 'h'}) {
    SCOPED_TRACE(dropsIn == 'g' ? "the host's first ready state lost" : "the guest's first ready state lost");
    fixtures::NetLab lab;
    if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    ASSERT_TRUE(lab.DropUdpInTen('h', 3) && lab.DropUdpInTen('g', 3) && lab.DropFirstReadyState(dropsIn))
        << "nftables is needed for the loss test (package nftables)";
    TwoSides sides(lab);
    sides.Start("cycle_host", "cycle_guest", false, true);
    sides.Wait();
    ExpectTwoMatches(sides, true);
    EXPECT_TRUE(lab.DroppedReadyState(dropsIn)) << "the ready state was not lost: the test proves nothing";
  }
}

// A match played to its end shows one table on both sides: a kill race to two kills (each side
// kills, the host twice), and a kill race or a survival match whose first 15 final score messages
// are lost on their way to the guest (of some 20 the host sends: its repeats make the loss good).
TEST(MenuNetwork, AMatchPlayedToItsEndShowsOneTableOnBothSides) {
  const struct {
    const char* what;
    bool killRace;
    int lostScores;
    const char* table;
  } kCases[] = {
      {"a kill race", true, 0, "winner 0 | Kadrel 2 1 0 | Kadrel 1 2 0"},
      {"a kill race, its first score messages lost", true, 15, "winner 0 | Kadrel 2 1 0 | Kadrel 1 2 0"},
      {"survival, its first score messages lost", false, 15, "winner 0 | Kadrel 1 0 0 | Kadrel 0 1 0"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    fixtures::NetLab lab;
    if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
    if (c.lostScores > 0) {
      ASSERT_TRUE(lab.DropFirstScoreMessages('g', c.lostScores))
          << "nftables is needed for the loss test (package nftables)";
    }
    TwoSides sides(lab);
    TwoSides::Env env;
    if (c.killRace) env.emplace_back("QUORVALE_KILL_RACE", "1");
    sides.Start("end_host", "end_guest", false, false, "", env);
    sides.Wait();
    EXPECT_EQ(sides.onHost["table"], c.table);
    EXPECT_EQ(sides.onGuest["table"], sides.onHost["table"]) << "one result table on both sides";
    if (c.lostScores > 0) {
      EXPECT_TRUE(lab.DroppedScoreMessages('g', c.lostScores))
          << "the score messages were not lost: the test proves nothing";
    }
  }
}

// A lobby record of an unknown player beyond the roster, sent from the host's address, counts no
// player and ends nobody's game: the guest keeps two players and plays its host's match.
// Lobby records of an unknown player with a fighter beyond the roster, a mode or a colour that
// names nothing, sent from the host's address, count no player and end nobody's game: the guest
// keeps two players and plays its host's match.
TEST(MenuNetwork, AnOutOfRangeStateFromTheHostsAddressLeavesTheGuestInItsHostsGame) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  TwoSides sides(lab);
  sides.Start("forging_host", "forged_guest", false, false, "state");
  sides.Wait();
  EXPECT_EQ(sides.onGuest["players_unready"], "2") << "the record counted a player";
  EXPECT_EQ(sides.onGuest["players"], "2");
  EXPECT_EQ(sides.onGuest["entered_before_host"], "0");
  EXPECT_EQ(sides.onHost["players"], "2");
}

// Snapshots from the host's address reach the guest's lobby before and after its player readies,
// the host not ready: neither side enters a match until both are ready, and then both do.
TEST(MenuNetwork, SnapshotsInTheGuestsLobbyStartNoMatchItsHostHasNot) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLab(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  TwoSides sides(lab);
  sides.Start("forging_host", "forged_guest", false, false, "snapshots");
  sides.Wait();
  EXPECT_EQ(sides.onGuest["entered_before_host"], "0") << "the guest left its lobby on the snapshots";
  EXPECT_EQ(sides.onHost["left_lobby"], "0");
  EXPECT_EQ(sides.onGuest["players"], "2");
}

// Three sides: the host in 'h', the first guest in 'g', the second in 'k' (reaching the host at
// another address of its own), each told where the marks and the guests' reports go.
class ThreeSides {
 public:
  explicit ThreeSides(fixtures::NetLab& lab) : m_lab(lab) {}
  std::string Path(const std::string& name) const { return m_dir.Path() + "/" + name + ".txt"; }
  void Start(const std::string& host, const std::string& first, const std::string& second) {
    m_routines = {host, first, second};
    const TwoSides::Env marks = {{"QUORVALE_MARKS", m_dir.Path()},
                                 {"QUORVALE_FORGED_MARK", Path("forged")},
                                 {"QUORVALE_READY_MARK", Path("ready")},
                                 {"QUORVALE_FIRST_REPORT", Path(first)},
                                 {"QUORVALE_SECOND_REPORT", Path(second)}};
    const char ids[] = {'h', 'g', 'k'};
    for (size_t k = 0; k < m_routines.size(); ++k) {
      auto env = marks;
      env.emplace_back("QUORVALE_REPORT", Path(m_routines[k]));
      m_pids[k] = m_lab.Start(ids[k], m_routines[k], env);
    }
  }
  // Whether a side left the mark within the time.
  bool WaitForMark(const std::string& name, int seconds) const {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!std::filesystem::exists(Path(name))) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
  }
  // Each ended well within the time: what each reported, by routine (the host under "host").
  std::map<std::string, std::map<std::string, std::string>> Wait() {
    std::map<std::string, std::map<std::string, std::string>> on;
    for (const size_t k : {1, 2, 0}) {
      const std::string& routine = m_routines[k];
      EXPECT_EQ(fixtures::NetLab::Wait(m_pids[k], 240), 0) << routine << ": " << Report::Read(Path(routine))["failure"];
      on[k == 0 ? "host" : routine] = Report::Read(Path(routine));
    }
    return on;
  }

 private:
  fixtures::NetLab& m_lab;
  fixtures::TempDir m_dir;
  std::vector<std::string> m_routines;
  pid_t m_pids[3] = {-1, -1, -1};
};

// Three namespaces, the host linked to each guest; empty, or why the test cannot run here.
std::string OpenLabOfThree(fixtures::NetLab& lab) {
  if (std::string why = OpenLab(lab); !why.empty()) return why;
  if (!lab.Add('k') || !lab.Link('h', kHostToSecond, 'k', kSecond)) return "the second link failed";
  return "";
}

// Host and first guest ready, the second guest not, and snapshots of a match from the host's
// address reach the first guest: it stays in its lobby, as its host does. Once the second guest
// readies, all three enter the match.
TEST(MenuNetwork, SnapshotsToAReadyGuestStartNoMatchWhileAnotherPlayerIsNotReady) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLabOfThree(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  ThreeSides sides(lab);
  sides.Start("trio_host", "trio_first", "trio_second");
  auto on = sides.Wait();
  EXPECT_EQ(on["host"]["enough_sent"], "1");
  EXPECT_EQ(on["host"]["left_lobby"], "0");
  EXPECT_EQ(on["trio_first"]["entered_early"], "0") << "the first guest played a match its host had not started";
  EXPECT_EQ(on["trio_second"]["entered_early"], "0");
  for (const char* side : {"trio_first", "trio_second", "host"}) EXPECT_EQ(on[side]["players"], "3") << side;
}

// Host and first guest ready, the second guest joins and its lobby states are lost for a while,
// the host readies: the first guest stays in its lobby until its host's match starts, and then
// all three show three players, each with a panel.
TEST(MenuNetwork, AGuestEntersOnlyItsHostsMatchWithEveryPlayerAJoinerToo) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLabOfThree(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  ASSERT_TRUE(lab.DropLobbyStatesFrom('h', kSecond)) << "nftables is needed for the loss test (package nftables)";
  ThreeSides sides(lab);
  sides.Start("joiner_host", "joiner_first", "joiner_second");
  // The second guest's states reach the host a while after it readied: time for a guest that
  // went by its own view of the lobby to leave it.
  EXPECT_TRUE(sides.WaitForMark("host_ready", 150)) << "the host did not ready";
  std::this_thread::sleep_for(std::chrono::seconds(3));
  EXPECT_TRUE(lab.DroppedLobbyStates('h')) << "no lobby state was lost: the test proves nothing";
  ASSERT_TRUE(lab.AllowLobbyStates('h'));
  auto on = sides.Wait();
  EXPECT_EQ(on["joiner_first"]["entered_early"], "0") << "the first guest played a match its host had not started";
  EXPECT_EQ(on["joiner_second"]["entered_early"], "0");
  for (const char* side : {"joiner_first", "joiner_second", "host"}) {
    EXPECT_EQ(on[side]["players"], "3") << side;
    EXPECT_EQ(on[side]["panels"], "3") << side;
  }
}

// A ready state taken back as the host readies, round after round, three lobby datagrams in ten
// lost on their way to the first guest: no guest is ever in a match while its host is in its
// lobby, and once all three are ready all enter.
TEST(MenuNetwork, AReadyTakenBackAndLostOnItsWayStartsNoGuestsMatch) {
  fixtures::NetLab lab;
  if (const std::string why = OpenLabOfThree(lab); !why.empty()) GTEST_SKIP() << "real-network test skipped: " << why;
  ASSERT_TRUE(lab.DropUdpInTen('g', 3)) << "nftables is needed for the loss test (package nftables)";
  ThreeSides sides(lab);
  sides.Start("race_host", "race_first", "race_second");
  auto on = sides.Wait();
  EXPECT_EQ(on["race_first"]["entered_early"], "0") << "the first guest played a match its host had not started";
  EXPECT_EQ(on["race_second"]["entered_early"], "0");
  for (const char* side : {"race_first", "race_second", "host"}) EXPECT_EQ(on[side]["players"], "3") << side;
}

// ---- Joining a host that does not answer. ----

// An address on the test's own loopback where no game hosts: the game's own join socket takes its
// requests and ignores them, as a host that is not there would.
constexpr const char* kNobody = "127.0.0.9";
constexpr const char* kConnecting = "Connecting\nto Server";
constexpr const char* kUnableToConnect = "Unable to\nConnect to\n  Server";

// Processor seconds of the whole process, every thread.
double ProcessorSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct Cost {
  double processor = 0;
  double wall = 0;
};

template <typename Step>
Cost CostOf(Step step) {
  const double processor = ProcessorSeconds();
  const auto start = Clock::now();
  step();
  return {ProcessorSeconds() - processor, std::chrono::duration<double>(Clock::now() - start).count()};
}

// The window's close box, as the window system reports a click on it.
void PushClose(const platform::Window& window) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window.Id();
  event.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&event);
}

// The game's own keeping of the window during a wait, with what the screen says noted each time.
void WatchTheWait(Side& side, std::vector<std::string>& shown) {
  side.game->m_net.SetWaitCallback([&side, &shown] {
    const Menu* menu = side.game->m_menu.get();
    shown.push_back(menu ? std::to_string(menu->m_menuId) + " " + menu->m_message : "no menu");
    return KeepWindowAliveDuringWait(*side.game, side.m_window);
  });
}

bool Saw(const std::vector<std::string>& shown, MenuId id, const std::string& message) {
  return std::find(shown.begin(), shown.end(), std::to_string(id) + " " + message) != shown.end();
}

// The join from the multiplayer screen waits its whole time on the socket, not on the processor,
// says it is connecting and then that it could not; and a close of the window while it waits ends
// the wait and the game at once.
TEST(MenuNetworkJoin, AnUnansweredJoinLeavesTheProcessorAndTheWindowFree) {
  if (fixtures::RanInOwnNetwork()) return;
  Side side;
  ASSERT_TRUE(side.Open());
  std::vector<std::string> shown;
  WatchTheWait(side, shown);
  side.Root().SetMenu(MENU_MAIN);
  side.Root().SetMenu(MENU_MULTIPLAYER);
  side.Root().m_selected = 1;
  for (const char* c = kNobody; *c; ++c) side.Root().InsertChar(*c);
  side.game->m_net.SetJoinTimeout(3000);
  const Cost cost = CostOf([&] { side.Activate(1); });
  EXPECT_GE(cost.wall, 2.9);
  EXPECT_LT(cost.processor, 0.2 * cost.wall) << "processor seconds over " << cost.wall << " s";
  EXPECT_EQ(side.Root().m_menuId, MENU_MULTIPLAYER);
  EXPECT_EQ(side.Root().m_message, kUnableToConnect);
  EXPECT_TRUE(Saw(shown, MENU_MULTIPLAYER, kConnecting)) << shown.size() << " looks";

  // A wait of a minute, as far as the join goes; the window is closed half a second into it.
  side.game->m_net.SetJoinTimeout(60000);
  std::thread closer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    PushClose(side.m_window);
  });
  const Cost closed = CostOf([&] { side.Activate(1); });
  closer.join();
  EXPECT_LT(closed.wall, 30.0) << "the join went on after the window was closed";
  EXPECT_EQ(g_quit, 1);
  EXPECT_FALSE(RunOnePass(*side.game, side.m_window)) << "the game ends";
  g_quit = 0;
}

// A client's join for the next match after its result screen, to a host that is gone: the wait
// (up to the host's result time and the join time-out) is on the socket, the multiplayer screen
// says the game is connecting, and then that it could not.
TEST(MenuNetworkJoin, AnUnansweredJoinAfterAMatchSaysSo) {
  if (fixtures::RanInOwnNetwork()) return;
  Side side;
  ASSERT_TRUE(side.Open());
  std::vector<std::string> shown;
  WatchTheWait(side, shown);
  CQuorNet& net = side.game->m_net;
  net.SetRole(ROLE_CLIENT);
  net.SetServerAddress(kNobody);
  net.SetPlayerCount(2);
  net.SetLocalIndex(1);
  net.SetJoinTimeout(200);
  side.Root().SetMenu(MENU_RESULT);
  const Cost cost = CostOf([&] { side.Activate(0); });
  EXPECT_LT(cost.processor, 0.2 * cost.wall) << "processor seconds over " << cost.wall << " s";
  EXPECT_EQ(side.Root().m_menuId, MENU_MULTIPLAYER);
  EXPECT_EQ(side.Root().m_message, kUnableToConnect);
  EXPECT_TRUE(Saw(shown, MENU_MULTIPLAYER, kConnecting)) << shown.size() << " looks";
}

// Enter or Esc pressed while a join waits does nothing after it: no second join once the first
// failed, no step back from the screen the join left.
TEST(MenuNetworkJoin, AKeyPressedDuringAJoinsWaitDoesNothingAfterIt) {
  if (fixtures::RanInOwnNetwork()) return;
  for (const SDL_Scancode key : {SDL_SCANCODE_RETURN, SDL_SCANCODE_ESCAPE}) {
    SCOPED_TRACE(key == SDL_SCANCODE_RETURN ? "Enter" : "Esc");
    Side side;
    ASSERT_TRUE(side.Open());
    side.Root().SetMenu(MENU_MAIN);
    side.Root().SetMenu(MENU_MULTIPLAYER);
    side.Root().m_selected = 1;
    for (const char* c = kNobody; *c; ++c) side.Root().InsertChar(*c);
    side.Frame();  // the keys are bound
    int waits = 0;
    side.game->m_net.SetWaitCallback([&side, &waits, key] {
      if (waits++ == 0) {
        fixtures::PushKey(side.m_window, key);
        fixtures::PushKey(side.m_window, key, false);
      }
      return KeepWindowAliveDuringWait(*side.game, side.m_window);
    });
    side.game->m_net.SetJoinTimeout(300);
    side.Activate(1);
    ASSERT_EQ(side.Root().m_message, kUnableToConnect);
    const int afterJoin = waits;
    for (int frame = 0; frame < 20; ++frame) side.Frame();
    EXPECT_EQ(waits, afterJoin) << "a second join";
    EXPECT_EQ(side.Root().m_menuId, MENU_MULTIPLAYER);
    EXPECT_EQ(side.Root().m_message, kUnableToConnect);
  }
}

}  // namespace
