#pragma once
#include <cstdint>

// The texture of a particle; its name in kParticleNames gives the file
// "images/particles/" + name + ".bmp".
enum ParticleKind : int32_t {
  PARTICLE_FLAME = 0,
  PARTICLE_SMOKE = 1,
  PARTICLE_SNOW = 2,
  PARTICLE_RAIN = 3,
  PARTICLE_SPARK = 4,
  PARTICLE_BEAM = 5,
  PARTICLE_MUSIC_NOTE = 6,
  PARTICLE_BARF = 7,
};

constexpr int32_t EMITTER_ENDLESS = -1;

// The settings of one emitter.
struct EmitterParams {
  uint32_t m_perTick = 0;             // bound of the new particles per emitter tick
  float m_maxSpeed = 0.0f;            // pixels per tick
  float m_angleMin = 0.0f;            // degrees: 0 right, 90 up, 180 left
  float m_angleMax = 0.0f;
  uint32_t m_particleLifetime = 0;    // ticks
  int32_t m_emitterLifetime = EMITTER_ENDLESS;  // ticks left; at 0 the generator removes the emitter
  uint32_t m_startColor[3] = {255, 255, 255};
  uint32_t m_endColor[3] = {255, 255, 255};
  float m_fadeFraction = 0.0f;        // share of the life over which the colour reaches the end colour
  float m_scaleX = 1.0f;
  float m_scaleY = 1.0f;
  float m_growth = 0.0f;              // added to both scales every tick
  float m_rotation = 0.0f;            // degrees
  float m_spin = 0.0f;                // degrees a tick
  ParticleKind m_kind = PARTICLE_FLAME;
};
