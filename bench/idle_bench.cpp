// The frame loop on a still menu, in a real window where a display is set (Xvfb or a desktop;
// the offscreen driver otherwise): every pass takes the window's messages and asks for the same
// frame, a full-screen picture and a few lines of text. Reports the share of one core the whole
// process spends (all its threads), on the software path and on the accelerated one, three ways:
// - redrawn: every frame drawn and presented, 64 a second, as before unchanged frames were
//   recognised (the picture is marked stale on every pass);
// - still: a frame like the last is neither drawn nor presented, the loop at its 64 passes;
// - resting: as the game's menus at rest, the loop waits for a message up to 250 ms a pass.
// Then the game itself, started as its entry starts it on the default data set, its own loop on
// the third intro page (no timer) and on the main menu (built again every 30 s), with the sound
// thread of SDL's dummy driver: the share of a core and the passes a second.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_match.h"
#include "engine/gfx.h"
#include "match/menus/menu.h"
#include "platform/clock.h"
#include "platform/image.h"
#include "platform/window.h"
#include "shell/frame_loop.h"
#include "world/game_object.h"

namespace {

enum class Way { Redrawn, Still, Resting };

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

platform::Image Pattern(int w, int h) {
  platform::Image image{w, h, std::vector<uint8_t>(static_cast<std::size_t>(w) * h * 4)};
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * w + x) * 4];
      p[0] = static_cast<uint8_t>(x), p[1] = static_cast<uint8_t>(y), p[2] = static_cast<uint8_t>(x ^ y);
      p[3] = (x + y) % 5 ? 255 : 0;
    }
  }
  return image;
}

// `driver` names SDL's render driver ("software", "opengl"); the game picks by the same hint.
void IdleLoop(benchmark::State& state, const char* driver, Way way) {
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
  std::unique_ptr<platform::Texture> page = gfx.m_device->CreateTexture(Pattern(800, 600));
  std::unique_ptr<platform::Texture> font = gfx.m_device->CreateTexture(Pattern(256, 256));
  const auto pass = [&] {
    platform::WindowMessage message;
    const bool took = window.PeekMessage(message);
    if (way == Way::Resting && !took) {
      window.WaitForMessage(250);
    } else {
      platform::SleepUntilNextTick();
    }
    if (way == Way::Redrawn) gfx.m_device->MarkPictureStale();
    gfx.Clear(0, 0, 0);
    SpriteBatch sprite(gfx.m_device);
    sprite.Begin();
    DrawSprite(&sprite, page.get(), nullptr, kOpaqueWhite, 0, 0, 1, 1);
    for (int line = 0; line < 6; ++line) {
      for (int column = 0; column < 20; ++column) {
        const Rect glyph{column * 16 % 256, line * 16, column * 16 % 256 + 16, line * 16 + 16};
        DrawSprite(&sprite, font.get(), &glyph, 0xFFFFD25A, 200.0f + column * 18.0f, 150.0f + line * 40.0f, 1, 1);
      }
    }
    sprite.End();
    gfx.Flip();
  };
  for (int i = 0; i < 32; ++i) pass();  // the window settles and the paths warm up
  const uint64_t presentedBefore = gfx.m_device->FramesPresented();
  const double cpuBefore = ProcessCpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  for (auto _ : state) pass();
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
  state.counters["presents_per_s"] = static_cast<double>(gfx.m_device->FramesPresented() - presentedBefore) / wall;
  state.SetLabel(name + " on " + SDL_GetCurrentVideoDriver());
  page.reset();
  font.reset();
  gfx.Release();
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, nullptr);
}

// One iteration: a second of the game's own passes on the page.
void GameLoop(benchmark::State& state, MenuId page) {
  if (!std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  setenv("QUORVALE_HEADLESS", "1", 0);
  std::filesystem::current_path(bench::BenchMatch::DataDir());
  platform::Window window;
  if (!CreateMainWindow(window, 800, 600)) {
    state.SkipWithError("no window");
    return;
  }
  auto game = std::make_unique<CGameObject>();
  g_game = game.get();
  g_quit = 0;
  game->m_hWnd = &window;
  window.Show();
  if (!game->Init() || !game->m_menu || !game->m_device) {
    state.SkipWithError("the game did not start");
    g_game = nullptr;
    return;
  }
  game->m_menu->SetMenu(page);
  const auto passFor = [&](std::chrono::milliseconds span) {
    uint64_t passes = 0;
    for (const auto end = std::chrono::steady_clock::now() + span; std::chrono::steady_clock::now() < end; ++passes) {
      RunOnePass(*game, window);
    }
    return passes;
  };
  passFor(std::chrono::seconds(1));  // the page settles and the loop comes to rest
  uint64_t passes = 0;
  const double cpuBefore = ProcessCpuSeconds();
  const auto wallBefore = std::chrono::steady_clock::now();
  for (auto _ : state) passes += passFor(std::chrono::seconds(1));
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
  state.counters["core_percent"] = 100.0 * (ProcessCpuSeconds() - cpuBefore) / wall;
  state.counters["passes_per_s"] = static_cast<double>(passes) / wall;
  state.SetLabel(std::string(game->m_device->DriverName()) + " on " + SDL_GetCurrentVideoDriver());
  game.reset();
  g_game = nullptr;
}

void BM_IdleSoftwareRedrawn(benchmark::State& state) { IdleLoop(state, "software", Way::Redrawn); }
void BM_IdleSoftwareStill(benchmark::State& state) { IdleLoop(state, "software", Way::Still); }
void BM_IdleSoftwareResting(benchmark::State& state) { IdleLoop(state, "software", Way::Resting); }
void BM_IdleAcceleratedRedrawn(benchmark::State& state) { IdleLoop(state, "opengl", Way::Redrawn); }
void BM_IdleAcceleratedStill(benchmark::State& state) { IdleLoop(state, "opengl", Way::Still); }
void BM_IdleAcceleratedResting(benchmark::State& state) { IdleLoop(state, "opengl", Way::Resting); }

// Three seconds a repetition: 192 passes at the frame clock's pace, 12 resting ones.
BENCHMARK(BM_IdleSoftwareRedrawn)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSoftwareStill)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleSoftwareResting)->Iterations(12)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAcceleratedRedrawn)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAcceleratedStill)->Iterations(192)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleAcceleratedResting)->Iterations(12)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_IdleGameIntro3(benchmark::State& state) { GameLoop(state, MENU_INTRO3); }
void BM_IdleGameMainMenu(benchmark::State& state) { GameLoop(state, MENU_MAIN); }

// Ten seconds a repetition.
BENCHMARK(BM_IdleGameIntro3)->Iterations(10)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IdleGameMainMenu)->Iterations(10)->Repetitions(3)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

// The data set's speech is made in a forked child, which needs a process without other threads:
// the set is made before the first benchmark starts SDL's.
int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  bench::BenchMatch::DataDir();
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
