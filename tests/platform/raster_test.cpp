#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "fixtures/random_quads.h"
#include "platform/draw_list.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "platform/raster_reference.h"

namespace {

using fixtures::MaxChannelDifference;
using fixtures::Quad;
using fixtures::R;
using fixtures::RandomQuad;
using fixtures::RandomTexels;
using fixtures::WithVisible;
using platform::Vertex;

// The shortcuts for quads (whole rows for axis-aligned ones, one pass for parallelograms)
// cover exactly the pixels that the quad's two triangles cover.
TEST(Raster, QuadShortcutsCoverWhatTheirTwoTrianglesCover) {
  platform::SeedRand(7);
  const std::vector<uint32_t> white(16 * 16, 0xFFFFFFFF);
  const platform::ConstPixelBuffer texture{white.data(), 16, 16};
  std::vector<uint32_t> byQuad(200 * 150, 0), byTriangles(200 * 150, 0);
  const platform::PixelBuffer quadTarget{byQuad.data(), 200, 150}, triangleTarget{byTriangles.data(), 200, 150};
  const auto r = [](int n) { return static_cast<float>(platform::Rand() % n); };
  for (int i = 0; i < 400; ++i) {
    const float angle = i % 3 == 0 ? 0.0f : r(360) * 0.017453292f;
    const float sx = i % 4 == 1 ? -1.0f : 0.25f + r(300) / 100.0f, sy = 0.25f + r(300) / 100.0f;
    const auto q = Quad(r(200) - 20 + r(10) / 10.0f, r(150) - 20 + r(10) / 10.0f, 4 + r(40), 4 + r(40), sx, sy, angle);
    std::fill(byQuad.begin(), byQuad.end(), 0);
    std::fill(byTriangles.begin(), byTriangles.end(), 0);
    platform::RasterQuad(quadTarget, texture, q.data());
    platform::RasterTriangle(triangleTarget, texture, q[0], q[1], q[2]);
    platform::RasterTriangle(triangleTarget, texture, q[0], q[2], q[3]);
    ASSERT_EQ(byQuad, byTriangles) << "quad " << i;
  }
}

TEST(Raster, DegenerateAndHugeCornersDrawNothingAndStayInside) {
  const std::vector<uint32_t> white(4, 0xFFFFFFFF);
  const platform::ConstPixelBuffer texture{white.data(), 2, 2};
  std::vector<uint32_t> pixels(10 * 10, 0);
  const platform::PixelBuffer target{pixels.data(), 10, 10};
  const Vertex flat[4] = {{1, 1, 255, 255, 255, 255, 0, 0}, {5, 1, 255, 255, 255, 255, 1, 0},
                          {9, 1, 255, 255, 255, 255, 1, 1}, {3, 1, 255, 255, 255, 255, 0, 1}};
  platform::RasterQuad(target, texture, flat);
  EXPECT_EQ(pixels, std::vector<uint32_t>(100, 0));
  const Vertex huge[4] = {{-1e30f, -1e30f, 255, 255, 255, 255, 0, 0}, {1e30f, -1e30f, 255, 255, 255, 255, 1, 0},
                          {1e30f, 1e30f, 255, 255, 255, 255, 1, 1}, {-1e30f, 1e30f, 255, 255, 255, 255, 0, 1}};
  platform::RasterQuad(target, texture, huge);  // must not crash or write outside
  const Vertex nan[3] = {{NAN, 0, 255, 255, 255, 255, 0, 0}, {5, 0, 255, 255, 255, 255, 1, 0},
                         {5, 5, 255, 255, 255, 255, 1, 1}};
  platform::RasterTriangle(target, texture, nan[0], nan[1], nan[2]);
}

// Against the first rasterizer; and the same pixels whether the clear border is known or not,
// and four pixels at a time as eight.
TEST(Raster, DrawsWhatTheFirstRasterizerDrew) {
  platform::SeedRand(11);
  constexpr int kW = 160, kH = 120;
  std::vector<uint32_t> now(kW * kH), before(kW * kH), whole(kW * kH), four(kW * kH);
  for (int i = 0; i < 3000; ++i) {
    const int tw = 1 + R(40), th = 1 + R(40);
    const std::vector<uint32_t> texels = RandomTexels(tw, th);
    const platform::ConstPixelBuffer texture = WithVisible(texels, tw, th);
    for (uint32_t& p : now) p = static_cast<uint32_t>(R(32768)) << 17 ^ static_cast<uint32_t>(R(32768)) << 2 ^ 0xFF000000u;
    // (Copied, not assigned: GCC 12 takes assigning a vector of the same size for an overflow.)
    for (std::vector<uint32_t>* copy : {&before, &whole, &four}) std::copy(now.begin(), now.end(), copy->begin());
    const std::vector<Vertex> q = RandomQuad(kW, kH);
    platform::RasterQuad({now.data(), kW, kH}, texture, q.data());
    raster_reference::RasterQuad({before.data(), kW, kH}, texture, q.data());
    ASSERT_LE(MaxChannelDifference(now, before), 1) << "quad " << i;
    platform::RasterQuad({whole.data(), kW, kH}, {texels.data(), tw, th}, q.data());
    ASSERT_EQ(now, whole) << "quad " << i;
    platform::RasterQuadFourWide({four.data(), kW, kH}, texture, q.data());
    ASSERT_EQ(now, four) << "quad " << i;
  }
}

// Eight pixels at a time where the processor has AVX2, else four. ctest runs this file's tests
// again with AVX2 hidden from the C library, expecting four: both widths then draw what the
// first rasterizer drew.
TEST(Raster, TakesEightPixelsAtATimeWhereTheProcessorHasAvx2) {
  const char* expected = std::getenv("QUORVALE_RASTER_LANES_EXPECTED");
  EXPECT_EQ(platform::RasterLanes(), expected ? std::atoi(expected) : __builtin_cpu_supports("avx2") ? 8 : 4);
}

// Textures too wide or tall for positions in 32 bits are looked up a pixel at a time.
TEST(Raster, TexturesBeyondThirtyTwoBitLanesDrawAsBefore) {
  platform::SeedRand(13);
  constexpr int kW = 64, kH = 48;
  for (const auto& [tw, th] : {std::pair{40000, 2}, std::pair{3, 33000}}) {
    const std::vector<uint32_t> texels = RandomTexels(tw, th);
    for (int i = 0; i < 40; ++i) {
      std::vector<uint32_t> now(kW * kH, 0xFF102030), before = now;
      std::vector<Vertex> q = RandomQuad(kW, kH);
      platform::RasterQuad({now.data(), kW, kH}, WithVisible(texels, tw, th), q.data());
      raster_reference::RasterQuad({before.data(), kW, kH}, {texels.data(), tw, th}, q.data());
      ASSERT_LE(MaxChannelDifference(now, before), 1) << tw << " x " << th << ", quad " << i;
    }
  }
}

TEST(Raster, VisibleTexelsBoundTheTexelsThatAreNotClear) {
  const uint32_t o = 0xFF000000u, x = 0x00FFFFFFu, h = 0x01000000u;
  const struct {
    std::vector<uint32_t> texels;
    int w, h;
    platform::TexelRect visible;
  } cases[] = {
      {{x, x, x, x, x, x}, 3, 2, {0, 0, 0, 0}},
      {{o, o, o, o}, 2, 2, {0, 0, 2, 2}},
      {{x, x, x, x, x, h, x, x, x}, 3, 3, {2, 1, 3, 2}},
      {{x, o, x, x, x, x, x, x, x, o, x, x}, 4, 3, {1, 0, 2, 3}},
  };
  for (const auto& c : cases) {
    const platform::TexelRect r = platform::VisibleTexels(c.texels.data(), c.w, c.h);
    EXPECT_EQ(std::tie(r.left, r.top, r.right, r.bottom),
              std::tie(c.visible.left, c.visible.top, c.visible.right, c.visible.bottom));
  }
}

// A frame of many quads over a few textures, drawn in bands on several threads, one band, and
// quad by quad by the first rasterizer; on several threads also drawn as the quads come, the
// first frame given up half drawn, and each band copied on as it is finished.
TEST(Raster, BandsOnSeveralThreadsDrawWhatOnePassDraws) {
  platform::SeedRand(5);
  constexpr int kW = 200, kH = 150;
  std::vector<std::vector<uint32_t>> texels;
  for (int i = 0; i < 4; ++i) texels.push_back(RandomTexels(8 + 8 * i, 24));
  std::vector<platform::ConstPixelBuffer> textures;
  for (int t = 0; t < 4; ++t) textures.push_back(WithVisible(texels[t], 8 + 8 * t, 24));
  std::vector<std::pair<int, std::vector<Vertex>>> quads;
  for (int i = 0; i < 600; ++i) quads.push_back({R(4) == 0 ? R(4) : 0, RandomQuad(kW, kH)});
  // Corners that are not numbers or lie far away draw nothing, in every band.
  quads.push_back({1, {{NAN, 5, 255, 255, 255, 255, 0, 0}, {50, 5, 255, 255, 255, 255, 1, 0},
                       {50, 40, 255, 255, 255, 255, 1, 1}, {NAN, 40, 255, 255, 255, 255, 0, 1}}});
  quads.push_back({2, {{-1e30f, -1e30f, 255, 255, 255, 255, 0, 0}, {1e30f, -1e30f, 255, 255, 255, 255, 1, 0},
                       {1e30f, 1e30f, 255, 255, 255, 255, 1, 1}, {-1e30f, 1e30f, 255, 255, 255, 255, 0, 1}}});
  const auto texture = [&](int t) { return textures[t]; };
  const auto drawList = [&](int threads, bool ahead, std::size_t count) {
    std::vector<uint32_t> pixels(kW * kH, 0x12345678);
    platform::DrawList list(threads);
    if (ahead) list.DrawAhead({pixels.data(), kW, kH});
    for (int round = 0; round < 2; ++round) {  // the list is empty again after drawing
      for (int start = 0; start < (ahead && round == 0 ? 2 : 1); ++start) {
        list.Clear(0xFF203040);
        for (std::size_t i = 0; i < count; ++i) list.AddQuads(texture(quads[i].first), quads[i].second.data(), 1);
      }
      std::vector<uint32_t> copy((kW + 3) * kH, 0);
      list.Draw({pixels.data(), kW, kH}, {ahead ? copy.data() : nullptr, kW + 3, kH});
      EXPECT_TRUE(list.Empty());
      for (int y = 0; ahead && y < kH; ++y) {
        EXPECT_TRUE(std::equal(&pixels[y * kW], &pixels[y * kW] + kW, &copy[y * (kW + 3)])) << "row " << y;
      }
    }
    return pixels;
  };
  std::vector<uint32_t> onePass(kW * kH, 0xFF203040);
  for (const auto& [t, q] : quads) raster_reference::RasterQuad({onePass.data(), kW, kH}, texture(t), q.data());

  const std::vector<uint32_t> single = drawList(1, false, quads.size());
  EXPECT_LE(MaxChannelDifference(single, onePass), 1);
  for (int threads : {2, 3, 8}) {
    EXPECT_EQ(drawList(threads, false, quads.size()), single) << threads << " threads";
    EXPECT_EQ(drawList(threads, true, quads.size()), single) << threads << " threads, drawn as the quads come";
  }
  // Too few quads to wake the other threads: the caller draws every band.
  EXPECT_EQ(drawList(8, true, 10), drawList(1, false, 10));
}

// Many quads of one colour over a small texture are drawn from a copy of it in that colour,
// kept for the next frame while the texture has a name: the pixels are those of each quad drawn
// in the colour.
TEST(Raster, ARunOfOneTintDrawsAsEachQuadInIt) {
  platform::SeedRand(3);
  constexpr int kW = 120, kH = 90;
  const std::vector<uint32_t> texels = RandomTexels(6, 5);
  for (const uint64_t name : {0, 7}) {
    const platform::ConstPixelBuffer texture{texels.data(), 6, 5, {}, name};
    const uint8_t colours[][4] = {{255, 200, 100, 180}, {255, 255, 255, 90}, {255, 200, 100, 180},
                                  {10, 20, 30, 255},    {0, 0, 0, 0},        {10, 20, 30, 255}};
    platform::DrawList list(1);
    for (const auto& c : colours) {  // a frame each
      std::vector<std::vector<Vertex>> quads;
      for (int i = 0; i < 200; ++i) {
        quads.push_back(RandomQuad(kW, kH));
        for (Vertex& v : quads.back()) v.r = c[0], v.g = c[1], v.b = c[2], v.a = c[3];
      }
      std::vector<uint32_t> listed(kW * kH), reference(kW * kH, 0xFF405060);
      list.Clear(0xFF405060);
      for (const auto& q : quads) list.AddQuads(texture, q.data(), 1);
      list.Draw({listed.data(), kW, kH});
      for (const auto& q : quads) raster_reference::RasterQuad({reference.data(), kW, kH}, texture, q.data());
      EXPECT_LE(MaxChannelDifference(listed, reference), 1) << int{c[0]} << " " << int{c[3]};
      if (c[3] == 0) EXPECT_EQ(listed, std::vector<uint32_t>(kW * kH, 0xFF405060));
    }
  }
}

// Rows outside a band are never touched, however large the quad.
TEST(Raster, ABandDrawsOnlyItsRows) {
  const std::vector<uint32_t> white(4, 0xFFFFFFFF);
  std::vector<uint32_t> pixels(10 * 10, 0);
  platform::PixelBuffer band{pixels.data(), 10, 10, 3, 6};
  const auto whole = Quad(-5, -5, 20, 20, 1, 1, 0), turned = Quad(-5, -5, 20, 20, 1.2f, 1, 0.3f);
  platform::RasterQuad(band, {white.data(), 2, 2}, whole.data());
  platform::RasterQuad(band, {white.data(), 2, 2}, turned.data());
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pixels[y * 10 + x], y >= 3 && y < 6 ? 0xFFFFFFFFu : 0u) << x << "," << y;
  }
}

}  // namespace
