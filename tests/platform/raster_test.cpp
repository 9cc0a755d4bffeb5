#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/random.h"
#include "platform/raster.h"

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

}  // namespace
