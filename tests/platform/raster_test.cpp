#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/draw_list.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "platform/raster_reference.h"

namespace {

using platform::Vertex;

// Corners of a w x h rectangle placed at (x, y), scaled and turned about its centre.
std::vector<Vertex> Quad(float x, float y, float w, float h, float sx, float sy, float radians) {
  const float cx = x + w / 2, cy = y + h / 2, c = std::cos(radians), s = std::sin(radians);
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  std::vector<Vertex> q;
  for (const auto& k : corners) {
    const float dx = (x + k[0] - cx) * sx, dy = (y + k[1] - cy) * sy;
    q.push_back({cx + dx * c - dy * s, cy + dx * s + dy * c, 255, 255, 255, 255, k[0] / w, k[1] / h});
  }
  return q;
}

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

int R(int n) { return platform::Rand() % n; }

// Texels in runs of clear, opaque and part-clear ones, as sprite sheets have them; often with a
// clear border of its own width on each side, as particle pictures have, now and then all clear.
std::vector<uint32_t> RandomTexels(int w, int h) {
  std::vector<uint32_t> texels(static_cast<std::size_t>(w) * h);
  uint32_t alpha = 255;
  for (uint32_t& t : texels) {
    if (R(6) == 0) alpha = R(3) == 0 ? 0 : R(3) == 0 ? static_cast<uint32_t>(R(256)) : 255;
    t = alpha << 24 | static_cast<uint32_t>(R(256)) << 16 | static_cast<uint32_t>(R(256)) << 8 | R(256);
  }
  if (R(2) == 0) {
    const int left = R(w / 2 + 1), right = R(w / 2 + 1), top = R(h / 2 + 1), bottom = R(h / 2 + 1);
    const bool allClear = R(20) == 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        if (allClear || x < left || x >= w - right || y < top || y >= h - bottom) texels[y * w + x] &= 0xFFFFFFu;
      }
    }
  }
  return texels;
}

// The texture over the texels, with its clear border known.
platform::ConstPixelBuffer WithVisible(const std::vector<uint32_t>& texels, int w, int h) {
  return {texels.data(), w, h, platform::VisibleTexels(texels.data(), w, h)};
}

// A quad over a cell of the texture: unturned, mirrored, turned and scaled, or four loose
// corners; tinted not at all, fainter, or in a colour.
std::vector<Vertex> RandomQuad(int targetW, int targetH) {
  const float w = 1.0f + R(48), h = 1.0f + R(48);
  const int kind = R(4);
  const float angle = kind >= 2 ? R(360) * 0.017453292f : 0.0f;
  const float sx = (kind == 1 ? -1.0f : 1.0f) * (kind == 0 ? 1.0f : 0.3f + R(250) / 100.0f);
  const float sy = kind == 0 ? 1.0f : 0.3f + R(250) / 100.0f;
  std::vector<Vertex> q = Quad(R(targetW + 40) - 30 + R(8) / 8.0f, R(targetH + 40) - 30 + R(8) / 8.0f, w, h, sx, sy, angle);
  if (R(8) == 0) {
    for (Vertex& v : q) v.x += R(9) - 4, v.y += R(9) - 4;  // no longer a parallelogram
  }
  const float u0 = R(4) / 8.0f, v0 = R(4) / 8.0f, du = 0.125f + R(4) / 8.0f, dv = 0.125f + R(4) / 8.0f;
  const uint8_t a = R(3) == 0 ? static_cast<uint8_t>(1 + R(255)) : 255;
  const bool coloured = R(3) == 0;
  const auto c = [&] { return coloured ? static_cast<uint8_t>(R(256)) : uint8_t{255}; };
  const uint8_t red = c(), green = c(), blue = c();
  for (Vertex& v : q) {
    v.u = u0 + v.u * du, v.v = v0 + v.v * dv;
    v.r = red, v.g = green, v.b = blue, v.a = a;
  }
  return q;
}

int MaxChannelDifference(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
  int most = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      most = std::max(most, std::abs(static_cast<int>(a[i] >> shift & 0xFF) - static_cast<int>(b[i] >> shift & 0xFF)));
    }
  }
  return most;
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
