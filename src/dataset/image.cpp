/*
 * Holds RGBA pictures as a flat byte vector, four bytes per pixel in row order, and draws
 * hard-edged shapes by testing each pixel centre (x + 0.5, y + 0.5) against the shape. Every
 * drawing routine writes through Set, which drops pixels outside the picture, so shapes may
 * overhang the edges. Finished pictures are turned into bytes by EncodeBmp24 or EncodePng and
 * stored with WriteFile, which creates the parent folders first. Mix and Shade derive colours, and
 * each result channel is rounded and clamped through Clamp8.
 */
#include "dataset/image.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

#include "platform/file_write.h"

namespace dataset {

namespace {
// Rounds to the nearest byte: the value is clamped to 0..255, 0.5 is added and the cast truncates.
// The outer min keeps 255.5 from passing 255. Example: 127.6 becomes 128.1 and is stored as 128.
uint8_t Clamp8(float v) { return static_cast<uint8_t>(std::min(255.0f, std::clamp(v, 0.0f, 255.0f) + 0.5f)); }
}  // namespace

// Interpolates each channel on its own. A t outside 0..1 extrapolates, and Clamp8 then pins the
// channel. Example: Mix(black, white, 0.5) gives 127.5, which rounds to 128.
Rgb Mix(Rgb a, Rgb b, float t) {
  return {Clamp8(a.r + (b.r - a.r) * t), Clamp8(a.g + (b.g - a.g) * t), Clamp8(a.b + (b.b - a.b) * t)};
}

// A factor up to 1 scales toward black. Above 1, the excess becomes a mix toward white. Example: a
// channel of 100 at 1.3 becomes 100 + 155 * 0.3 = 146.5, which rounds to 147.
Rgb Shade(Rgb c, float f) {
  if (f <= 1.0f) return {Clamp8(c.r * f), Clamp8(c.g * f), Clamp8(c.b * f)};
  return Mix(c, kWhite, f - 1.0f);
}

// The default fill is magenta, the colour Blit skips, so a fresh picture acts as an empty
// transparent canvas.
Image::Image(int width, int height, Rgb fill, uint8_t alpha)
    : m_width(width), m_height(height), m_rgba(static_cast<size_t>(width) * height * 4) {
  for (size_t i = 0; i < m_rgba.size(); i += 4) {
    m_rgba[i] = fill.r;
    m_rgba[i + 1] = fill.g;
    m_rgba[i + 2] = fill.b;
    m_rgba[i + 3] = alpha;
  }
}

// Coordinates outside the picture read as magenta, the transparent key.
Rgb Image::Get(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return kMagenta;
  const uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
  return {p[0], p[1], p[2]};
}

uint8_t Image::Alpha(int x, int y) const {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return 0;
  return m_rgba[(static_cast<size_t>(y) * m_width + x) * 4 + 3];
}

// Writes outside the picture are silently ignored; every shape routine relies on this for
// clipping.
void Image::Set(int x, int y, Rgb c, uint8_t alpha) {
  if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
  uint8_t* p = &m_rgba[(static_cast<size_t>(y) * m_width + x) * 4];
  p[0] = c.r;
  p[1] = c.g;
  p[2] = c.b;
  p[3] = alpha;
}

// Half-open rectangle, clipped to the picture before looping; an empty or inverted rectangle draws
// nothing.
void Image::FillRect(int x0, int y0, int x1, int y1, Rgb c) {
  for (int y = std::max(0, y0); y < std::min(m_height, y1); ++y)
    for (int x = std::max(0, x0); x < std::min(m_width, x1); ++x) Set(x, y, c);
}

// Four bands of thickness t lying inside the rectangle; the corners are painted twice.
void Image::OutlineRect(int x0, int y0, int x1, int y1, int t, Rgb c) {
  FillRect(x0, y0, x1, y0 + t, c);
  FillRect(x0, y1 - t, x1, y1, c);
  FillRect(x0, y0, x0 + t, y1, c);
  FillRect(x1 - t, y0, x1, y1, c);
}

// The bounding box is rounded outward, and only pixels whose centres fall inside the ellipse are
// set.
void Image::FillEllipse(float cx, float cy, float rx, float ry, Rgb c) {
  if (rx <= 0 || ry <= 0) return;
  int y0 = static_cast<int>(std::floor(cy - ry)), y1 = static_cast<int>(std::ceil(cy + ry));
  int x0 = static_cast<int>(std::floor(cx - rx)), x1 = static_cast<int>(std::ceil(cx + rx));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float dx = (x + 0.5f - cx) / rx, dy = (y + 0.5f - cy) / ry;
      if (dx * dx + dy * dy <= 1.0f) Set(x, y, c);
    }
}

// Sets pixels whose centre distance lies between r - t and r. Example: with r = 10 and t = 2, that
// is 8 to 10.
void Image::Ring(float cx, float cy, float r, float t, Rgb c) {
  int y0 = static_cast<int>(std::floor(cy - r)), y1 = static_cast<int>(std::ceil(cy + r));
  int x0 = static_cast<int>(std::floor(cx - r)), x1 = static_cast<int>(std::ceil(cx + r));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      if (d <= r && d >= r - t) Set(x, y, c);
    }
}

// Projects each pixel centre onto the segment, with the parameter clamped to 0..1, and fills it
// when the nearest point is within half the width. A zero-length segment gives a disc.
void Image::Capsule(float ax, float ay, float bx, float by, float width, Rgb c) {
  float r = width * 0.5f;
  int x0 = static_cast<int>(std::floor(std::min(ax, bx) - r)), x1 = static_cast<int>(std::ceil(std::max(ax, bx) + r));
  int y0 = static_cast<int>(std::floor(std::min(ay, by) - r)), y1 = static_cast<int>(std::ceil(std::max(ay, by) + r));
  float dx = bx - ax, dy = by - ay, len2 = dx * dx + dy * dy;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      float px = x + 0.5f - ax, py = y + 0.5f - ay;
      float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
      float qx = px - t * dx, qy = py - t * dy;
      if (qx * qx + qy * qy <= r * r) Set(x, y, c);
    }
}

// Scanline fill using even-odd pairing. An edge counts at row centre sy only when one end is at or
// below sy and the other is above it. A shared vertex is therefore counted once, and horizontal
// edges never.
void Image::FillPolygon(const std::vector<std::pair<float, float>>& pts, Rgb c) {
  if (pts.size() < 3) return;
  float miny = pts[0].second, maxy = pts[0].second;
  for (auto& p : pts) miny = std::min(miny, p.second), maxy = std::max(maxy, p.second);
  for (int y = static_cast<int>(std::floor(miny)); y <= static_cast<int>(std::ceil(maxy)); ++y) {
    float sy = y + 0.5f;
    std::vector<float> xs;
    for (size_t i = 0; i < pts.size(); ++i) {
      auto a = pts[i], b = pts[(i + 1) % pts.size()];
      if ((a.second <= sy && b.second > sy) || (b.second <= sy && a.second > sy))
        xs.push_back(a.first + (sy - a.second) / (b.second - a.second) * (b.first - a.first));
    }
    std::sort(xs.begin(), xs.end());
    // Fills pixels whose centres lie between each pair of crossings. Example: crossings at 2.0 and
    // 6.0 fill x = ceil(1.5) = 2 through floor(5.5) = 5.
    for (size_t i = 0; i + 1 < xs.size(); i += 2)
      for (int x = static_cast<int>(std::ceil(xs[i] - 0.5f)); x <= static_cast<int>(std::floor(xs[i + 1] - 0.5f)); ++x)
        Set(x, y, c);
  }
}

// Only the colour is compared with the key; a copied pixel keeps its source alpha.
void Image::Blit(const Image& src, int ox, int oy, Rgb transparent) {
  for (int y = 0; y < src.Height(); ++y)
    for (int x = 0; x < src.Width(); ++x) {
      Rgb c = src.Get(x, y);
      if (!(c == transparent)) Set(ox + x, oy + y, c, src.Alpha(x, y));
    }
}

// Keeps each replaced pixel's alpha.
void Image::Replace(Rgb from, Rgb to) {
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x)
      if (Get(x, y) == from) Set(x, y, to, Alpha(x, y));
}

// Reads from a copy so that outline pixels painted in this pass never make further key pixels look
// like edges. Otherwise the outline would spread. Only the key-coloured pixels touching a non-key
// 4-neighbour change, and the picture border does not count as a neighbour.
void Image::OutlineShapes(Rgb key, Rgb outline) {
  Image copy = *this;
  for (int y = 0; y < m_height; ++y)
    for (int x = 0; x < m_width; ++x) {
      if (!(copy.Get(x, y) == key)) continue;
      bool edge = false;
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
        int nx = x + dx, ny = y + dy;
        if (nx >= 0 && ny >= 0 && nx < m_width && ny < m_height && !(copy.Get(nx, ny) == key)) edge = true;
      }
      if (edge) Set(x, y, outline);
    }
}

// The 14-byte file header plus the 40-byte info header make 54 bytes. Each row is padded to a
// multiple of 4 bytes: width 10 gives 30 bytes, rounded to 32. A positive height means rows are
// stored bottom-up, and alpha is dropped.
std::vector<uint8_t> EncodeBmp24(const Image& image) {
  const int w = image.Width(), h = image.Height();
  const uint32_t stride = (static_cast<uint32_t>(w) * 3 + 3) & ~3u;
  const uint32_t dataSize = stride * static_cast<uint32_t>(h);
  std::vector<uint8_t> out;
  out.reserve(54 + dataSize);
  // All header fields are written little-endian.
  auto u16 = [&](uint32_t v) { out.push_back(v & 0xFF); out.push_back((v >> 8) & 0xFF); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF); u16(v >> 16); };
  out.push_back('B');
  out.push_back('M');
  u32(54 + dataSize);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(24);
  u32(0);
  u32(dataSize);
  // The next two fields are the horizontal and vertical resolution in pixels per metre. They are
  // followed by zero palette and important-colour counts.
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int y = h - 1; y >= 0; --y) {
    size_t rowStart = out.size();
    for (int x = 0; x < w; ++x) {
      Rgb c = image.Get(x, y);
      // Pixels are stored in blue, green, red order.
      out.push_back(c.b);
      out.push_back(c.g);
      out.push_back(c.r);
    }
    while (out.size() - rowStart < stride) out.push_back(0);
  }
  return out;
}

// libpng reports errors by jumping back to the setjmp below, which frees both structs and throws.
// The writer callback appends each chunk to `out`.
std::vector<uint8_t> EncodePng(const Image& image, bool withAlpha) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) throw std::runtime_error("libpng: cannot create a writer");
  png_infop info = png_create_info_struct(png);
  std::vector<uint8_t> out;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: encoding failed");
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
        v->insert(v->end(), data, data + n);
      },
      nullptr);
  const int channels = withAlpha ? 4 : 3;
  png_set_IHDR(png, info, image.Width(), image.Height(), 8, withAlpha ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_compression_level(png, 6);
  png_write_info(png, info);
  std::vector<uint8_t> row(static_cast<size_t>(image.Width()) * channels);
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const uint8_t* p = &image.Rgba()[(static_cast<size_t>(y) * image.Width() + x) * 4];
      // Copies the first 3 or 4 bytes of each RGBA pixel, so alpha is dropped unless withAlpha is
      // set.
      for (int c = 0; c < channels; ++c) row[static_cast<size_t>(x) * channels + c] = p[c];
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
  if (error) throw std::runtime_error("cannot make the folder of " + path + ": " + error.message());
  std::string reason;
  if (platform::WriteWholeFile(path, bytes, &reason) != platform::WriteResult::Ok)
    throw std::runtime_error("cannot write " + path + ": " + reason);
}

void WriteTextFile(const std::string& path, const std::string& text) {
  // The string's bytes are written unchanged; no line-ending conversion is done.
  WriteFile(path, std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace dataset
