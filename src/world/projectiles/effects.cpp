#include "world/projectiles/effects.h"

void StartEffect(const ProjectileWorld& world, std::initializer_list<int32_t> presets, float x, float y, float dx,
                 float dy, CSprite* owner) {
  if (!world.particles) return;
  (void)presets;
  (void)x;
  (void)y;
  (void)dx;
  (void)dy;
  (void)owner;
}

void SetEmitterOffset(CSprite& owner, uint32_t slot, float x, float y) {
  if (slot >= NUM_EMITTER_SLOTS || !owner.m_emitters[slot]) return;
  (void)x;
  (void)y;
}
