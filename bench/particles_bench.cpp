// The particle system inside a match frame: eight fighters on the largest map with the pool of
// 3000 particles full, fed by endless emitters of every preset in view and by bursts started
// every tick. Times the particle update alone (per frame and per emitter tick), its drawing, the
// whole frame with and without the particles, and the cost of stopped endless emitters, which
// stay listed until the match ends.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench_match.h"
#include "platform/random.h"

namespace {

using bench::BenchMatch;
using bench::kFrameMs;

// As a busy match has them: mostly the flames and smoke that rockets carry, a few beams and the
// big spark jets of crosses and holy beams.
constexpr uint32_t kEndlessPresets[] = {EFFECT_FLAME, EFFECT_SMOKE, EFFECT_FLAME, EFFECT_SMOKE, EFFECT_FLAME,
                                        EFFECT_SMOKE, EFFECT_FLAME, EFFECT_SMOKE, EFFECT_BEAM,  EFFECT_SPARK_JET};
constexpr uint32_t kBurstPresets[] = {EFFECT_NOTE_BURST,  EFFECT_BARF_BURST,  EFFECT_NOTES_RIGHT, EFFECT_NOTES_LEFT,
                                      EFFECT_BROWN_PUFF, EFFECT_SMALL_FLAME, EFFECT_SNOW_BURST};
constexpr uint32_t kEndlessEmitters = 240;

BenchMatch& Match() {
  static BenchMatch match("particles bench");
  return match;
}

// A point of the camera's view, drawn from the game's generator.
void PointInView(const CCamera& camera, float& x, float& y) {
  x = camera.m_viewMin.x + static_cast<float>(platform::Rand() % 760 + 20);
  y = camera.m_viewMin.y + static_cast<float>(platform::Rand() % 560 + 20);
}

// Every fighter carries a flame and a smoke; the rest stand in view. Then frames run until the
// pool is full.
void FillPool(CGameObject& game) {
  ParticleGenerator& particles = game.m_particles;
  particles.Reset();
  platform::SeedRand(17);
  for (uint32_t i = 0; i < bench::kFighters; ++i) {
    CCharacter* ch = game.m_players[i].m_character;
    particles.AddEffect(EffectKinds{EFFECT_FLAME, EFFECT_SMOKE}, ch->m_pos.x, ch->m_pos.y, 0, 0, ch->m_emitters,
                        NUM_EMITTER_SLOTS, ch);
  }
  for (uint32_t i = 0; i < kEndlessEmitters; ++i) {
    float x = 0;
    float y = 0;
    PointInView(game.m_camera, x, y);
    particles.AddEffect(EffectKinds{kEndlessPresets[i % std::size(kEndlessPresets)]}, x, y, (i & 4) ? 5.0f : -5.0f,
                        0);
  }
  for (int frame = 0; frame < 400 && particles.ActiveSlots().size() < ParticleGenerator::kPoolSize; ++frame) {
    game.m_elapsedMs = ParticleGenerator::kEmitterTickMs;
    particles.Update(ParticleGenerator::kEmitterTickMs);
  }
}

// A burst somewhere in view at every emitter tick, as fights start them.
void StartBurst(CGameObject& game, uint32_t n) {
  float x = 0;
  float y = 0;
  PointInView(game.m_camera, x, y);
  game.m_particles.AddEffect(EffectKinds{kBurstPresets[n % std::size(kBurstPresets)]}, x, y, 0, 0);
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

void Report(benchmark::State& state, const CGameObject& game) {
  state.counters["live"] = static_cast<double>(game.m_particles.ActiveSlots().size());
  state.counters["emitters"] = static_cast<double>(game.m_particles.Emitters().size());
  state.SetLabel(Match().Map() + ", 8 fighters");
}

// The particle step of one 16 ms match frame: an emitter tick every third frame.
void BM_ParticleUpdatePerFrame(benchmark::State& state) {
  CGameObject& game = Match().Game();
  FillPool(game);
  uint32_t n = 0;
  for (auto _ : state) {
    if (n % 3 == 0) StartBurst(game, n / 3);
    game.m_particles.Update(kFrameMs);
    ++n;
  }
  Report(state, game);
}
BENCHMARK(BM_ParticleUpdatePerFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// One emitter tick over the full pool.
void BM_ParticleUpdatePerTick(benchmark::State& state) {
  CGameObject& game = Match().Game();
  FillPool(game);
  uint32_t n = 0;
  for (auto _ : state) {
    StartBurst(game, n++);
    game.m_particles.Update(ParticleGenerator::kEmitterTickMs);
  }
  Report(state, game);
}
BENCHMARK(BM_ParticleUpdatePerTick)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same tick with 2000 stopped endless emitters left in the list, as a long match gathers
// them from projectiles that carried flames and smoke.
void BM_ParticleUpdatePerTickWithStoppedEmitters(benchmark::State& state) {
  CGameObject& game = Match().Game();
  FillPool(game);
  CSprite carrier;
  for (int i = 0; i < 1000; ++i) {
    game.m_particles.AddEffect(EffectKinds{EFFECT_SMOKE, EFFECT_FLAME}, 0, 0, 0, 0, carrier.m_emitters,
                               NUM_EMITTER_SLOTS, &carrier);
    carrier.StopEmitters();
  }
  uint32_t n = 0;
  for (auto _ : state) {
    StartBurst(game, n++);
    game.m_particles.Update(ParticleGenerator::kEmitterTickMs);
  }
  Report(state, game);
}
BENCHMARK(BM_ParticleUpdatePerTickWithStoppedEmitters)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The screen area the live particles cover, scaled, overlaps counted as often as they overlap:
// what the renderer has to blend.
double CoveredPixels(const CGameObject& game) {
  double area = 0;
  for (const ParticleSlot* slot : game.m_particles.ActiveSlots()) {
    const Particle& p = slot->m_particle;
    int32_t w = 0;
    int32_t h = 0;
    p.GetTextureSize(w, h);
    if (w > 0) area += w * h * static_cast<double>(p.m_scale[0]) * p.m_scale[1];
  }
  return area;
}

// Drawing the full pool through the camera: queued, then drawn into the back buffer.
void BM_ParticleRender(benchmark::State& state) {
  CGameObject& game = Match().Game();
  FillPool(game);
  for (auto _ : state) {
    SpriteBatch sprite(game.m_device);
    sprite.Begin();
    game.m_particles.Render(&sprite, game.m_camera);
    sprite.End();
    game.m_device->FinishDrawing();
  }
  Report(state, game);
  state.counters["pixels"] = CoveredPixels(game);
}
BENCHMARK(BM_ParticleRender)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The whole match frame, update and rendering, with the pool full and with no particles.
void BM_MatchFrameWithParticles(benchmark::State& state) {
  BenchMatch& match = Match();
  CGameObject& game = match.Game();
  const bool withParticles = state.range(0) != 0;
  if (withParticles) {
    FillPool(game);
  } else {
    game.m_particles.Reset();
  }
  uint32_t n = 0;
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) {
    if (withParticles && n % 3 == 0) StartBurst(game, n / 3);
    match.Update();
    match.Render();
    ++n;
  }
  // The work of all the threads together, a frame.
  state.counters["all_threads_ms"] = (ProcessCpuMs() - cpuBefore) / static_cast<double>(state.iterations());
  Report(state, game);
}
BENCHMARK(BM_MatchFrameWithParticles)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMicrosecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
