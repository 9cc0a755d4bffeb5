/*
 * Holds the out-of-line projectile blocks: a ground contact that samples surface friction, halts
 * vertical motion and spin, and reports any sideways slide; a snow burst where an expired
 * projectile ends; and a flight that expires on any character or object touch.
 */
#include "world/projectiles/blocks.h"

#include "world/projectiles/effects.h"

bool ProjectileGroundContact(CSprite& projectile, float& frictionSum, const CSprite& object, int32_t& frictionCount) {
  projectile_blocks::SurfaceFriction f{frictionSum, frictionCount};
  projectile_blocks::SampleFriction(projectile, object, f);
  frictionSum = f.sum;
  frictionCount = f.count;
  projectile.m_velocity[1] = 0.0f;
  projectile.m_rotation = 0.0f;
  return projectile.m_velocity[0] != 0.0f;
}

namespace projectile_blocks {

void SnowPuff(const ProjectileWorld& w, CSprite& p) {
  if (!p.m_expired) return;
  float x = p.m_pos.x;
  float y = p.m_pos.y;
  // Facing 0 moves the burst to the cell centre, e.g. a 32x16 cell at (100, 50) puffs at (116,
  // 58).
  if (p.m_facing == 0) {
    x += static_cast<float>(p.m_cellWidth) * 0.5f;
    y += static_cast<float>(p.m_cellHeight) * 0.5f;
  }
  StartEffect(w, {EFFECT_SNOW_BURST}, x, y, 0.0f, 0.0f, nullptr);
}

void FlyUntilContact(const ProjectileWorld& w, CSprite& p, bool gravity) {
  Step(w, p);
  if (gravity) Gravity(w, p);
  HitScan(w, p, [&](CCharacter&) { Expire(p); });
  ObjectScan(w, p, [&](const CSprite&) { Expire(p); });
}

}  // namespace projectile_blocks
