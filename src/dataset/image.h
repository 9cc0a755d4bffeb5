#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dataset {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

Rgb Mix(Rgb a, Rgb b, float t);  // t = 0 gives a, 1 gives b
Rgb Shade(Rgb c, float f);       // f < 1 darker, f > 1 lighter

// A picture of RGBA pixels with the drawing primitives the generator needs. Shapes are
// filled with hard edges: the game treats exact magenta as transparent, so blended edges
// against the background would leave pink fringes.
class Image {
 public:
  Image() = default;
  Image(int width, int height, Rgb fill = kMagenta, uint8_t alpha = 255);

  int Width() const { return m_width; }
  int Height() const { return m_height; }
  Rgb Get(int x, int y) const;
  uint8_t Alpha(int x, int y) const;
  void Set(int x, int y, Rgb c, uint8_t alpha = 255);

  void FillRect(int x0, int y0, int x1, int y1, Rgb c);  // x1, y1 exclusive
  void OutlineRect(int x0, int y0, int x1, int y1, int thickness, Rgb c);
  void FillEllipse(float cx, float cy, float rx, float ry, Rgb c);
  void FillCircle(float cx, float cy, float r, Rgb c) { FillEllipse(cx, cy, r, r, c); }
  void Ring(float cx, float cy, float r, float thickness, Rgb c);
  // A line with round ends, `width` pixels thick.
  void Capsule(float x0, float y0, float x1, float y1, float width, Rgb c);
  void FillPolygon(const std::vector<std::pair<float, float>>& points, Rgb c);
  // Copies `src` with its top-left at (x, y), skipping pixels equal to `transparent`.
  void Blit(const Image& src, int x, int y, Rgb transparent = kMagenta);
  // Pixels equal to `from` become `to`.
  void Replace(Rgb from, Rgb to);
  // Draws a 1-pixel dark outline around every shape drawn on the key colour.
  void OutlineShapes(Rgb key, Rgb outline);

  const std::vector<uint8_t>& Rgba() const { return m_rgba; }

 private:
  int m_width = 0, m_height = 0;
  std::vector<uint8_t> m_rgba;
};

// 24-bit bottom-up Windows bitmap, rows padded to 4 bytes.
std::vector<uint8_t> EncodeBmp24(const Image& image);
// PNG through libpng: RGB, or RGBA when `withAlpha`.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha);

// Puts the bytes at the path whole or not at all (platform::WriteWholeFile), creating its folders:
// a pipe or device there is refused, never waited on. Throws std::runtime_error saying why.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
void WriteTextFile(const std::string& path, const std::string& text);

// The generator's own deterministic noise (never the game's random generator).
class Noise {
 public:
  explicit Noise(uint32_t seed) : m_state(seed) {}
  uint32_t Next() {
    m_state = m_state * 1664525u + 1013904223u;
    return m_state >> 8;
  }
  float Unit() { return static_cast<float>(Next() & 0xFFFF) / 65535.0f; }  // 0..1
  int Range(int lo, int hi) { return lo + static_cast<int>(Next() % static_cast<uint32_t>(hi - lo + 1)); }

 private:
  uint32_t m_state;
};

}  // namespace dataset
