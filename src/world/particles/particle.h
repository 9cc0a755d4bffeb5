#pragma once
#include <cstdint>
#include <list>

class CTexture;
class CTextureManager;
class SpriteBatch;

// One decorative particle: a tinted texture that moves, turns, grows and fades once per tick.
class Particle {
 public:
  static constexpr uint32_t kTextureNameSize = 64;

  Particle();

  // Starts a fade over `lifetime` ticks: the colour reaches the end colour after `fraction` of
  // the life (held to 0..1) and alpha falls from 255 to 0 over the whole life. With lifetime 0
  // the steps keep their values.
  void SetColorFade(uint32_t lifetime, int32_t r, int32_t g, int32_t b, int32_t endR, int32_t endG, int32_t endB,
                    float fraction);
  // One tick: move, colour, turn, fade, grow.
  void Update();
  // Draws the whole texture with its top-left corner at the screen point, scaled and turned
  // about its middle. Nothing without a sprite or a texture.
  void Render(SpriteBatch* sprite, float x, float y, float z) const;
  // The texture's size; (-1, -1) without a texture.
  void GetTextureSize(int32_t& width, int32_t& height) const;
  // Fetches the texture again by its stored name (after the device was made anew).
  void RebindTexture(CTextureManager* textures);
  // Takes a texture and its file name (null: no texture, the name stays).
  void SetTexture(CTexture* texture);

  float m_colorStep[3] = {0.0f, 0.0f, 0.0f};
  float m_alphaStep = 0.0f;
  float m_fadeFraction = 0.0f;
  int32_t m_color[3] = {255, 255, 255};
  int32_t m_endColor[3] = {255, 255, 255};
  CTexture* m_texture = nullptr;  // borrowed from the texture manager
  char m_textureName[kTextureNameSize] = {};
  uint32_t m_lifetime = 60;
  float m_position[3] = {0.0f, 0.0f, 0.0f};  // level pixels, the drawn texture's top-left corner
  float m_scale[2] = {1.0f, 1.0f};
  float m_growth = 0.0f;
  float m_rotation = 0.0f;  // degrees
  float m_spin = 0.0f;      // degrees a tick
  float m_velocity[3] = {0.0f, 0.0f, 0.0f};  // pixels a tick
  float m_alpha = 255.0f;
  uint8_t m_detached = 1;  // 1: the generator moves it; 0: its emitter does
};

// One entry of the particle pool. The slot owns its particle for the whole run; lists hold
// pointers to slots.
struct ParticleSlot {
  Particle m_particle;
  uint8_t m_free = 1;
  uint32_t m_index = 0;
  // Where the slot stands in the generator's active list while it is handed out.
  std::list<ParticleSlot*>::iterator m_activePos;
};
