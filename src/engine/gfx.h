#pragma once
#include <cstdint>
#include <vector>

#include "platform/graphics.h"

namespace platform {
class Window;
}

// A colour as 0xAARRGGBB.
using ColorARGB = uint32_t;
constexpr ColorARGB MakeColor(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
  return (a & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}
constexpr ColorARGB kOpaqueWhite = 0xFFFFFFFF;

// A rectangle of texture pixels: left and top inside, right and bottom just outside.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};

// An affine 2D transform for row vectors: (x, y, 1) times the matrix, so in A * B the
// transform A acts first. With y pointing down, a positive rotation turns clockwise.
struct Transform2D {
  float m11 = 1, m12 = 0;
  float m21 = 0, m22 = 1;
  float dx = 0, dy = 0;

  static Transform2D Identity() { return {}; }
  static Transform2D Translation(float x, float y) { return {1, 0, 0, 1, x, y}; }
  static Transform2D Scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
  static Transform2D RotationZ(float radians);
  void Apply(float x, float y, float& outX, float& outY) const {
    outX = x * m11 + y * m21 + dx;
    outY = x * m12 + y * m22 + dy;
  }
};
Transform2D operator*(const Transform2D& first, const Transform2D& then);

// The sprite object everything on screen is drawn through: textured quads placed by a
// transform, tinted by a colour that multiplies all four channels, alpha-blended, drawn in
// the order of the calls. Quads of one texture in a row go to the renderer together.
class SpriteBatch {
 public:
  explicit SpriteBatch(platform::Renderer* device) : m_device(device) {}
  ~SpriteBatch() { End(); }
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  // False when there is no device to draw on.
  bool Begin();
  // Draws whatever is still queued.
  void End();
  void GetTransform(Transform2D* out) const { *out = m_transform; }
  const Transform2D& GetTransform() const { return m_transform; }
  void SetTransform(const Transform2D& transform) { m_transform = transform; }
  // The source rectangle (the whole texture when null) is placed with its centre point at
  // the position, then the transform is applied. False outside Begin and End.
  bool Draw(platform::Texture* texture, const Rect* source, const Vec3* centre, const Vec3* position,
            ColorARGB colour);

 private:
  void Flush();

  platform::Renderer* m_device;
  bool m_begun = false;
  Transform2D m_transform;
  platform::Texture* m_batchTexture = nullptr;
  std::vector<platform::Vertex> m_vertices;  // four corners a quad
};

// Draws a rectangle of the texture (all of it when null) with its top-left corner at the
// rounded (x, y), scaled about its centre. Nothing happens without a sprite or a texture.
void DrawSprite(SpriteBatch* sprite, platform::Texture* texture, const Rect* source, ColorARGB colour, float x,
                float y, float scaleX, float scaleY);
// The same with a rotation about the rectangle's centre; the colour from the low 8 bits of each.
void DrawSpriteRotated(SpriteBatch* sprite, platform::Texture* texture, const Rect* source, uint32_t r,
                       uint32_t g, uint32_t b, uint32_t a, float x, float y, float scaleX, float scaleY,
                       float angleDegrees);

// The game's one drawing device: an 800 x 600 back buffer over the main window, windowed or
// full screen, with alpha blending on for the whole run.
class CGFX {
 public:
  CGFX() = default;
  ~CGFX();
  CGFX(const CGFX&) = delete;
  CGFX& operator=(const CGFX&) = delete;

  void Create(platform::Window* window, int16_t width, int16_t height, uint32_t bpp, bool fullscreen);
  void Clear(uint32_t r, uint32_t g, uint32_t b);
  // A picture that could not be shown (a lost device) is not fatal: it sets m_deviceLost and
  // the owner makes the device again.
  void Flip();
  void Release();
  bool IsWindowed() const { return m_windowed != 0; }

  platform::Window* m_hWnd = nullptr;
  platform::Renderer* m_device = nullptr;  // null while there is no device
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_bpp = 0;
  uint32_t m_adapter = 0;
  uint8_t m_windowed = 0;
  uint8_t m_deviceLost = 0;

 private:
  platform::Renderer m_renderer;
};
