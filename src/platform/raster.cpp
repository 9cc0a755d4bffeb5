#include "platform/raster.h"

#include <immintrin.h>
// The C library's header spells bool as C does, which clang takes in C++ only as an extension.
#if defined(__clang__)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

inline int FloorInt(float f) {
  const int i = static_cast<int>(f);
  return i - (static_cast<float>(i) > f);
}
inline int CeilInt(float f) {
  const int i = static_cast<int>(f);
  return i + (static_cast<float>(i) < f);
}

// A position in 16.16 fixed point, kept to [0, limit].
inline int64_t FixedIn(float f, float limit) { return static_cast<int64_t>(std::clamp(f, 0.0f, limit) * 65536.0f); }

// The smallest k >= 0 with k * step >= d, and the largest with k * step <= d (d >= 0), for
// step > 0; `inverse` is 1 / step, or 0 to divide. The estimate is settled exactly.
inline int64_t FirstAtLeast(int64_t d, int64_t step, double inverse) {
  int64_t k = inverse > 0 ? static_cast<int64_t>(static_cast<double>(d) * inverse) : d / step;
  while (k * step < d) ++k;
  while (k > 0 && (k - 1) * step >= d) --k;
  return k;
}
inline int64_t LastAtMost(int64_t d, int64_t step, double inverse) {
  int64_t k = inverse > 0 ? static_cast<int64_t>(static_cast<double>(d) * inverse) : d / step;
  while (k > 0 && k * step > d) --k;
  while ((k + 1) * step <= d) ++k;
  return k;
}

// One axis of a quad's texture: where a span's positions along it start and how they step,
// in 16.16 fixed point kept inside the texture, and the texels on it that are not all clear.
struct TexelAxis {
  float perPixel;  // texels a pixel along a row
  float limit;     // the last position inside
  int64_t end;     // the same in fixed point
  int64_t step;    // perPixel in fixed point
  double inverse;  // 1 / |step|, or 0
  int64_t low, high;  // positions whose texel can be other than clear, unless `none`
  bool whole, none, highAtEnd;  // every texel may show; none does; the high one is the last
};

inline TexelAxis MakeTexelAxis(int size, float perPixel, int visibleBegin, int visibleEnd) {
  TexelAxis axis{};
  axis.perPixel = perPixel;
  axis.limit = static_cast<float>(size) - 1.0f / 65536.0f;
  axis.end = FixedIn(axis.limit, axis.limit);
  axis.step = static_cast<int64_t>(std::clamp(perPixel, -1e9f, 1e9f) * 65536.0f);
  axis.inverse = axis.step != 0 ? 1.0 / static_cast<double>(std::abs(axis.step)) : 0.0;
  const int lo = std::max(visibleBegin, 0), hi = std::min(visibleEnd, size) - 1;
  axis.none = lo > hi;
  axis.whole = lo == 0 && hi == size - 1;
  axis.highAtEnd = hi == size - 1;  // the clamp at the last texel: no upper bound
  axis.low = int64_t{lo} << 16;
  axis.high = (int64_t{hi} + 1) * 65536 - 1;
  return axis;
}

// A span's start and step along one axis: `p` is the position at its first pixel, `steps`
// pixels before its last. The plain step where it lands on the clamped end, else the step that
// does; the positions are linear along the span, so none leaves the texture.
struct AxisSpan {
  int64_t start, step;
  double inverse;
};
inline AxisSpan PlaceOnAxis(const TexelAxis& axis, float p, int64_t steps, float span) {
  AxisSpan placed{FixedIn(p, axis.limit), axis.step, axis.inverse};
  const int64_t end = placed.start + placed.step * steps;
  if (steps && (end < 0 || end > axis.end)) {
    placed.step = (FixedIn(p + axis.perPixel * span, axis.limit) - placed.start) / steps;
    placed.inverse = 0;
  }
  return placed;
}

// Narrows the steps [from, to] of a span to those whose texel on the axis can be other than
// clear; false when none is. The texel is monotonic along the span, so they are one stretch.
__attribute__((always_inline)) inline bool NarrowToVisible(const TexelAxis& axis, const AxisSpan& span, int64_t& from,
                                                           int64_t& to) {
  if (axis.whole) return true;
  if (axis.none) return false;
  const int64_t start = span.start, step = span.step;
  if (step == 0) return start >= axis.low && (axis.highAtEnd || start <= axis.high);
  if (step > 0) {
    if (start < axis.low) from = std::max(from, FirstAtLeast(axis.low - start, step, span.inverse));
    if (!axis.highAtEnd && start + step * to > axis.high) {
      if (start > axis.high) return false;
      to = std::min(to, LastAtMost(axis.high - start, step, span.inverse));
    }
  } else {
    if (!axis.highAtEnd && start > axis.high) {
      from = std::max(from, FirstAtLeast(start - axis.high, -step, span.inverse));
    }
    if (start + step * to < axis.low) {
      if (start < axis.low) return false;
      to = std::min(to, LastAtMost(start - axis.low, -step, span.inverse));
    }
  }
  return from <= to;
}

// What the spans of one quad share.
struct QuadTexture {
  const uint32_t* texels;
  int width, height;
  bool narrow;  // positions and texel numbers fit 32-bit lanes
  TexelAxis u, v;
  Vertex colour;
};

inline QuadTexture MakeQuadTexture(const ConstPixelBuffer& texture, float du, float dv, const Vertex& colour) {
  const TexelRect& seen = texture.visible;
  return {texture.pixels,
          texture.width,
          texture.height,
          texture.width < 32768 && texture.height < 32768 &&
              static_cast<int64_t>(texture.width) * texture.height <= INT32_MAX,
          MakeTexelAxis(texture.width, du, seen.left, seen.right),
          MakeTexelAxis(texture.height, dv, seen.top, seen.bottom),
          colour};
}

// One side of a polygon, from (x0, y0) along (dx, dy); its function is positive inside.
// Pixels exactly on a top or left side are covered.
struct EdgeSetup {
  float x0, y0, dx, dy;
  float inverseStep;
  bool topLeft;
};

// Sides grouped by kind, level ones, then those bounding a row on the left, then on the
// right, so that every row takes the same branches.
inline void SortEdges(const Vertex* const* v, int n, EdgeSetup* edges, int& levelEnd, int& leftEnd) {
  EdgeSetup sides[4];
  int kinds[4];
  for (int i = 0; i < n; ++i) {
    const Vertex& p0 = *v[i];
    const Vertex& p1 = *v[i + 1 < n ? i + 1 : 0];
    EdgeSetup& e = sides[i];
    e.x0 = p0.x, e.y0 = p0.y, e.dx = p1.x - p0.x, e.dy = p1.y - p0.y;
    e.inverseStep = e.dy != 0 ? -1.0f / e.dy : 0.0f;
    e.topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    kinds[i] = e.dy == 0 ? 0 : e.dy < 0 ? 1 : 2;
  }
  int count = 0;
  for (int kind = 0; kind < 3; ++kind) {
    for (int i = 0; i < n; ++i) {
      if (kinds[i] == kind) edges[count++] = sides[i];
    }
    if (kind == 0) levelEnd = count;
    if (kind == 1) leftEnd = count;
  }
}

// The covered span [first, last] of row y, where every edge's function is inside (first >
// last when none is): value(x) = value + (x - x0) * step, a line in x.
inline void RowSpan(const EdgeSetup* edges, int levelEnd, int leftEnd, int n, int x0, int x1, int y, int& first,
                    int& last) {
  const float py = static_cast<float>(y) + 0.5f, startX = static_cast<float>(x0) + 0.5f;
  const auto valueOf = [&](const EdgeSetup& e) { return e.dx * (py - e.y0) - e.dy * (startX - e.x0); };
  const auto inside = [](const EdgeSetup& e, float v) { return v > 0 || (v == 0 && e.topLeft); };
  // Where the value crosses zero, in pixels from x0, kept to the row; the loops after it
  // settle the exact pixel (the value is monotonic in x, so any start finds the same one).
  const auto crossing = [&](const EdgeSetup& e, float value) {
    return std::clamp(-value * e.inverseStep, 0.0f, static_cast<float>(x1 - x0));
  };
  first = x0, last = x1;
  for (int i = 0; i < levelEnd; ++i) {
    if (!inside(edges[i], valueOf(edges[i]))) first = last + 1;
  }
  for (int i = levelEnd; i < leftEnd && first <= last; ++i) {
    const EdgeSetup& e = edges[i];
    const float value = valueOf(e), step = -e.dy;
    int from = x0 + CeilInt(crossing(e, value));
    while (from > x0 && inside(e, value + static_cast<float>(from - 1 - x0) * step)) --from;
    while (from <= x1 && !inside(e, value + static_cast<float>(from - x0) * step)) ++from;
    first = std::max(first, from);
  }
  for (int i = leftEnd; i < n && first <= last; ++i) {
    const EdgeSetup& e = edges[i];
    const float value = valueOf(e), step = -e.dy;
    int to = x0 + FloorInt(crossing(e, value));
    while (to < x1 && inside(e, value + static_cast<float>(to + 1 - x0) * step)) ++to;
    while (to >= x0 && !inside(e, value + static_cast<float>(to - x0) * step)) --to;
    last = std::min(last, to);
  }
}

// How a span's texels are coloured: as they are, only fainter, or tinted as well.
enum class Tint { kNone, kAlpha, kColour };

#pragma GCC diagnostic ignored "-Wpsabi"

// The loops, four pixels at a time on any processor and eight where it has AVX2, chosen quad by
// quad.
namespace four {
#define RASTER_LANES 4
#include "platform/raster_lanes.inc"
#undef RASTER_LANES
}  // namespace four

// Every function of the eight-wide loops is built for AVX2, in this file alone, so that nothing
// built for AVX2 is shared with code that runs on any processor. Clang and GCC each take their
// own pragma for it.
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace eight {
#define RASTER_LANES 8
#include "platform/raster_lanes.inc"
#undef RASTER_LANES
}  // namespace eight
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif

// As the C library sees the processor, so that a run can hide AVX2 (see RasterLanes).
bool HasAvx2() { return CPU_FEATURE_ACTIVE(AVX2); }

// A quad in the loops of one width: whole if a parallelogram (one texture plane), else as two
// triangles. (Within rounding: the corners come out of a float transform.)
template <void (*kConvex)(const PixelBuffer&, const ConstPixelBuffer&, const Vertex* const*, int),
          void (*kAxisAligned)(const PixelBuffer&, const ConstPixelBuffer&, const Vertex*)>
void RasterQuadWith(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* q) {
  const bool axisAligned = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
  if (axisAligned) {
    kAxisAligned(target, texture, q);
    return;
  }
  const auto near = [](float p, float q, float tolerance) { return std::abs(p - q) <= tolerance; };
  const bool parallelogram = near(q[0].x + q[2].x, q[1].x + q[3].x, 1e-3f) &&
                             near(q[0].y + q[2].y, q[1].y + q[3].y, 1e-3f) &&
                             near(q[0].u + q[2].u, q[1].u + q[3].u, 1e-6f) &&
                             near(q[0].v + q[2].v, q[1].v + q[3].v, 1e-6f);
  if (parallelogram) {
    const Vertex* corners[4] = {&q[0], &q[1], &q[2], &q[3]};
    kConvex(target, texture, corners, 4);
  } else {
    const Vertex* first[3] = {&q[0], &q[1], &q[2]};
    const Vertex* second[3] = {&q[0], &q[2], &q[3]};
    kConvex(target, texture, first, 3);
    kConvex(target, texture, second, 3);
  }
}

}  // namespace

TexelRect VisibleTexels(const uint32_t* texels, int width, int height) {
  TexelRect box{width, height, 0, 0};
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = texels + static_cast<std::size_t>(y) * width;
    int x = 0;
    while (x < width && !(row[x] >> 24)) ++x;
    if (x == width) continue;
    int end = width;
    while (!(row[end - 1] >> 24)) --end;
    box.left = std::min(box.left, x), box.right = std::max(box.right, end);
    box.top = std::min(box.top, y), box.bottom = y + 1;
  }
  if (box.left >= box.right) return {0, 0, 0, 0};
  return box;
}

void TintTexels(const uint32_t* texels, uint32_t* out, std::size_t count, const Vertex& colour) {
  if (HasAvx2()) eight::TintTexels(texels, out, count, colour);
  else four::TintTexels(texels, out, count, colour);
}

void RasterTriangle(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex& a, const Vertex& b,
                    const Vertex& c) {
  const Vertex* corners[3] = {&a, &b, &c};
  if (HasAvx2()) eight::RasterConvex(target, texture, corners, 3);
  else four::RasterConvex(target, texture, corners, 3);
}

void RasterQuad(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* q) {
  if (HasAvx2()) RasterQuadWith<eight::RasterConvex, eight::RasterAxisAligned>(target, texture, q);
  else RasterQuadFourWide(target, texture, q);
}

int RasterLanes() { return HasAvx2() ? 8 : 4; }

void RasterQuadFourWide(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* q) {
  RasterQuadWith<four::RasterConvex, four::RasterAxisAligned>(target, texture, q);
}

}  // namespace platform
