#pragma once
#include <cstdint>
#include <list>
#include <memory>

#include "world/particles/bit_row.h"
#include "world/particles/effect_presets.h"
#include "world/particles/particle.h"
#include "world/particles/particle_emitter.h"

class CCamera;
class CSprite;
class CTextureManager;
class SpriteBatch;

// The particle system of a match: a fixed pool of particles made once, the live emitters that
// borrow from it, and the particles handed back by ended emitters, which it fades on the wall
// clock until they return to the pool. No particle is made or freed during a match.
class ParticleGenerator {
 public:
  static constexpr uint32_t kPoolSize = 3000;
  static constexpr uint32_t kFreeTableSize = 2250;
  static constexpr uint32_t kRefillBelow = 750;
  static constexpr uint32_t kEmitterTickMs = 33;
  static constexpr uint32_t kParticleIntervalMs = 60;

  ParticleGenerator();
  ~ParticleGenerator();
  ParticleGenerator(const ParticleGenerator&) = delete;
  ParticleGenerator& operator=(const ParticleGenerator&) = delete;

  // Starts an effect: one emitter per preset that is not EFFECT_NONE, at (x, y). `direction` is
  // read only by the spark jet. With an array `out` of `capacity` entries, the new emitters go
  // into its empty entries in order (a sprite's emitter slots: owner->m_emitters,
  // NUM_EMITTER_SLOTS); with an owner the emitters follow it.
  void AddEffect(EffectKinds kinds, float x, float y, float directionX, float directionY,
                 ParticleEmitter** out = nullptr, uint32_t capacity = 0, CSprite* owner = nullptr);

  // Hands out up to n slots to the list (and to the active list); nothing without a list.
  void AllocateParticles(uint32_t n, std::list<ParticleSlot*>* list);
  // Returns a slot to the pool: free again, out of the active list. Emitters return their
  // faded particles through it.
  void ReleaseSlot(ParticleSlot* slot);
  // Every free slot leaves the active list.
  void CollectFreed();

  // One frame of the particle system; dt is the frame's time step in ms.
  void Update(uint32_t dt);
  // The wall-clock pass over handed-back particles, at most once per 60 ms.
  void UpdateParticles();
  // Draws every handed-out particle the camera sees.
  void Render(SpriteBatch* sprite, const CCamera& camera) const;

  // End of a match: every emitter deleted, the whole pool free again.
  void Reset();
  void DestroyEmitters();
  void ResetPool();
  // Before the device goes: no emitter and no particle keeps a texture.
  void ReleaseTextures();
  // After the device was made anew: every texture fetched again by name; false without a
  // texture manager.
  bool RebindTextures();
  void SetTextureManager(CTextureManager* textures) { m_textures = textures; }

  // Read access for the game's checks and tests.
  const ParticleSlot& Slot(uint32_t index) const { return m_slots[index]; }
  const std::list<ParticleSlot*>& ActiveSlots() const { return m_active; }
  const std::list<std::unique_ptr<ParticleEmitter>>& Emitters() const { return m_emitters; }
  uint32_t FreeCount() const { return m_freeCount; }
  int32_t FreeTableEntry(uint32_t i) const { return m_freeTable[i]; }

 private:
  void CreateParticles();
  void InitFreeTable();
  // Lists free slots that the table does not hold; false when there were none to list.
  bool RefillFreeTable();
  void DestroyPool();
  // The emitter leaves its owner's slots, hands its particles over and is deleted.
  void RemoveEmitter(std::list<std::unique_ptr<ParticleEmitter>>::iterator it);

  std::unique_ptr<ParticleSlot[]> m_slots;
  int32_t m_freeTable[kFreeTableSize] = {};
  uint32_t m_freeCount = 0;
  std::list<ParticleSlot*> m_active;    // handed out and not yet returned, in order handed out
  std::list<ParticleSlot*> m_released;  // scratch: empty between calls
  uint32_t m_lastParticleUpdate = 0;
  uint32_t m_particleInterval = kParticleIntervalMs;
  std::list<std::unique_ptr<ParticleEmitter>> m_emitters;
  CTextureManager* m_textures = nullptr;
  uint32_t m_emitterClock = 0;
  // What the pool and the free table hold, as bits to sweep fast: the free slots that the table
  // does not list (what a refill can add), and the entries that hold a slot number.
  BitRow<kPoolSize> m_unlisted;
  uint32_t m_unlistedCount = 0;
  BitRow<kFreeTableSize> m_listedEntries;
};
