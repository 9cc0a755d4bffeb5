// Every effect preset with the default data set's particle pictures, drawn on the real renderer:
// each preset's shape and colours as a player sees them. The pictures stay in the build folder.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "dataset_fixture.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "world/camera.h"
#include "world/particles/particle_generator.h"

namespace {

constexpr int kW = 800;
constexpr int kH = 600;
constexpr int kX = 400;  // where every effect starts
constexpr int kY = 300;

struct Lit {
  int x, y;
  uint32_t r, g, b;
};

// What a preset's particles must look like: a test over the lit pixels.
struct Shape {
  uint32_t preset;
  const char* name;
  std::function<void(const std::vector<Lit>&)> check;
};

int Count(const std::vector<Lit>& lit, const std::function<bool(const Lit&)>& pred) {
  int n = 0;
  for (const Lit& l : lit) n += pred(l) ? 1 : 0;
  return n;
}

// Particles of a picture `size` pixels wide and high have left the start on every side.
std::function<void(const std::vector<Lit>&)> AllAround(int size) {
  return [size](const std::vector<Lit>& lit) {
    EXPECT_GT(Count(lit, [](const Lit& l) { return l.x < kX - 2; }), 0);
    EXPECT_GT(Count(lit, [size](const Lit& l) { return l.x > kX + size + 2; }), 0);
    EXPECT_GT(Count(lit, [](const Lit& l) { return l.y < kY - 2; }), 0);
    EXPECT_GT(Count(lit, [size](const Lit& l) { return l.y > kY + size + 2; }), 0);
  };
}

// A flat stream in one row band, to the given side of the start.
void Stream(const std::vector<Lit>& lit, int side) {
  EXPECT_EQ(Count(lit, [](const Lit& l) { return l.y < kY || l.y >= kY + 16; }), 0);
  if (side > 0) EXPECT_EQ(Count(lit, [](const Lit& l) { return l.x < kX; }), 0);
  if (side < 0) EXPECT_EQ(Count(lit, [](const Lit& l) { return l.x >= kX + 16; }), 0);
  EXPECT_GT(Count(lit, [side](const Lit& l) { return side > 0 ? l.x > kX + 24 : l.x < kX - 8; }), 0);
}

bool FlameColour(const Lit& l) { return l.b == 0 && l.r >= l.g; }

TEST(DefaultDataSet, EveryEffectPresetDrawsItsShape) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  dataset_test::GameDevices devices;
  ASSERT_TRUE(devices.Open("particle presets"));
  platform::SetClockForTest(10000);
  platform::SeedRand(9);
  CCamera camera;
  camera.SetBounds(0, 0, kH, kW);
  camera.SetView({kX, kY, 0}, kW, kH);  // the view is the level's corner: screen = level

  const Shape shapes[] = {
      {EFFECT_FLAME, "flame",
       [](const std::vector<Lit>& lit) {
         AllAround(16)(lit);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return !FlameColour(l); }), 0);
       }},
      {EFFECT_SMOKE, "smoke",
       [](const std::vector<Lit>& lit) {
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.r != l.g || l.g != l.b; }), 0);  // grey
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.x < kX - 50 || l.x > kX + 74; }), 0);  // slow
       }},
      {EFFECT_BEAM, "beam",
       [](const std::vector<Lit>& lit) {
         Stream(lit, 1);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.b < l.r; }), 0);
       }},
      {EFFECT_NOTE_BURST, "note burst", AllAround(16)},
      {EFFECT_BARF_BURST, "barf burst",
       [](const std::vector<Lit>& lit) {
         AllAround(12)(lit);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.g < l.r || l.g < l.b; }), 0);  // green
       }},
      {EFFECT_NOTES_RIGHT, "notes right", [](const std::vector<Lit>& lit) { Stream(lit, 1); }},
      {EFFECT_NOTES_LEFT, "notes left", [](const std::vector<Lit>& lit) { Stream(lit, -1); }},
      {EFFECT_BROWN_PUFF, "brown puff",
       [](const std::vector<Lit>& lit) {
         // The upper half-circle: a turned and grown puff reaches a little below its start only.
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.y > kY + 40; }), 0);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.r < l.g || l.g < l.b; }), 0);  // brown to grey
       }},
      {EFFECT_SMALL_FLAME, "small flame",
       [](const std::vector<Lit>& lit) {
         EXPECT_EQ(Count(lit, [](const Lit& l) { return !FlameColour(l); }), 0);
         // Slower than the flame: at most 7 pixels a tick.
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.x < kX - 90 || l.x > kX + 106; }), 0);
       }},
      {EFFECT_SNOW_BURST, "snow burst",
       [](const std::vector<Lit>& lit) {
         AllAround(8)(lit);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.r > l.g; }), 0);  // white to ice blue
       }},
      {EFFECT_SPARK_JET, "spark jet",
       [](const std::vector<Lit>& lit) {
         // Moving right, the jet trails to the left; big sparks shrink as they go.
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.x > kX + 4 + 32; }), 0);
         EXPECT_GT(Count(lit, [](const Lit& l) { return l.x < kX - 40; }), 0);
         EXPECT_EQ(Count(lit, [](const Lit& l) { return l.b < l.r || l.b < l.g; }), 0);  // white to blue
       }},
  };

  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    auto gen = std::make_unique<ParticleGenerator>();
    gen->SetTextureManager(&devices.textures);
    gen->AddEffect(EffectKinds{shape.preset}, kX, kY, 5, 0);  // direction: moving right
    for (int tick = 0; tick < 10; ++tick) {
      platform::AdvanceClockForTest(ParticleGenerator::kEmitterTickMs);
      gen->Update(ParticleGenerator::kEmitterTickMs);
    }
    ASSERT_FALSE(gen->ActiveSlots().empty());

    devices.gfx.Clear(0, 0, 0);
    SpriteBatch sprite(devices.gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    gen->Render(&sprite, camera);
    sprite.End();
    const std::vector<uint32_t> pixels = devices.gfx.m_device->ReadPixels(0, 0, kW, kH);
    std::string file = shape.name;
    for (char& c : file) c = c == ' ' ? '_' : c;
    fixtures::WritePicture(dataset_test::PictureDir() + "/particles_" + file + ".bmp", pixels, kW, kH);

    std::vector<Lit> lit;
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const uint32_t p = pixels[static_cast<size_t>(y * kW + x)];
        if ((p & 0xFFFFFF) != 0) lit.push_back({x, y, p >> 16 & 0xFF, p >> 8 & 0xFF, p & 0xFF});
      }
    }
    ASSERT_GT(lit.size(), 20u);
    shape.check(lit);
    gen.reset();
  }
  platform::ReleaseClockForTest();
}

}  // namespace
