// One match frame with eight Kadrels on the largest map of the default data set: the update with
// its physics and collision passes, the update followed by the frame's rendering, the same with
// 3000 small turned particles drawn over the level (stand-ins drawn as the particles draw), and
// the level passes alone. The platform clock runs with the game's time, so fighters that die
// come back after their respawn delay.
#include <benchmark/benchmark.h>

#include "bench_match.h"
#include "engine/texture.h"

namespace {

using bench::kFrameMs;
constexpr int kParticles = 3000;

class FrameBench : public bench::BenchMatch {
 public:
  FrameBench() : BenchMatch("match frame bench") {
    m_particle = Game().m_textureManager.AddTexture("images/particles/flame.bmp");
  }
  // The frame as RenderScene draws a match, with the particles after the level.
  void RenderWithParticles() {
    CGameObject& game = Game();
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

 private:
  CTexture* m_particle = nullptr;
};

FrameBench& Match() {
  static FrameBench match;
  return match;
}

void BM_MatchFrameUpdate(benchmark::State& state) {
  FrameBench& match = Match();
  for (auto _ : state) match.Update();
  state.SetLabel(match.Map() + ", 8 fighters");
}
BENCHMARK(BM_MatchFrameUpdate)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// Whole frames, drawn as `particles` says; "living" counts the fighters on their feet a frame.
void RunFrames(benchmark::State& state, bool particles) {
  FrameBench& match = Match();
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
