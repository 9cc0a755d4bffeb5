#pragma once
// A match on the default data set (made in the system's temporary folder on the first run), on
// the offscreen video driver: the software renderer. The platform clock runs with the game's
// time, so fighters that die come back after their delay. By default eight Kadrels on the
// largest map, driven by nobody; or computer players in every slot on a chosen map.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "dataset/dataset.h"
#include "match/menus/menu.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace bench {

constexpr uint32_t kFighters = 8;
constexpr uint32_t kFrameMs = 16;
constexpr uint32_t kStartMs = 1000000;

// A player of a match: a computer player, or a player that never presses a key.
struct Seat {
  uint32_t fighter = 100;
  bool computer = true;
};

inline std::vector<Seat> ComputerSeats(const std::vector<uint32_t>& fighters) {
  std::vector<Seat> seats;
  for (uint32_t f : fighters) seats.push_back({f, true});
  return seats;
}

class BenchMatch {
 public:
  explicit BenchMatch(const char* title) : BenchMatch(title, "", std::vector<Seat>{}) {}
  // Computer players of the given fighters from slot 0 on the map ("" for the largest); with
  // none, eight Kadrels that nobody drives.
  BenchMatch(const char* title, const std::string& map, const std::vector<uint32_t>& computerPlayers)
      : BenchMatch(title, map, ComputerSeats(computerPlayers)) {}
  // The seats in slot order, as a hosted game fills them: the host, computer players, joiners.
  BenchMatch(const char* title, const std::string& map, const std::vector<Seat>& seats) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVALE_HEADLESS", "1", 0);
    std::filesystem::current_path(DataDir());
    // The game's clock starts at the same time on every run, so a match plays the same way.
    platform::SetClockForTest(kStartMs);

    m_window.Create(title, 800, 600);
    m_game = std::make_unique<CGameObject>();
    g_game = m_game.get();  // the fighters' launches reach the game through it
    m_game->m_hWnd = &m_window;
    m_game->Init();
    m_game->m_reacquireInput = 0;
    m_map = map.empty() ? LargestMap() : map;
    m_game->m_net.SetRole(ROLE_SERVER, true);
    if (seats.empty()) {
      m_game->m_net.SetPlayerCount(kFighters);
      for (uint32_t i = 0; i < kFighters; ++i) m_game->m_players[i].m_fighterId = 100;
    } else {
      m_game->m_net.SetPlayerCount(0);
      m_game->m_net.SetLocalIndex(63);  // the keys of this machine go to a slot nobody plays
      for (uint32_t i = 0; i < seats.size(); ++i) {
        if (seats[i].computer) {
          m_game->AddAI(102);  // the controller the menus give every computer player
        } else {
          m_game->m_net.SetPlayerCount(i + 1);
        }
        m_game->m_players[i].m_fighterId = seats[i].fighter;
      }
    }
    m_players = m_game->m_net.PlayerCount();
    m_game->LoadGame(m_map.c_str());
    // As a match started from the menus: they close, and nothing is drawn over the match.
    m_game->m_menu.reset();
    m_game->m_screenState = SCREEN_GAME;
    m_game->m_match.m_countdownMs = COUNTDOWN_MS;
    m_game->m_match.m_countdownDigit = 0;
    m_game->m_lastTime = timeGetTime();
  }
  ~BenchMatch() {
    g_game = nullptr;
    m_game.reset();
    platform::ReleaseClockForTest();
  }
  BenchMatch(const BenchMatch&) = delete;
  BenchMatch& operator=(const BenchMatch&) = delete;

  // One match frame of kFrameMs, played by the rules.
  void Step() {
    platform::AdvanceClockForTest(kFrameMs);
    m_game->m_lastTime = timeGetTime();
    m_game->m_elapsedMs = kFrameMs;
    m_game->RunGame();
  }
  // One match frame; nobody wins: a fighter that died is given its lives back.
  void Update() {
    Step();
    for (uint32_t i = 0; i < m_players; ++i) {
      if (CCharacter* ch = m_game->m_players[i].m_character) ch->m_lives = 3;
    }
  }
  void Render() { m_game->RenderScene(0, 0, 0); }
  // Fighters on their feet now.
  int Living() const {
    int living = 0;
    for (uint32_t i = 0; i < m_players; ++i) {
      const CCharacter* ch = m_game->m_players[i].m_character;
      living += ch && ch->m_health > 0;
    }
    return living;
  }
  uint32_t Players() const { return m_players; }
  CGameObject& Game() { return *m_game; }
  const std::string& Map() const { return m_map; }

  // The folder of the data set, made on first use.
  static const std::filesystem::path& DataDir() {
    static const Data data;
    return data.Dir();
  }

 private:
  // The data set of this build, made once per run: one left by another build may differ.
  class Data {
   public:
    Data() : m_dir(std::filesystem::temp_directory_path() / ("quorvale_bench_data_" + std::to_string(getpid()))) {
      dataset::MakeDataSet(m_dir.string());
    }
    ~Data() {
      std::error_code ignored;
      std::filesystem::current_path(std::filesystem::temp_directory_path(), ignored);
      std::filesystem::remove_all(m_dir, ignored);
    }
    const std::filesystem::path& Dir() const { return m_dir; }

   private:
    std::filesystem::path m_dir;
  };
  std::string LargestMap() {
    std::string best = "Map1";
    uint64_t bestArea = 0;
    for (int i = 1; i <= 8; ++i) {
      const std::string name = "Map" + std::to_string(i);
      auto level = std::make_unique<CLevel>();
      if (!m_game->m_masterLists.LoadLevel(*level, name, nullptr, nullptr)) continue;
      const uint64_t area = static_cast<uint64_t>(level->m_width) * level->m_height;
      if (area > bestArea) {
        bestArea = area;
        best = name;
      }
    }
    return best;
  }

  platform::Window m_window;
  std::unique_ptr<CGameObject> m_game;
  std::string m_map;
  uint32_t m_players = 0;
};

}  // namespace bench
