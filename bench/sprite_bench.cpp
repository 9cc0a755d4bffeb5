// One frame of the game at its busiest on the software renderer: 180 background tiles, 64
// sprite-sheet cells (mirrored and turned), 3000 small particles, cleared and presented.
#include <benchmark/benchmark.h>

#include <SDL.h>
#include <sys/resource.h>

#include <cstdlib>
#include <memory>

#include "engine/gfx.h"
#include "platform/image.h"
#include "platform/window.h"

namespace {

constexpr int kTiles = 180;
constexpr int kCells = 64;
constexpr int kParticles = 3000;

platform::Image Solid(int w, int h, uint8_t r, uint8_t g, uint8_t b) {
  platform::Image image;
  image.width = w;
  image.height = h;
  image.rgba.resize(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = r, image.rgba[i + 1] = g, image.rgba[i + 2] = b;
    image.rgba[i + 3] = (i / 4) % 7 ? 255 : 0;  // some transparent pixels, as magenta leaves
  }
  return image;
}

double ProcessCpuMs() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto ms = [](const timeval& t) { return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3; };
  return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct Scene {
  platform::Window window;
  CGFX gfx;
  std::unique_ptr<platform::Texture> tile, sheet, particle;
  bool ok = false;

  Scene() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    if (!window.Create("bench", 800, 600)) return;
    gfx.Create(&window, 800, 600, 32, false);
    tile = gfx.m_device->CreateTexture(Solid(64, 64, 40, 90, 160));
    sheet = gfx.m_device->CreateTexture(Solid(512, 512, 200, 150, 90));
    particle = gfx.m_device->CreateTexture(Solid(8, 8, 255, 220, 120));
    ok = tile && sheet && particle;
  }

  // Which parts of the frame to draw: 1 tiles, 2 sheet cells, 4 particles.
  void Frame(int parts = 7) {
    gfx.Clear(0, 0, 0);
    SpriteBatch sprite(gfx.m_device);
    sprite.Begin();
    for (int i = 0; i < kTiles && (parts & 1); ++i) {
      DrawSprite(&sprite, tile.get(), nullptr, kOpaqueWhite, static_cast<float>(i % 15 * 64 - 32),
                 static_cast<float>(i / 15 * 64 - 40), 1, 1);
    }
    for (int i = 0; i < kCells && (parts & 2); ++i) {
      const Rect cell{i % 8 * 64, i / 8 * 64, i % 8 * 64 + 64, i / 8 * 64 + 64};
      DrawSpriteRotated(&sprite, sheet.get(), &cell, 255, 255, 255, 255, static_cast<float>(i % 10 * 78),
                        static_cast<float>(i / 10 * 85), i % 2 ? -1.0f : 1.0f, 1, static_cast<float>(i * 7));
    }
    for (int i = 0; i < kParticles && (parts & 4); ++i) {
      DrawSpriteRotated(&sprite, particle.get(), nullptr, 255, 200, 100, 180, static_cast<float>(i * 37 % 800),
                        static_cast<float>(i * 53 % 600), 1.5f, 1.5f, static_cast<float>(i % 360));
    }
    sprite.End();
    gfx.Flip();
  }
};

void BM_BusyFrame(benchmark::State& state) {
  static Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no software renderer");
    return;
  }
  const double cpuBefore = ProcessCpuMs();
  for (auto _ : state) scene.Frame();
  const double frames = static_cast<double>(state.iterations());
  // The work of all the drawing threads together, a frame.
  state.counters["all_threads_ms"] = (ProcessCpuMs() - cpuBefore) / frames;
  state.counters["fps"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["us_per_quad"] = benchmark::Counter(frames * (kTiles + kCells + kParticles),
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert,
                                                     benchmark::Counter::OneK::kIs1000);
  state.SetLabel(scene.gfx.m_device->DriverName());
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The same frame drawn on one thread: the work itself, steadier than the time on a busy machine.
void BM_BusyFrameOneThread(benchmark::State& state) {
  static Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no software renderer");
    return;
  }
  scene.gfx.m_device->SetDrawThreads(1);
  for (auto _ : state) scene.Frame();
  state.SetLabel(scene.gfx.m_device->DriverName());
}
BENCHMARK(BM_BusyFrameOneThread)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

// The three kinds of drawing alone, to see where a frame's time goes.
void BM_FramePart(benchmark::State& state) {
  static Scene scene;
  if (!scene.ok) {
    state.SkipWithError("no software renderer");
    return;
  }
  for (auto _ : state) scene.Frame(static_cast<int>(state.range(0)));
}
BENCHMARK(BM_FramePart)->Arg(0)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace
