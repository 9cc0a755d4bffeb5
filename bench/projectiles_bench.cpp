// Projectiles on the largest map of the default data set with two Kadrels: a burst of 91
// Shrapnel launched from one grenade, and one match frame with 200 live projectiles of every kind.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "match/run_game.h"
#include "platform/window.h"
#include "world/game_object.h"
#include "world/projectiles/projectiles.h"

namespace {

// Each Frame tells the game that this many milliseconds passed, roughly one frame at 60 per
// second.
constexpr uint32_t kFrameMs = 16;
constexpr size_t kLiveProjectiles = 200;

class ProjectileMatch {
 public:
  // The variables are set without overwriting, so values already in the environment win. The data
  // set is built once in the temp folder and reused by later runs. The working folder moves there
  // so the game finds datafiles by relative path.
  ProjectileMatch() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVALE_HEADLESS", "1", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvale_bench_data";
    if (!std::filesystem::exists(data / "datafiles")) dataset::MakeDataSet(data.string());
    std::filesystem::current_path(data);

    m_window.Create("projectile bench", 800, 600);
    m_game = std::make_unique<CGameObject>();
    g_game = m_game.get();
    m_game->m_hWnd = &m_window;
    m_game->Init();
    m_game->m_reacquireInput = 0;
    m_game->m_net.SetRole(ROLE_SERVER, true);
    m_game->m_net.SetPlayerCount(2);
    for (uint32_t i = 0; i < 2; ++i) m_game->m_players[i].m_fighterId = 100;
    m_game->LoadGame("Map1");
    m_game->m_match.m_countdownMs = COUNTDOWN_MS;
    m_game->m_match.m_countdownDigit = 0;
  }
  ~ProjectileMatch() {
    m_game.reset();
    g_game = nullptr;
  }

  CGameObject& Game() { return *m_game; }
  std::list<CSprite>& Live() { return m_game->m_level.m_projectiles; }

  // Every kind in turn from either fighter, until there are exactly n.
  void FillTo(size_t n) {
    while (Live().size() > n) Live().pop_back();
    // m_next keeps counting across calls, so the owner alternates between players 0 and 1 and the
    // kind steps on from where the last fill stopped. For example, m_next = 5 gives player 1 and
    // the sixth kind, when there are at least six kinds.
    while (Live().size() < n) {
      CSprite* owner = m_game->m_players[m_next % 2].m_character;
      CreateProjectile(FIRST_PROJECTILE_KIND + static_cast<int32_t>(m_next % NUM_PROJECTILE_KINDS), owner,
                       owner->m_pos.x + 40, owner->m_pos.y, 20, -20);
      ++m_next;
    }
  }

  void Frame() {
    m_game->m_elapsedMs = kFrameMs;
    m_game->RunGame();
    // Lives are reset after every frame so that no fighter is knocked out and the match keeps
    // running across iterations.
    for (uint32_t i = 0; i < 2; ++i) m_game->m_players[i].m_character->m_lives = 3;
  }

 private:
  platform::Window m_window;
  std::unique_ptr<CGameObject> m_game;
  uint32_t m_next = 0;
};

ProjectileMatch& Match() {
  // One match is shared by both benchmarks, built on first use and destroyed at exit.
  static ProjectileMatch match;
  return match;
}

void BM_ShrapnelBurst91(benchmark::State& state) {
  ProjectileMatch& match = Match();
  // Clearing drops projectiles left by the other benchmark, so the grenade is the list's only
  // element. Each resize(1) then keeps it and removes the launched pieces.
  match.Live().clear();
  CSprite* owner = match.Game().m_players[0].m_character;
  CSprite* grenade = CreateProjectile(CurrentProjectileWorld(), ProjectileId(ProjectileKind::Grenade), owner, 0, 0,
                                      0, 0);
  for (auto _ : state) {
    FireShrapnelBurst(grenade, 0, 360, 90);
    state.PauseTiming();
    match.Live().resize(1);
    state.ResumeTiming();
  }
  state.SetLabel("91 pieces launched");
}
BENCHMARK(BM_ShrapnelBurst91)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MatchFrame200Projectiles(benchmark::State& state) {
  ProjectileMatch& match = Match();
  match.Live().clear();
  match.FillTo(kLiveProjectiles);
  for (auto _ : state) {
    match.Frame();
    state.PauseTiming();
    // The refill runs outside the timed region and restores exactly 200 projectiles after the
    // frame adds or removes some.
    match.FillTo(kLiveProjectiles);
    state.ResumeTiming();
  }
  state.SetLabel("Map1, 2 fighters, 200 projectiles of every kind");
}
BENCHMARK(BM_MatchFrame200Projectiles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
