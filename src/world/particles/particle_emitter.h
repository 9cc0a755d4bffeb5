#pragma once
#include <cstddef>
#include <cstdint>
#include <list>

#include "world/particles/emitter_params.h"
#include "world/particles/particle.h"

class CSprite;
class CTexture;
class CTextureManager;
class ParticleGenerator;

// One emitter of an effect: borrows particles from the generator's pool, starts them with its
// parameters and moves them at every emitter tick. It may follow an owner sprite at an offset.
// The generator owns every emitter; a sprite's emitter slots only point to them.
class ParticleEmitter {
 public:
  ParticleEmitter() = default;
  ~ParticleEmitter();
  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  // Binds the emitter to the pool, fetches its texture (none without a texture manager) and
  // places it at (x, y).
  void Init(ParticleGenerator* generator, CTextureManager* textures, const EmitterParams& params, float x, float y);
  // One emitter tick: follow the owner, start new particles, move every particle and return
  // those that have faded, count the lifetime down.
  void Update();
  // The tick's new particles.
  void Spawn();
  // Starts the particles of the list from position `first` on.
  void Emit(std::size_t first);
  // Hands every particle to the generator, which fades them on its own, and forgets texture,
  // owner and offset; the lifetime becomes 0.
  void Clear();

  EmitterParams m_params;
  ParticleGenerator* m_generator = nullptr;
  char m_textureName[Particle::kTextureNameSize] = {};
  float m_position[2] = {0.0f, 0.0f};
  uint8_t m_done = 0;  // 1: makes no new particles
  std::list<ParticleSlot*> m_particles;  // oldest first
  CTexture* m_texture = nullptr;
  CSprite* m_owner = nullptr;  // null: it stays where it is
  float m_offset[2] = {0.0f, 0.0f};  // added to the owner's position while it follows one
};
