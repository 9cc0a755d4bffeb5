/*
 * Provides 2D transforms, a sprite batch that queues textured quads, the wrappers that place one
 * sprite per call, and CGFX, which owns the renderer. Between Begin and End, Draw turns each quad
 * into four transformed vertices and queues them; a change of texture or End sends the queue to
 * the renderer in one call. DrawSprite and DrawSpriteRotated set the batch's transform before
 * drawing, and it stays set for later Draw calls.
 */
#include "engine/gfx.h"

#include <cmath>
#include <cstdlib>

#include "shell/error_message.h"

Transform2D Transform2D::RotationZ(float radians) {
  const float c = std::cos(radians);
  const float s = std::sin(radians);
  // A quarter turn takes (1, 0) to (0, 1), which with y pointing down turns clockwise.
  return {c, s, -s, c, 0, 0};
}

Transform2D operator*(const Transform2D& a, const Transform2D& b) {
  Transform2D r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  // The translation of b is added after a's whole transform, which is why a acts first.
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

bool SpriteBatch::Begin() {
  if (!m_device || !m_device->IsCreated()) return false;
  m_begun = true;
  return true;
}

void SpriteBatch::End() {
  if (!m_begun) return;
  Flush();
  m_begun = false;
}

// Without a texture the queue is dropped rather than sent, and it is always emptied.
void SpriteBatch::Flush() {
  if (m_batchTexture && !m_vertices.empty()) m_device->DrawQuads(*m_batchTexture, m_vertices);
  m_vertices.clear();
  m_batchTexture = nullptr;
}

// Each corner is the source size offset by position minus centre, passed through the transform.
// Texture coordinates are fractions of the texture size: a source from 32 to 64 on a 512-wide
// texture spans u 0.0625 to 0.125.
bool SpriteBatch::Draw(platform::Texture* texture, const Rect* source, const Vec3* centre, const Vec3* position,
                       ColorARGB colour) {
  if (!m_begun || !texture || !texture->IsAlive()) return false;
  const Rect whole{0, 0, texture->Width(), texture->Height()};
  const Rect& r = source ? *source : whole;
  const float w = static_cast<float>(r.right - r.left);
  const float h = static_cast<float>(r.bottom - r.top);
  const float ox = (position ? position->x : 0) - (centre ? centre->x : 0);
  const float oy = (position ? position->y : 0) - (centre ? centre->y : 0);
  const float tw = static_cast<float>(texture->Width());
  const float th = static_cast<float>(texture->Height());
  if (texture != m_batchTexture) {
    Flush();
    m_batchTexture = texture;
  }
  const uint8_t a = colour >> 24, red = colour >> 16, green = colour >> 8, blue = colour;
  const float corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (const auto& c : corners) {
    platform::Vertex v;
    m_transform.Apply(c[0] + ox, c[1] + oy, v.x, v.y);
    v.r = red;
    v.g = green;
    v.b = blue;
    v.a = a;
    v.u = (static_cast<float>(r.left) + c[0]) / tw;
    v.v = (static_cast<float>(r.top) + c[1]) / th;
    m_vertices.push_back(v);
  }
  return true;
}

namespace {

float Trunc(float v) { return std::trunc(v); }

void DrawTransformed(SpriteBatch* sprite, platform::Texture* texture, const Rect* source, ColorARGB colour, float x,
                     float y, float scaleX, float scaleY, float radians) {
  if (!sprite || !texture) return;
  // Rounds to the nearest pixel for non-negative coordinates.
  const Vec3 p{Trunc(x + 0.5f), Trunc(y + 0.5f), 0};
  Vec3 c;
  if (source) {
    // Without a source the centre stays at 0, so the scale and rotation pivot on (x, y) itself.
    c.x = Trunc(std::abs(static_cast<float>(source->right - source->left)) * 0.5f + 0.5f);
    c.y = Trunc(std::abs(static_cast<float>(source->bottom - source->top)) * 0.5f + 0.5f);
  }
  const float px = c.x + x, py = c.y + y;
  // Moves the pivot to the origin, scales, rotates, then moves it back; the pivot uses the
  // unrounded x and y.
  sprite->SetTransform(Transform2D::Translation(-px, -py) * Transform2D::Scaling(scaleX, scaleY) *
                       Transform2D::RotationZ(radians) * Transform2D::Translation(px, py));
  const Vec3 at{p.x + c.x, p.y + c.y, 0};
  sprite->Draw(texture, source, &c, &at, colour);
}

}  // namespace

void DrawSprite(SpriteBatch* sprite, platform::Texture* texture, const Rect* source, ColorARGB colour, float x,
                float y, float scaleX, float scaleY) {
  DrawTransformed(sprite, texture, source, colour, x, y, scaleX, scaleY, 0.0f);
}

void DrawSpriteRotated(SpriteBatch* sprite, platform::Texture* texture, const Rect* source, uint32_t r,
                       uint32_t g, uint32_t b, uint32_t a, float x, float y, float scaleX, float scaleY,
                       float angleDegrees) {
  // 0.017453292 is π / 180, turning degrees into radians.
  DrawTransformed(sprite, texture, source, MakeColor(a, r, g, b), x, y, scaleX, scaleY,
                  angleDegrees * 0.017453292f);
}

CGFX::~CGFX() { Release(); }

// m_device is set only after the renderer is made, so a failure that throws leaves it null.
void CGFX::Create(platform::Window* window, int16_t width, int16_t height, uint32_t bpp, bool fullscreen) {
  m_hWnd = window;
  m_width = width;
  m_height = height;
  m_bpp = bpp;
  m_adapter = 0;
  m_windowed = fullscreen ? 0 : 1;
  m_deviceLost = 0;
  if (!window || !m_renderer.Create(*window, m_width, m_height, !fullscreen)) {
    throw MakeErrorMessage("(CGFX::Init) Unable to Create D3D device");
  }
  m_device = &m_renderer;
}

void CGFX::Clear(uint32_t r, uint32_t g, uint32_t b) {
  // Only the low 8 bits of each channel are used.
  if (m_device) m_device->Clear(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void CGFX::Flip() {
  if (!m_device) throw MakeErrorMessage("(CGFX::Flip) need to create the D3DDevice");
  // A failed present is not thrown; it marks the device lost for the owner to make again.
  if (!m_device->Present()) m_deviceLost = 1;
}

// Calling it again, as the destructor does, finds m_device null and does nothing.
void CGFX::Release() {
  if (m_device) {
    m_device->Release();
    m_device = nullptr;
  }
}
