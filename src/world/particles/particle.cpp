/*
 * Implements one particle's per-tick motion, colour and alpha fade, its drawing and its texture
 * binding. SetColorFade works out the per-tick steps that Update then applies, and Render only
 * reads the resulting state. The texture is borrowed, and its file name is kept so RebindTexture
 * can fetch it again from the texture manager.
 */
#include "world/particles/particle.h"

#include <algorithm>
#include <cstring>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "world/float_convert.h"

Particle::Particle() = default;

void Particle::SetColorFade(uint32_t lifetime, int32_t r, int32_t g, int32_t b, int32_t endR, int32_t endG,
                            int32_t endB, float fraction) {
  m_lifetime = lifetime;
  m_color[0] = r;
  m_color[1] = g;
  m_color[2] = b;
  m_endColor[0] = endR;
  m_endColor[1] = endG;
  m_endColor[2] = endB;
  m_fadeFraction = std::clamp(fraction, 0.0f, 1.0f);
  m_alpha = 255.0f;
  // With lifetime 0 the colours and full alpha are set, but the old colour and alpha steps stay,
  // and the division below is skipped.
  if (lifetime == 0) return;
  // Lifetime 40 with fraction 0.5 spreads the change over 20 ticks: green from 0 to 255 steps
  // 12.75 a tick, red from 255 to 255 steps 0.
  const float ticks = static_cast<float>(lifetime) * m_fadeFraction;
  for (int i = 0; i < 3; ++i) {
    const auto change = static_cast<float>(m_endColor[i] - m_color[i]);
    // No share of the life to spread the change over: the colour jumps in one tick.
    m_colorStep[i] = ticks == 0.0f ? change : change / ticks;
  }
  // Alpha reaches 0 after exactly the lifetime: 25 ticks step by -10.2.
  m_alphaStep = -255.0f / static_cast<float>(lifetime);
}

void Particle::Update() {
  for (int i = 0; i < 3; ++i) m_position[i] += m_velocity[i];
  for (int i = 0; i < 3; ++i) {
    // A step between -1 and 1 truncates to nothing.
    m_color[i] = std::clamp(m_color[i] + TruncToInt32(m_colorStep[i]), 0, 255);
  }
  m_rotation += m_spin;
  m_alpha += m_alphaStep;
  // Held at 0 so the emitter's faded check sees 0 rather than a negative alpha.
  if (m_alpha <= 0.0f) m_alpha = 0.0f;
  m_scale[0] += m_growth;
  m_scale[1] += m_growth;
}

void Particle::GetTextureSize(int32_t& width, int32_t& height) const {
  if (!m_texture) {
    width = -1;
    height = -1;
    return;
  }
  width = static_cast<int32_t>(m_texture->m_width);
  height = static_cast<int32_t>(m_texture->m_height);
}

void Particle::Render(SpriteBatch* sprite, float x, float y, float /*z*/) const {
  if (!sprite || !m_texture || !m_texture->m_texture) return;
  const auto w = static_cast<int32_t>(m_texture->m_width);
  const auto h = static_cast<int32_t>(m_texture->m_height);
  // Adding 0.5 before truncating rounds non-negative coordinates to the nearest pixel.
  const auto px = static_cast<float>(TruncToInt32(x + 0.5));
  const auto py = static_cast<float>(TruncToInt32(y + 0.5));
  const auto cx = static_cast<float>(TruncToInt32(w * 0.5 + 0.5));
  const auto cy = static_cast<float>(TruncToInt32(h * 0.5 + 0.5));
  // The texture's middle on screen; the transform moves it to the origin, scales, turns and moves
  // it back, so scaling and turning happen about the middle.
  const float mx = px + cx;
  const float my = py + cy;
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  sprite->SetTransform(Transform2D::Translation(-mx, -my) * Transform2D::Scaling(m_scale[0], m_scale[1]) *
                       Transform2D::RotationZ(static_cast<float>(m_rotation * kRadiansPerDegree)) *
                       Transform2D::Translation(mx, my));
  const Rect source{0, 0, w, h};
  const Vec3 centre{cx, cy, 0.0f};
  const Vec3 position{mx, my, 0.0f};
  const auto alpha = static_cast<uint32_t>(TruncToInt32(m_alpha));
  sprite->Draw(m_texture->m_texture, &source, &centre, &position,
               MakeColor(alpha, static_cast<uint32_t>(m_color[0]), static_cast<uint32_t>(m_color[1]),
                         static_cast<uint32_t>(m_color[2])));
}

void Particle::SetTexture(CTexture* texture) {
  m_texture = texture;
  // A null texture keeps the stored name, so a later rebind can still bring the texture back.
  if (!texture) return;
  std::memset(m_textureName, 0, sizeof(m_textureName));
  // Clearing the buffer first and copying at most 63 characters keeps the name terminated; a
  // longer file name is cut.
  std::strncpy(m_textureName, texture->m_fileName.c_str(), sizeof(m_textureName) - 1);
}

void Particle::RebindTexture(CTextureManager* textures) {
  // Without a manager or a stored name the particle is left with no texture.
  if (!textures || m_textureName[0] == '\0') {
    m_texture = nullptr;
    return;
  }
  SetTexture(textures->AddTexture(m_textureName));
}
