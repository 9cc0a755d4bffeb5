#pragma once
#include <cstdint>

class CSprite;

// The sprite's side of a particle emitter that follows it: a stopped emitter makes no new
// particles and no longer follows its owner. The particle generator owns every emitter.
class ParticleEmitter {
 public:
  uint8_t m_done = 0;
  CSprite* m_owner = nullptr;
};
