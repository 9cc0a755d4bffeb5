// The real game loses its X display (the server killed, or shut down) wherever a player can be:
// on a menu, on the key configuration screen, in a ladder match, in a join's wait, and as a
// network client in a lobby and in a match with a host. Each time it ends promptly, with the
// fatal error's exit code and a line on stderr naming the display, and does not run on. Each
// case runs on a display of its own, killed twice: once as a crash, once as a shutdown.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/child_process.h"
#include "fixtures/local_keys.h"
#include "fixtures/menu_steps.h"
#include "fixtures/net_lab.h"
#include "fixtures/raw_peer.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_display.h"
#include "match/menus/menu.h"
#include "match/net/quor_net.h"
#include "platform/window.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"
// Last: the X headers define names (None, Window) that the game's headers use.
#include "e2e/game_process.h"

namespace {

using namespace std::chrono_literals;

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr const char* kHostAddress = "10.79.0.1";
constexpr const char* kClientAddress = "10.79.0.2";

enum class Place { MainMenu, KeyConfiguration, LadderMatch, JoinWait, Lobby, NetworkMatch };

struct Case {
  const char* name;
  Place place;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

bool OnNetwork(Place place) { return place == Place::JoinWait || place == Place::Lobby || place == Place::NetworkMatch; }

// ---- The host, in a namespace of its own, marks how far it got in files the test watches. ----

void Mark(const char* what) {
  if (const char* folder = std::getenv("QUORVALE_MARKS")) std::ofstream(std::string(folder) + "/" + what) << what;
}

bool Marked(const std::string& folder, const char* what) { return std::filesystem::exists(folder + "/" + what); }

// A host that never answers: it marks the first join request it takes.
int SilentHost() {
  fixtures::RawPeer peer(kHostAddress, JOIN_PORT);
  if (!peer.Bound()) return 2;
  Mark("hosting");
  for (;;) {
    if (peer.Receive(1000)) Mark("request");
  }
}

// The game hosting a game of two on SDL's offscreen driver; with QUORVALE_HOST_READY it readies
// once the client has joined, so that the match starts when the client readies too.
int GameHost() {
  if (chdir(e2e::DataDir().c_str()) != 0) return 2;
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("QUORVALE_HEADLESS", "1", 1);
  platform::Window window;
  if (!window.Create("host", kWidth, kHeight)) return 3;
  auto game = std::make_unique<CGameObject>();
  g_game = game.get();
  game->m_hWnd = &window;
  if (!game->Init()) return 4;
  game->m_menu->SetMenu(MENU_MAIN);
  game->m_menu->SetMenu(MENU_MULTIPLAYER);
  game->m_menu->SetMenu(MENU_HOST);
  game->m_menu->m_items[4].text = "2";  // a game of two
  fixtures::ActivateEntry(*game, 0);
  if (!game->m_menu || game->m_menu->m_menuId != MENU_LOBBY) return 5;
  Mark("hosting");
  const bool readies = std::getenv("QUORVALE_HOST_READY") != nullptr;
  bool joined = false, playing = false;
  for (;;) {  // until the test ends the process
    std::this_thread::sleep_for(4ms);
    fixtures::RunScreenState(*game);
    if (!joined && game->m_net.PlayerCount() == 2) {
      joined = true;
      Mark("joined");
      if (readies) fixtures::ActivateEntry(*game, 0);  // the first fighter, ready
    }
    if (!playing && !game->m_menu && game->m_screenState == SCREEN_GAME) {
      playing = true;
      Mark("match");
    }
  }
}

const bool kHosts = fixtures::RegisterChild("lost_display_silent_host", SilentHost) &&
                    fixtures::RegisterChild("lost_display_game_host", GameHost);

// ---- The client: the real game driven with keys on the display the test kills. ----

size_t Differences(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  size_t n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
  return n;
}

class Screen {
 public:
  Screen(e2e::Display& display, Window window, std::string name) : m_display(display), m_window(window), m_name(std::move(name)) {}

  std::vector<uint32_t> Grab() { return m_display.Grab(m_window, kWidth, kHeight); }

  // The picture once it has stayed the same for `still`.
  std::vector<uint32_t> Settled(std::chrono::milliseconds still) {
    std::vector<uint32_t> shown = Grab();
    auto since = std::chrono::steady_clock::now();
    const auto end = since + 60s;
    while (std::chrono::steady_clock::now() - since < still && std::chrono::steady_clock::now() < end) {
      std::this_thread::sleep_for(100ms);
      std::vector<uint32_t> now = Grab();
      if (Differences(shown, now) > 0) {
        shown = std::move(now);
        since = std::chrono::steady_clock::now();
      }
    }
    return shown;
  }

  // Waits until the picture differs from `before` in over `least` pixels; false when it does not
  // within the limit.
  bool ChangedFrom(const std::vector<uint32_t>& before, size_t least, std::chrono::milliseconds limit = 60s) {
    for (const auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
      if (Differences(before, Grab()) > least) return true;
      std::this_thread::sleep_for(50ms);
    }
    return false;
  }

  bool IntroShown() {
    const bool shown = e2e::WaitForIntroPages(m_display, m_window, kWidth, kHeight).size() >= 2;
    EXPECT_TRUE(shown) << "the intro pages";
    return shown;
  }

  bool Send(const std::string& event, const std::string& key) { return e2e::SendKey(event, m_window, key, m_name); }

  // A key held until the screen changes, however slowly the game runs.
  bool Key(const std::string& key) {
    const std::vector<uint32_t> before = Settled(300ms);
    EXPECT_TRUE(Send("keydown", key)) << key;
    const bool changed = ChangedFrom(before, 200);
    Send("keyup", key);
    EXPECT_TRUE(changed) << "the screen did not change on " << key;
    return changed;
  }

  // Characters typed into the text entry the menu has selected.
  bool Type(const std::string& text) {
    const std::vector<uint32_t> before = Settled(300ms);
    EXPECT_EQ(fixtures::RunCommand("DISPLAY=" + m_name + " xdotool type --window " + std::to_string(m_window) +
                                   " '" + text + "'"),
              0);
    const bool changed = ChangedFrom(before, 50);
    EXPECT_TRUE(changed) << "the screen did not change on typing " << text;
    return changed;
  }

 private:
  e2e::Display& m_display;
  Window m_window;
  std::string m_name;
};

// Waits for the mark the host makes; false when it does not come within a minute.
bool WaitForMark(const std::string& folder, const char* what) {
  for (const auto end = std::chrono::steady_clock::now() + 60s; std::chrono::steady_clock::now() < end;) {
    if (Marked(folder, what)) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

// Drives the game from its start to the place; false (after a failed expectation) when it did not
// get there.
bool GoTo(Place place, Screen& screen, const std::string& marks) {
  if (place == Place::KeyConfiguration) {
    // The configuration screen is the first the game shows.
    return screen.ChangedFrom(std::vector<uint32_t>(static_cast<size_t>(kWidth) * kHeight, 0), 1000);
  }
  // The intro's third page waits for the accept key; it leads to the main menu.
  if (!screen.IntroShown() || !screen.Key("Return")) return false;
  switch (place) {
    case Place::MainMenu:
      return true;
    case Place::LadderMatch: {
      // SinglePlayer, the first fighter, the story, and the match once the level is shown.
      if (!screen.Key("Return") || !screen.Key("Return")) return false;
      // The story scrolls until Enter skips it: pressed again until the level is shown.
      const std::vector<uint32_t> story = screen.Grab();
      bool shown = false;
      for (int press = 0; press < 10 && !shown; ++press) {
        screen.Send("keydown", "Return");
        shown = screen.ChangedFrom(story, 100000, 6s);
        screen.Send("keyup", "Return");
      }
      EXPECT_TRUE(shown) << "the ladder match is not shown";
      return shown;
    }
    default:
      break;
  }
  // MultiPlayer, the address entry, the host's address and the join.
  if (!screen.Key("Down") || !screen.Key("Return") || !screen.Key("Down") || !screen.Type(kHostAddress)) return false;
  if (!WaitForMark(marks, "hosting")) {
    ADD_FAILURE() << "the host did not start";
    return false;
  }
  const std::vector<uint32_t> menu = screen.Settled(300ms);
  if (!screen.Key("Return")) return false;
  if (place == Place::JoinWait) {
    const bool asked = WaitForMark(marks, "request");
    EXPECT_TRUE(asked) << "no join request reached the host";
    return asked;
  }
  if (!WaitForMark(marks, "joined")) {
    ADD_FAILURE() << "the client did not join";
    return false;
  }
  if (place == Place::Lobby) return true;
  // The first fighter, ready: the host is, and the match starts.
  if (!screen.Key("Return")) return false;
  if (!WaitForMark(marks, "match")) {
    ADD_FAILURE() << "the host's match did not start";
    return false;
  }
  const bool shown = screen.ChangedFrom(menu, 100000);  // the level is shown
  EXPECT_TRUE(shown) << "the client's match is not shown";
  return shown;
}

class LostDisplay : public testing::TestWithParam<Case> {};

TEST_P(LostDisplay, EndsTheGameAtOnceWithTheFatalErrorCodeAndALineOnStderr) {
  const Case& c = GetParam();
  if (!e2e::EnsureDataSet()) GTEST_FAIL() << "the default data set could not be made";
  fixtures::NetLab lab;
  if (OnNetwork(c.place)) {
    if (const std::string why = lab.Unavailable(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(lab.Add('h') && lab.Add('c') && lab.Link('h', kHostAddress, 'c', kClientAddress));
  }
  for (const int signal : {SIGKILL, SIGTERM}) {
    SCOPED_TRACE(signal == SIGKILL ? "the X server killed" : "the X server shut down");
    fixtures::VirtualDisplay server;
    ASSERT_FALSE(server.Name().empty()) << "Xvfb did not start";
    fixtures::TempDir home;
    std::filesystem::create_directory(home / "marks");
    // The game's folder reaches the data set's files; a client's server history stays there.
    std::filesystem::create_directory(home / "game");
    for (const char* entry : {"datafiles", "images", "sfx", "music", "story.txt", "credits.txt"}) {
      std::filesystem::create_symlink(std::filesystem::path(e2e::DataDir()) / entry, home / "game/" + entry);
    }
    pid_t host = -1;
    if (OnNetwork(c.place)) {
      std::vector<std::pair<std::string, std::string>> env{{"QUORVALE_MARKS", home / "marks"}};
      if (c.place == Place::NetworkMatch) env.emplace_back("QUORVALE_HOST_READY", "1");
      host = lab.Start('h', c.place == Place::JoinWait ? "lost_display_silent_host" : "lost_display_game_host", env);
      ASSERT_GT(host, 0);
    }
    e2e::Launch launch{home / "game",
                       {{"DISPLAY", server.Name()}, {"XDG_CONFIG_HOME", home.Path()}},
                       home / "stderr.txt",
                       OnNetwork(c.place) ? lab.Name('c') : ""};
    e2e::GameProcess game(launch, c.place == Place::KeyConfiguration ? std::vector<std::string>{"-config"}
                                                                      : std::vector<std::string>{});
    {
      // The test's own connection goes before the server does: its end would end the test.
      e2e::Display display(server.Name().c_str());
      ASSERT_TRUE(display.Open());
      const Window window = display.Find(kMainWindowTitle, 60s);
      ASSERT_NE(window, 0u) << "the game's window never appeared";
      Screen screen(display, window, server.Name());
      ASSERT_TRUE(GoTo(c.place, screen, home / "marks"));
    }
    server.End(signal);
    const std::optional<int> code = game.Wait(20s);
    std::ifstream file(home / "stderr.txt");
    std::stringstream output;
    output << file.rdbuf();
    ASSERT_TRUE(code.has_value()) << "the game ran on without its display; its stderr:\n" << output.str();
    EXPECT_EQ(*code, kFatalErrorExitCode) << output.str();
    EXPECT_NE(output.str().find("[Fatal Error] Lost the display " + server.Name() +
                                ": its X server ended or broke the connection\n"),
              std::string::npos)
        << output.str();
    if (host > 0) fixtures::EndGroup(host);
  }
}

INSTANTIATE_TEST_SUITE_P(Places, LostDisplay,
                         testing::Values(Case{"MainMenu", Place::MainMenu},
                                         Case{"KeyConfiguration", Place::KeyConfiguration},
                                         Case{"LadderMatch", Place::LadderMatch}, Case{"JoinWait", Place::JoinWait},
                                         Case{"Lobby", Place::Lobby}, Case{"NetworkMatch", Place::NetworkMatch}),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
