#include "platform/raster.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform {

namespace {

// Four or eight pixels at once, each worked on as two 16-bit halves: red and blue, or alpha and
// green. The eight-wide loops run where the processor has AVX2, picked span by span.
using Pixels4 = uint32_t __attribute__((vector_size(16)));
using Halves8 = uint16_t __attribute__((vector_size(16)));
using Pixels8 = uint32_t __attribute__((vector_size(32)));
using Halves16 = uint16_t __attribute__((vector_size(32)));
template <typename V>
struct HalvesOf;
template <>
struct HalvesOf<Pixels4> {
  using type = Halves8;
};
template <>
struct HalvesOf<Pixels8> {
  using type = Halves16;
};
template <typename V>
constexpr int kLanes = sizeof(V) / sizeof(uint32_t);

// Everything a span loop calls is inlined into it, so the wide loop is built for AVX2 throughout
// and no wide vector is ever passed in a call.
#define RASTER_INLINE __attribute__((always_inline)) inline
#pragma GCC diagnostic ignored "-Wpsabi"

// The product of each half of `x` and `y`; products of bytes fit a half.
template <typename V>
RASTER_INLINE V MulHalves(V x, V y) {
  using H = typename HalvesOf<V>::type;
  return reinterpret_cast<V>(reinterpret_cast<H>(x) * reinterpret_cast<H>(y));
}

// t / 255, rounded, in each half.
template <typename V>
RASTER_INLINE V Div255Halves(V t) {
  t += 0x800080u;
  return ((t + ((t >> 8) & 0xFF00FFu)) >> 8) & 0xFF00FFu;
}

// Source over destination with the source alpha `sa2` in both halves. The destination keeps
// alpha sa + da (1 - sa).
template <typename V>
RASTER_INLINE V Blend(V src, V sa2, V dst) {
  const V inv2 = 0xFF00FFu - sa2;
  const V rb = Div255Halves(MulHalves(src & 0xFF00FFu, sa2) + MulHalves(dst & 0xFF00FFu, inv2));
  const V ag = Div255Halves(MulHalves(0xFF0000u | ((src >> 8) & 0xFFu), sa2) + MulHalves((dst >> 8) & 0xFF00FFu, inv2));
  return ag << 8 | rb;
}

template <typename V>
RASTER_INLINE uint32_t AndOfLanes(V v) {
  uint32_t all = v[0];
  for (int k = 1; k < kLanes<V>; ++k) all &= v[k];
  return all;
}
template <typename V>
RASTER_INLINE uint32_t OrOfLanes(V v) {
  uint32_t any = v[0];
  for (int k = 1; k < kLanes<V>; ++k) any |= v[k];
  return any;
}

inline int FloorInt(float f) {
  const int i = static_cast<int>(f);
  return i - (static_cast<float>(i) > f);
}
inline int CeilInt(float f) {
  const int i = static_cast<int>(f);
  return i + (static_cast<float>(i) < f);
}

// One side of a polygon, from (x0, y0) along (dx, dy); its function is positive inside.
// Pixels exactly on a top or left side are covered.
struct EdgeSetup {
  float x0, y0, dx, dy;
  float inverseStep;
  bool topLeft;
};

// How a span's texels are coloured: as they are, only fainter, or tinted as well.
enum class Tint { kNone, kAlpha, kColour };

// Texels times the vertex colour, blended over `dst`. Blend keeps the destination at alpha 0
// and replaces it at 255, so neither needs a test.
template <Tint kTint, typename V>
RASTER_INLINE V Shade(V s, V dst, const Vertex& colourOf) {
  if constexpr (kTint == Tint::kNone) {
    const V sa = s >> 24;
    return Blend(s, sa | sa << 16, dst);
  } else {
    // Alpha and green, then red and blue, each times the vertex's.
    const V vertexAG = V{} + (uint32_t{colourOf.a} << 16 | colourOf.g);
    const V ag = Div255Halves(MulHalves((s >> 8) & 0xFF00FFu, vertexAG));
    const V sa2 = ag >> 16 | (ag & 0xFF0000u);
    if constexpr (kTint == Tint::kAlpha) return Blend(s, sa2, dst);
    const V vertexRB = V{} + (uint32_t{colourOf.r} << 16 | colourOf.b);
    const V rb = Div255Halves(MulHalves(s & 0xFF00FFu, vertexRB));
    return Blend((ag & 0xFFu) << 8 | rb, sa2, dst);
  }
}

// The `count` pixels of a span from `texel()`, which gives the texels in turn, a vector's
// width at a time; the row holds `room` pixels from `out`.
template <Tint kTint, typename V, typename TexelFn>
RASTER_INLINE void FillTexels(uint32_t* out, int count, int room, TexelFn texel, const Vertex& colourOf) {
  constexpr int kN = kLanes<V>;
  int i = 0;
  for (; i + kN <= count; i += kN) {
    V s;
    for (int k = 0; k < kN; ++k) s[k] = texel();
    if (kTint == Tint::kNone && AndOfLanes(s) >> 24 == 255) {
      std::memcpy(out + i, &s, sizeof s);  // opaque texels, as most of a sprite is
      continue;
    }
    V dst;
    std::memcpy(&dst, out + i, sizeof dst);
    if constexpr (kTint == Tint::kNone) {
      // Only clear and opaque texels, as round a sprite's outline: each pixel kept or replaced,
      // as blending would leave it.
      const V sa = s >> 24;
      const V inBetween = ((sa + 1) & 0xFEu) != 0;
      if (!OrOfLanes(inBetween)) {
        const V keep = sa == 0;
        dst = (dst & keep) | (s & ~keep);
        std::memcpy(out + i, &dst, sizeof dst);
        continue;
      }
    }
    dst = Shade<kTint>(s, dst, colourOf);
    std::memcpy(out + i, &dst, sizeof dst);
  }
  if (i == count) return;
  // The last few, with clear texels after them, which leave the pixels as they are; a whole
  // vector of pixels is read and written back where the row has room.
  // (Lanes are gathered in memory: a vector written a lane at a time at a varying place is
  // stored and reloaded on every lane.)
  uint32_t lanes[kN] = {};
  for (int k = 0; i + k < count; ++k) lanes[k] = texel();
  V s, dst;
  std::memcpy(&s, lanes, sizeof s);
  if (i + kN <= room) {
    std::memcpy(&dst, out + i, sizeof dst);
    dst = Shade<kTint>(s, dst, colourOf);
    std::memcpy(out + i, &dst, sizeof dst);
    return;
  }
  std::fill(lanes, lanes + kN, 0u);
  std::memcpy(lanes, out + i, sizeof(uint32_t) * static_cast<std::size_t>(count - i));
  std::memcpy(&dst, lanes, sizeof dst);
  dst = Shade<kTint>(s, dst, colourOf);
  std::memcpy(lanes, &dst, sizeof dst);
  std::memcpy(out + i, lanes, sizeof(uint32_t) * static_cast<std::size_t>(count - i));
}

template <typename V, typename TexelFn>
RASTER_INLINE void FillTexels(uint32_t* out, int count, int room, TexelFn texel, const Vertex& colourOf) {
  if (colourOf.r == 255 && colourOf.g == 255 && colourOf.b == 255) {
    if (colourOf.a == 255) FillTexels<Tint::kNone, V>(out, count, room, texel, colourOf);
    else FillTexels<Tint::kAlpha, V>(out, count, room, texel, colourOf);
  } else {
    FillTexels<Tint::kColour, V>(out, count, room, texel, colourOf);
  }
}

// Fills pixels first to last of a row: u and v are the texel position at the first pixel's
// centre, stepping by du and dv a pixel. Texture colour times the vertex colour, blended.
template <typename V>
RASTER_INLINE void FillSpanOf(uint32_t* out, int first, int last, float u, float v, float du, float dv,
                              const ConstPixelBuffer& texture, const Vertex& colourOf, int width) {
  // Texel positions in 16.16 fixed point, kept inside the texture at both ends of the span
  // (the position is linear along it), so no lookup can leave the texture.
  const float uLimit = static_cast<float>(texture.width) - 1.0f / 65536.0f;
  const float vLimit = static_cast<float>(texture.height) - 1.0f / 65536.0f;
  const auto fixedIn = [](float f, float limit) { return static_cast<int64_t>(std::clamp(f, 0.0f, limit) * 65536.0f); };
  const float span = static_cast<float>(last - first);
  const int64_t fu = fixedIn(u, uLimit), fv = fixedIn(v, vLimit);
  const int64_t fuEnd = fixedIn(u + du * span, uLimit), fvEnd = fixedIn(v + dv * span, vLimit);
  const int64_t steps = last - first;
  // The plain step where it lands on the clamped end, else the step that does.
  int64_t stepU = static_cast<int64_t>(std::clamp(du, -1e9f, 1e9f) * 65536.0f);
  int64_t stepV = static_cast<int64_t>(std::clamp(dv, -1e9f, 1e9f) * 65536.0f);
  if (steps && (fu + stepU * steps < 0 || fu + stepU * steps > fixedIn(uLimit, uLimit))) stepU = (fuEnd - fu) / steps;
  if (steps && (fv + stepV * steps < 0 || fv + stepV * steps > fixedIn(vLimit, vLimit))) stepV = (fvEnd - fv) / steps;
  const int count = last - first + 1, room = width - first;
  out += first;
  const uint32_t* texels = texture.pixels;
  const std::size_t pitch = static_cast<std::size_t>(texture.width);
  const int texMaxX = texture.width - 1, texMaxY = texture.height - 1;
  int64_t u16 = fu, v16 = fv;
  if (stepV == 0) {
    // Along one row of the texture, as unturned sprites are.
    const uint32_t* row = texels + static_cast<std::size_t>(std::min(static_cast<int>(fv >> 16), texMaxY)) * pitch;
    if (stepU == 65536) {
      // One texel a pixel, as tiles and unscaled sprites are: the end stays inside (see above).
      const uint32_t* next = row + (fu >> 16);
      FillTexels<V>(out, count, room, [&] { return *next++; }, colourOf);
      return;
    }
    FillTexels<V>(out, count, room, [&] {
      const uint32_t s = row[std::min(static_cast<int>(u16 >> 16), texMaxX)];
      u16 += stepU;
      return s;
    }, colourOf);
    return;
  }
  FillTexels<V>(out, count, room, [&] {
    const int tx = std::min(static_cast<int>(u16 >> 16), texMaxX);
    const int ty = std::min(static_cast<int>(v16 >> 16), texMaxY);
    u16 += stepU, v16 += stepV;
    return texels[static_cast<std::size_t>(ty) * pitch + tx];
  }, colourOf);
}

void FillSpan4(uint32_t* out, int first, int last, float u, float v, float du, float dv,
               const ConstPixelBuffer& texture, const Vertex& colourOf, int width) {
  FillSpanOf<Pixels4>(out, first, last, u, v, du, dv, texture, colourOf, width);
}

__attribute__((target("avx2"))) void FillSpan8(uint32_t* out, int first, int last, float u, float v, float du,
                                               float dv, const ConstPixelBuffer& texture, const Vertex& colourOf,
                                               int width) {
  FillSpanOf<Pixels8>(out, first, last, u, v, du, dv, texture, colourOf, width);
}

void FillSpan(uint32_t* out, int first, int last, float u, float v, float du, float dv, const ConstPixelBuffer& texture,
              const Vertex& colourOf, int width) {
  if (__builtin_cpu_supports("avx2")) FillSpan8(out, first, last, u, v, du, dv, texture, colourOf, width);
  else FillSpan4(out, first, last, u, v, du, dv, texture, colourOf, width);
}

}  // namespace

namespace {

// A convex polygon of three or four corners whose texture position is one plane over the
// screen (a triangle, or a parallelogram such as every turned or mirrored sprite quad).
void RasterConvex(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* const* corner, int n) {
  const Vertex& a = *corner[0];
  if (!texture.pixels || texture.width <= 0 || texture.height <= 0 || a.a == 0) return;
  const Vertex* b = corner[1];
  const Vertex* c = corner[2];
  float area = (b->x - a.x) * (c->y - a.y) - (b->y - a.y) * (c->x - a.x);
  if (!(std::abs(area) > 1e-12f) || !std::isfinite(area)) return;
  // Corners in the turning sense that makes every inside edge function positive.
  const Vertex* v[4] = {corner[0], corner[1], corner[2], n == 4 ? corner[3] : nullptr};
  if (area < 0) {
    std::reverse(v + 1, v + n);
    std::swap(b, c);
    area = -area;
  }
  float minX = a.x, maxX = a.x, minY = a.y, maxY = a.y;
  for (int i = 1; i < n; ++i) {
    minX = std::min(minX, v[i]->x), maxX = std::max(maxX, v[i]->x);
    minY = std::min(minY, v[i]->y), maxY = std::max(maxY, v[i]->y);
  }
  // Pixels whose centres can lie inside, clipped to the target.
  const int x0 = std::max(0, CeilInt(std::max(minX - 0.5f, -1.0f)));
  const int x1 = std::min(target.width - 1, FloorInt(std::min(maxX - 0.5f, 1e6f)));
  const int y0 = std::max(std::max(0, target.rowBegin), CeilInt(std::max(minY - 0.5f, -1.0f)));
  const int y1 = std::min(std::min(target.height, target.rowEnd) - 1, FloorInt(std::min(maxY - 0.5f, 1e6f)));
  if (x0 > x1 || y0 > y1) return;

  // Texture position as a plane over the screen, in texels, from the first three corners.
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  const float ua = a.u * tw, ub = b->u * tw, uc = c->u * tw;
  const float va = a.v * th, vb = b->v * th, vc = c->v * th;
  const float dudx = ((ub - ua) * (c->y - a.y) - (uc - ua) * (b->y - a.y)) / area;
  const float dudy = ((uc - ua) * (b->x - a.x) - (ub - ua) * (c->x - a.x)) / area;
  const float dvdx = ((vb - va) * (c->y - a.y) - (vc - va) * (b->y - a.y)) / area;
  const float dvdy = ((vc - va) * (b->x - a.x) - (vb - va) * (c->x - a.x)) / area;

  // Sides grouped by kind, level ones, then those bounding a row on the left, then on the
  // right, so that every row takes the same branches.
  EdgeSetup edges[4];
  int levelEnd = 0, leftEnd = 0;
  for (int kind = 0, count = 0; kind < 3; ++kind) {
    for (int i = 0; i < n; ++i) {
      const Vertex& p0 = *v[i];
      const Vertex& p1 = *v[(i + 1) % n];
      const float dy = p1.y - p0.y;
      if ((dy == 0 ? 0 : dy < 0 ? 1 : 2) != kind) continue;
      EdgeSetup& e = edges[count++];
      e.x0 = p0.x, e.y0 = p0.y, e.dx = p1.x - p0.x, e.dy = dy;
      e.inverseStep = e.dy != 0 ? -1.0f / e.dy : 0.0f;
      e.topLeft = e.dy < 0 || (e.dy == 0 && e.dx > 0);
    }
    if (kind == 0) levelEnd = count;
    if (kind == 1) leftEnd = count;
  }
  const float startX = static_cast<float>(x0) + 0.5f;
  for (int y = y0; y <= y1; ++y) {
    const float py = static_cast<float>(y) + 0.5f;
    // The covered span of this row is where every edge's function is inside: value(x) =
    // value + (x - x0) * step, a line in x.
    const auto valueOf = [&](const EdgeSetup& e) { return e.dx * (py - e.y0) - e.dy * (startX - e.x0); };
    const auto inside = [](const EdgeSetup& e, float v) { return v > 0 || (v == 0 && e.topLeft); };
    // Where the value crosses zero, in pixels from x0, kept to the row; the loops after it
    // settle the exact pixel (the value is monotonic in x, so any start finds the same one).
    const auto crossing = [&](const EdgeSetup& e, float value) {
      return std::clamp(-value * e.inverseStep, 0.0f, static_cast<float>(x1 - x0));
    };
    int first = x0, last = x1;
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
    if (first > last) continue;
    const float fx = static_cast<float>(first) + 0.5f;
    FillSpan(target.pixels + static_cast<std::size_t>(y) * target.width, first, last,
             ua + dudx * (fx - a.x) + dudy * (py - a.y), va + dvdx * (fx - a.x) + dvdy * (py - a.y), dudx, dvdx,
             texture, a, target.width);
  }
}

}  // namespace

void TintTexels(const uint32_t* texels, uint32_t* out, std::size_t count, const Vertex& colour) {
  // The rounding of Div255Halves, a channel at a time.
  const auto times = [](uint32_t channel, uint32_t by) {
    const uint32_t t = channel * by + 128;
    return (t + (t >> 8)) >> 8;
  };
  for (std::size_t i = 0; i < count; ++i) {
    const uint32_t t = texels[i];
    out[i] = times(t >> 24, colour.a) << 24 | times(t >> 16 & 0xFF, colour.r) << 16 |
             times(t >> 8 & 0xFF, colour.g) << 8 | times(t & 0xFF, colour.b);
  }
}

void RasterTriangle(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex& a, const Vertex& b,
                    const Vertex& c) {
  const Vertex* corners[3] = {&a, &b, &c};
  RasterConvex(target, texture, corners, 3);
}

void RasterQuad(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* q) {
  const bool axisAligned = q[0].y == q[1].y && q[2].y == q[3].y && q[0].x == q[3].x && q[1].x == q[2].x;
  if (!axisAligned) {
    // A parallelogram has one texture plane and is drawn whole; any other quad as two triangles.
    // (Within rounding: the corners come out of a float transform.)
    const auto near = [](float p, float q, float tolerance) { return std::abs(p - q) <= tolerance; };
    const bool parallelogram = near(q[0].x + q[2].x, q[1].x + q[3].x, 1e-3f) &&
                               near(q[0].y + q[2].y, q[1].y + q[3].y, 1e-3f) &&
                               near(q[0].u + q[2].u, q[1].u + q[3].u, 1e-6f) &&
                               near(q[0].v + q[2].v, q[1].v + q[3].v, 1e-6f);
    if (parallelogram) {
      const Vertex* corners[4] = {&q[0], &q[1], &q[2], &q[3]};
      RasterConvex(target, texture, corners, 4);
    } else {
      RasterTriangle(target, texture, q[0], q[1], q[2]);
      RasterTriangle(target, texture, q[0], q[2], q[3]);
    }
    return;
  }
  if (!texture.pixels || texture.width <= 0 || texture.height <= 0 || q[0].a == 0) return;
  const float left = std::min(q[0].x, q[1].x), right = std::max(q[0].x, q[1].x);
  const float top = std::min(q[0].y, q[3].y), bottom = std::max(q[0].y, q[3].y);
  if (!(right - left > 0) || !(bottom - top > 0) || !std::isfinite(right - left) || !std::isfinite(bottom - top)) return;
  // Pixel centres on the left and top edges are covered, on the right and bottom ones not,
  // as the two triangles of the quad would cover them.
  const int x0 = std::max(0, CeilInt(std::max(left - 0.5f, -1.0f)));
  const int x1 = std::min(target.width - 1, CeilInt(std::min(right - 0.5f, 1e6f)) - 1);
  const int y0 = std::max(std::max(0, target.rowBegin), CeilInt(std::max(top - 0.5f, -1.0f)));
  const int y1 = std::min(std::min(target.height, target.rowEnd) - 1, CeilInt(std::min(bottom - 0.5f, 1e6f)) - 1);
  if (x0 > x1 || y0 > y1) return;
  const float tw = static_cast<float>(texture.width), th = static_cast<float>(texture.height);
  const float du = (q[1].u - q[0].u) * tw / (q[1].x - q[0].x);
  const float dv = (q[3].v - q[0].v) * th / (q[3].y - q[0].y);
  const float u = q[0].u * tw + (static_cast<float>(x0) + 0.5f - q[0].x) * du;
  for (int y = y0; y <= y1; ++y) {
    const float v = q[0].v * th + (static_cast<float>(y) + 0.5f - q[0].y) * dv;
    FillSpan(target.pixels + static_cast<std::size_t>(y) * target.width, x0, x1, u, v, du, 0, texture, q[0],
             target.width);
  }
}

}  // namespace platform
