// One match frame with eight Kadrels on the largest map of the default data set: the update with
// its physics and collision passes, the update followed by the frame's rendering, the same with
// 3000 small turned particles drawn over the level (stand-ins drawn as the particles draw), and
// the level passes alone. The platform clock runs with the game's time, so fighters that die
// come back after their respawn delay.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "dataset/dataset.h"
#include "engine/texture.h"
#include "platform/clock.h"
#include "platform/window.h"
#include "world/game_object.h"

namespace {

constexpr uint32_t kFighters = 8;
constexpr uint32_t kFrameMs = 16;
constexpr int kParticles = 3000;

class BenchMatch {
 public:
  BenchMatch() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("QUORVALE_HEADLESS", "1", 0);
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "quorvale_bench_data";
    if (!std::filesystem::exists(data / "datafiles")) dataset::MakeDataSet(data.string());
    std::filesystem::current_path(data);

    m_window.Create("match frame bench", 800, 600);
    m_game = std::make_unique<CGameObject>();
    m_game->m_hWnd = &m_window;
    m_game->Init();
    m_game->m_reacquireInput = 0;
    m_map = LargestMap();
    m_game->m_net.m_role = ROLE_SERVER;
    m_game->m_net.m_singlePlayer = 1;
    m_game->m_net.m_playerCount = kFighters;
    for (uint32_t i = 0; i < kFighters; ++i) m_game->m_players[i].m_fighterId = 100;
    m_game->LoadGame(m_map.c_str());
    m_game->m_countdownMs = COUNTDOWN_MS;
    m_game->m_countdownDigit = 0;
    m_particle = m_game->m_textureManager.AddTexture("images/particles/flame.bmp");
    platform::SetClockForTest(m_game->m_lastTime);
  }
  ~BenchMatch() {
    m_game.reset();
    platform::ReleaseClockForTest();
  }

  void Update() {
    platform::AdvanceClockForTest(kFrameMs);
    m_game->m_lastTime = timeGetTime();
    m_game->m_elapsedMs = kFrameMs;
    m_game->RunGame();
    // Nobody wins: a fighter that died is given its life back, so every frame is a full one.
    for (uint32_t i = 0; i < kFighters; ++i) {
      if (CCharacter* ch = m_game->m_players[i].m_character) ch->m_lives = 3;
    }
  }
  void Render() { m_game->RenderScene(0, 0, 0); }
  // The frame as RenderScene draws a match, with the particles after the level.
  void RenderWithParticles() {
    CGameObject& game = *m_game;
    game.Clear(0, 0, 0);
    {
      SpriteBatch sprite(game.m_device);
      sprite.Begin();
      game.DrawBackground(&sprite);
      game.DrawLevel(&sprite);
      for (int i = 0; i < kParticles && m_particle; ++i) {
        DrawSpriteRotated(&sprite, m_particle->m_texture, nullptr, 255, 200, 100, 180, static_cast<float>(i * 37 % 800),
                          static_cast<float>(i * 53 % 600), 1.0f, 1.0f, static_cast<float>(i % 360));
      }
      sprite.SetTransform(Transform2D::Identity());
      game.m_hud.DrawGUI(&sprite, 0);
      sprite.End();
    }
    game.Flip();
  }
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
  CTexture* m_particle = nullptr;
};

BenchMatch& Match() {
  static BenchMatch match;
  return match;
}

void BM_MatchFrameUpdate(benchmark::State& state) {
  BenchMatch& match = Match();
  for (auto _ : state) match.Update();
  state.SetLabel(match.Map() + ", 8 fighters");
}
BENCHMARK(BM_MatchFrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Whole frames, drawn as `particles` says; "living" counts the fighters on their feet a frame.
void RunFrames(benchmark::State& state, bool particles) {
  BenchMatch& match = Match();
  double living = 0;
  for (auto _ : state) {
    match.Update();
    if (particles) match.RenderWithParticles();
    else match.Render();
    living += match.Living();
  }
  state.counters["living"] = living / static_cast<double>(state.iterations());
  state.SetLabel(match.Map() + (particles ? ", 8 fighters, 3000 particles" : ", 8 fighters"));
}

void BM_MatchFrameUpdateAndRender(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_MatchFrameUpdateAndRender)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_MatchFrameWithParticles(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_MatchFrameWithParticles)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The level passes alone: one world step (objects, decorations, projectiles, food items), and one
// full draw of the background and every drawable of the level through the camera.
void BM_LevelWorldUpdate(benchmark::State& state) {
  CGameObject& game = Match().Game();
  for (auto _ : state) {
    game.m_elapsedMs = kFrameMs;
    game.UpdateWorld();
  }
  state.SetLabel(Match().Map() + ", 8 fighters");
}
BENCHMARK(BM_LevelWorldUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

void BM_LevelDraw(benchmark::State& state) {
  CGameObject& game = Match().Game();
  for (auto _ : state) {
    game.Clear(0, 0, 0);
    SpriteBatch sprite(game.m_device);
    sprite.Begin();
    game.DrawBackground(&sprite);
    game.DrawLevel(&sprite);
    sprite.End();
    game.m_device->FinishDrawing();
  }
  state.SetLabel(Match().Map() + ", 8 fighters");
}
BENCHMARK(BM_LevelDraw)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
