// The frame loop with nothing to draw, in a real window where a display is set (Xvfb or a
// desktop; the offscreen driver otherwise): paced at its 64 frames a second, every pass taking
// the window's messages, clearing and presenting. Reports the share of one core the whole
// process spends (all its threads), on the software path and on the accelerated one.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "engine/gfx.h"
#include "platform/clock.h"
#include "platform/window.h"

namespace {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// `driver` names SDL's render driver ("software", "opengl"); the game picks by the same hint.
void IdleLoop(benchmark::State& state, const char* driver) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
  platform::Window window;
  CGFX gfx;
  if (!window.Create("idle bench", 800, 600)) {
    state.SkipWithError("no window");
    return;
  }
  window.Show();
  try {
    gfx.Create(&window, 800, 600, 32, false);
  } catch (...) {
    state.SkipWithError("no device");
    return;
  }
  const std::string name = gfx.m_device->DriverName();
  if ((name == "software") != (std::string(driver) == "software")) {
    state.SkipWithError(("no " + std::string(driver) + " renderer, got " + name).c_str());
    return;
  }
  const auto pass = [&] {
    platform::WindowMessage message;
    window.PeekMessage(message);
    platform::SleepUntilNextTick();
    gfx.Clear(0, 0, 0);
    gfx.Flip();
  };
  for (int i = 0; i < 32; ++i) pass();  // the window settles and the paths warm up
  const double cpuBefore = ProcessCpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  for (auto _ : state) pass();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
  state.SetLabel(name + " on " + SDL_GetCurrentVideoDriver());
  gfx.Release();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
}

void BM_IdleSoftware(benchmark::State& state) { IdleLoop(state, "software"); }
void BM_IdleAccelerated(benchmark::State& state) { IdleLoop(state, "opengl"); }

// 192 passes: three seconds a repetition.
BENCHMARK(BM_IdleSoftware)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAccelerated)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
