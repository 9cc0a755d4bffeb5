#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/graphics.h"

namespace platform {

// A picture in memory: 0xAARRGGBB pixels, rows top to bottom, `width` pixels apart. Drawing
// touches only rows rowBegin up to (not including) rowEnd.
struct PixelBuffer {
  uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  int rowBegin = 0;
  int rowEnd = INT32_MAX;
};
struct ConstPixelBuffer {
  const uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
  // Every texel outside it is clear (alpha 0), so drawing skips the pixels they would cover;
  // the whole picture unless known.
  TexelRect visible = {};
  // Names the picture for as long as its texels stay as they are; 0 when it has no name.
  uint64_t id = 0;
};

// The smallest rectangle holding every texel that is not clear; empty (left == right) when
// all are.
TexelRect VisibleTexels(const uint32_t* texels, int width, int height);

// Draws one textured triangle into `target`: nearest texel, texture colour times the first
// vertex's colour, blended by its alpha over what is there. A pixel is covered when its centre
// lies inside, or on a top or left edge, so quads sharing an edge never cover a pixel twice.
void RasterTriangle(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex& a, const Vertex& b,
                    const Vertex& c);

// The texels as a quad of that colour shades them: each channel times the colour's, rounded.
// Drawing the result in opaque white gives the same pixels as drawing the texels in the colour.
void TintTexels(const uint32_t* texels, uint32_t* out, std::size_t count, const Vertex& colour);

// Draws a quad of four corners in turn; one whose sides run along the axes is filled row by row
// without the triangles' edge tests, covering the same pixels. Eight pixels at a time where the
// processor has AVX2, else four.
void RasterQuad(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* corners);
// The same four pixels at a time on any processor, drawing the same pixels.
void RasterQuadFourWide(const PixelBuffer& target, const ConstPixelBuffer& texture, const Vertex* corners);
// The pixels the loops take at a time on this processor: 8 where it has AVX2 (as the C library
// sees it, so GLIBC_TUNABLES=glibc.cpu.hwcaps=-AVX2 gives 4), else 4.
int RasterLanes();

}  // namespace platform
