/*
 * Starts projectile particle effects and places their emitters: StartEffect copies the presets
 * into a preset set and hands it to the particle generator, filling the owner's emitter slots when
 * there is an owner, and SetEmitterOffset then moves an emitter held in one of those slots.
 */
#include "world/projectiles/effects.h"

#include "world/particles/particle_emitter.h"
#include "world/particles/particle_generator.h"

void StartEffect(const ProjectileWorld& world, std::initializer_list<uint32_t> presets, float x, float y, float dx,
                 float dy, CSprite* owner) {
  if (!world.particles) return;
  EffectKinds kinds;
  uint32_t i = 0;
  for (const uint32_t preset : presets) {
    // Presets beyond kCount are dropped without notice.
    if (i < EffectKinds::kCount) kinds.m_presets[i++] = preset;
  }
  if (owner) {
    world.particles->AddEffect(kinds, x, y, dx, dy, owner->m_emitters, NUM_EMITTER_SLOTS, owner);
  } else {
    world.particles->AddEffect(kinds, x, y, dx, dy);
  }
}

void SetEmitterOffset(CSprite& owner, uint32_t slot, float x, float y) {
  if (slot >= NUM_EMITTER_SLOTS || !owner.m_emitters[slot]) return;
  owner.m_emitters[slot]->m_offset[0] = x;
  owner.m_emitters[slot]->m_offset[1] = y;
}
