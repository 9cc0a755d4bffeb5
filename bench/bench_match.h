#pragma once
// A match of eight Kadrels on the largest map of the default data set (made in the system's
// temporary folder on the first run), on the offscreen video driver: the software renderer. The
// platform clock runs with the game's time, so fighters that die come back after their delay.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace bench {

constexpr uint32_t kFighters = 8;
constexpr uint32_t kFrameMs = 16;

class BenchMatch {
 public:
  explicit BenchMatch(const char* title) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVALE_HEADLESS", "1", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvale_bench_data";
    if (!std::filesystem::exists(data / "datafiles")) dataset::MakeDataSet(data.string());
    std::filesystem::current_path(data);

    m_window.Create(title, 800, 600);
    m_game = std::make_unique<CGameObject>();
    g_game = m_game.get();  // the fighters' launches reach the game through it
    m_game->m_hWnd = &m_window;
    m_game->Init();
    m_game->m_reacquireInput = 0;
    m_map = LargestMap();
    m_game->m_net.m_role = ROLE_SERVER;
    m_game->m_net.m_singlePlayer = 1;
    m_game->m_net.m_playerCount = kFighters;
    for (uint32_t i = 0; i < kFighters; ++i) m_game->m_players[i].m_fighterId = 100;
    m_game->LoadGame(m_map.c_str());
    // As a match started from the menus: they close, and nothing is drawn over the match.
    delete m_game->m_menu;
    m_game->m_menu = nullptr;
    m_game->m_screenState = SCREEN_GAME;
    m_game->m_countdownMs = COUNTDOWN_MS;
    m_game->m_countdownDigit = 0;
    platform::SetClockForTest(m_game->m_lastTime);
  }
  ~BenchMatch() {
    g_game = nullptr;
    m_game.reset();
    platform::ReleaseClockForTest();
  }
  BenchMatch(const BenchMatch&) = delete;
  BenchMatch& operator=(const BenchMatch&) = delete;

  // One match frame of kFrameMs; nobody wins: a fighter that died is given its lives back.
  void Update() {
    platform::AdvanceClockForTest(kFrameMs);
    m_game->m_lastTime = timeGetTime();
    m_game->m_elapsedMs = kFrameMs;
    m_game->RunGame();
    for (uint32_t i = 0; i < kFighters; ++i) {
      if (CCharacter* ch = m_game->m_players[i].m_character) ch->m_lives = 3;
    }
  }
  void Render() { m_game->RenderScene(0, 0, 0); }
  // Fighters on their feet now.
  int Living() const {
    int living = 0;
    for (uint32_t i = 0; i < kFighters; ++i) {
      const CCharacter* ch = m_game->m_players[i].m_character;
      living += ch && ch->m_health > 0;
    }
    return living;
  }
  CGameObject& Game() { return *m_game; }
  const std::string& Map() const { return m_map; }

 private:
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
};

}  // namespace bench
