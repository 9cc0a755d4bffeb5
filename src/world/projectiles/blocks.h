#pragma once
// The building blocks the behaviours are made of: step, gravity, the scans of characters and
// level objects, rolling on a surface, spin, the explosion into Shrapnel and the snow puff.
#include <cmath>

#include "world/character.h"
#include "world/collision.h"
#include "world/level.h"
#include "world/physics.h"
#include "world/projectiles/projectiles.h"

namespace projectile_blocks {

inline void Step(const ProjectileWorld& w, CSprite& p) { p.Update(w.dt); }

// Gravity only where the projectile's flag asks for it.
inline void Gravity(const ProjectileWorld& w, CSprite& p) {
  if (p.m_hasGravity) w.physics->ApplyGravity(p, w.dt);
}

// The pass removes it in this same frame.
inline void Expire(CSprite& p) {
  p.m_lifetime = 0;
  p.m_expired = 1;
}

inline void FlipFacing(CSprite& p) { p.m_facing = p.m_facing == 0 ? 1 : 0; }

// Every used character slot but the owner's, in slot order; expired characters included.
template <typename F>
void ForEachTarget(const ProjectileWorld& w, CSprite& p, F f) {
  for (CCharacter& ch : w.level->m_characters) {
    if (ch.m_kind == KIND_NONE || static_cast<CSprite*>(p.m_owner) == &ch) continue;
    f(ch);
  }
}

// The hit scan: the reaction runs for every character the projectile touches, so one projectile
// can hit several in the frame it touches them.
template <typename F>
void HitScan(const ProjectileWorld& w, CSprite& p, F onHit) {
  ForEachTarget(w, p, [&](CCharacter& ch) {
    if (ProjectileHitTest(ch, p, true)) onHit(ch);
  });
}

// The object scan over every placed level object; true when any was touched.
template <typename F>
bool ObjectScan(const ProjectileWorld& w, CSprite& p, F onContact) {
  bool contacted = false;
  for (const CSprite& object : w.level->m_objects) {
    if (!ResolveSolidContact(p, object)) continue;
    contacted = true;
    onContact(object);
  }
  return contacted;
}

// Friction sampled from the surfaces touched this frame.
struct SurfaceFriction {
  float sum = 0.0f;
  int32_t count = 0;
  bool cameToRest = false;  // a ground contact found it no longer rolling
};

inline void SampleFriction(CSprite& p, const CSprite& object, SurfaceFriction& f) {
  if (GetSurfaceFriction(p, object) != -1.0f) {
    f.sum += object.m_friction;
    f.count += 1;
  }
}

// Rolls on what it lands on, rebounds at half speed from walls.
inline void RollingContact(CSprite& p, const CSprite& object, SurfaceFriction& f) {
  if (p.m_contact.onGround && !ProjectileGroundContact(p, f.sum, object, f.count)) f.cameToRest = true;
  if (p.m_contact.blocked) {
    p.m_velocity[0] *= -0.5f;
    FlipFacing(p);
    if (!p.m_contact.onGround) p.m_hasGravity = 1;
  }
}

inline void ApplySampledFriction(const ProjectileWorld& w, CSprite& p, bool contacted, const SurfaceFriction& f) {
  if (contacted && f.count > 0) w.physics->ApplyFriction(p, f.sum / static_cast<float>(f.count), w.dt);
}

inline bool Moving(const CSprite& p) { return p.m_velocity[0] != 0.0f || p.m_velocity[1] != 0.0f; }

inline void SpinAlways(CSprite& p, float s) {
  if (p.m_rotation >= 360.0f) p.m_rotation = 0.0f;
  p.m_rotation += s;
}

// Spins in flight: not while it touches an object, not at rest.
inline void Spin(CSprite& p, float s, bool contacted) {
  if (!contacted && Moving(p)) SpinAlways(p, s);
}

inline void Explode(const ProjectileWorld& w, CSprite& p, uint32_t n, int32_t hi) { FireShrapnelBurst(w, &p, 0, hi, n); }

// The rolling kinds: step, gravity, the kind's character scan, then rolling contact with every
// object touched (and the kind's own extra per contact), then the friction of those surfaces.
struct Rolled {
  bool contacted = false;
  bool cameToRest = false;
};
template <typename Scan, typename OnContact>
Rolled Roll(const ProjectileWorld& w, CSprite& p, Scan scanCharacters, OnContact onContact) {
  Step(w, p);
  Gravity(w, p);
  scanCharacters();
  SurfaceFriction f;
  const bool contacted = ObjectScan(w, p, [&](const CSprite& object) {
    RollingContact(p, object, f);
    onContact();
  });
  ApplySampledFriction(w, p, contacted, f);
  return {contacted, f.cameToRest};
}
template <typename Scan>
Rolled Roll(const ProjectileWorld& w, CSprite& p, Scan scanCharacters) {
  return Roll(w, p, scanCharacters, [] {});
}

// A burst of snow where a snowball ended.
void SnowPuff(const ProjectileWorld& w, CSprite& p);

// Flies until it touches a character or an object; either ends it.
void FlyUntilContact(const ProjectileWorld& w, CSprite& p, bool gravity);

}  // namespace projectile_blocks
