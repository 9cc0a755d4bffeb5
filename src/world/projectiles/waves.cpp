// Waves and snow: projectiles that fly straight until something stops them.
#include "world/projectiles/blocks.h"

using namespace projectile_blocks;

namespace {

// Falls from the sky at its launch speed and bursts into snow on the first ground it meets.
void SnowFall(const ProjectileWorld& w, CSprite& p) {
  Step(w, p);
  HitScan(w, p, [&](CCharacter&) { Expire(p); });
  const bool contacted = ObjectScan(w, p, [&](const CSprite&) {
    if (p.m_contact.onGround) Expire(p);
  });
  Spin(p, 2.0f, contacted);
  SnowPuff(w, p);
}

}  // namespace

void UpdateAirwave(CSprite* p) { FlyUntilContact(CurrentProjectileWorld(), *p, true); }

// Rises through everything, hurting every character it overlaps each frame, until the top of
// the level holds it at y = 0.
void UpdateEnergywave(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  Gravity(w, *p);
  HitScan(w, *p, [](CCharacter&) {});
  if (p->m_pos.y == 0.0f) Expire(*p);
}

void UpdateFireball(CSprite* p) { FlyUntilContact(CurrentProjectileWorld(), *p, false); }

void UpdateIceblast(CSprite* p) {
  FlyUntilContact(CurrentProjectileWorld(), *p, true);
  SpinAlways(*p, 2.0f);
}

// Passes over the level's objects and ends at either side of the level.
void UpdateHolybeam(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  HitScan(w, *p, [&](CCharacter&) { Expire(*p); });
  if (p->m_pos.x > static_cast<float>(w.level->m_width) || p->m_pos.x <= 0.0f) Expire(*p);
}

void UpdateAcidwater(CSprite* p) { FlyUntilContact(CurrentProjectileWorld(), *p, false); }

void UpdateSnowBoulderDown(CSprite* p) { SnowFall(CurrentProjectileWorld(), *p); }

void UpdateSnowBoulderFwd(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  FlyUntilContact(w, *p, false);
  SpinAlways(*p, 3.6f);
  SnowPuff(w, *p);
}

void UpdateBlizzard(CSprite* p) { SnowFall(CurrentProjectileWorld(), *p); }
