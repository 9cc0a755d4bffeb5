// Exploding projectiles: each ends in a fan of Shrapnel.
#include "world/projectiles/blocks.h"
#include "world/projectiles/effects.h"

using namespace projectile_blocks;

// Bounces off characters and rolls on the ground; explodes only when its time is up.
void UpdateGrenade(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Roll(
      w, *p,
      [&] {
        HitScan(w, *p, [&](CCharacter&) {
          p->m_velocity[0] *= -0.5f;
          if (!p->m_contact.onGround) p->m_hasGravity = 1;
        });
      },
      [&] {
        if (!p->m_contact.onGround && !p->m_contact.blocked) p->m_velocity[1] = 0.0f;
      });
  if (p->m_expired || p->GetLifetime() == 0) {
    Explode(w, *p, 5, 180);
    const float x = p->m_pos.x;
    const float y = p->m_pos.y;
    for (const float dx : {0.0f, -6.0f, 6.0f}) StartEffect(w, {EFFECT_BROWN_PUFF}, x + dx, y, 0.0f, 0.0f, nullptr);
  }
}

// Bursts on whatever it touches: once for every character and every object of the frame.
void UpdateStronggrenade(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  Gravity(w, *p);
  const auto burst = [&] {
    Expire(*p);
    Explode(w, *p, 17, 360);
  };
  HitScan(w, *p, [&](CCharacter&) { burst(); });
  ObjectScan(w, *p, [&](const CSprite&) { burst(); });
}

// Rolls about until a character touches it.
void UpdateTeddybearbomb(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Roll(w, *p, [&] {
    HitScan(w, *p, [&](CCharacter&) {
      Expire(*p);
      Explode(w, *p, 6, 180);
    });
  });
}

// Drifts sideways by the random table and rises ever faster, up to 10.
void UpdateExplosiveballoons(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  uint32_t counters[3];
  for (int i = 0; i < 3; ++i) {
    counters[i] = static_cast<uint32_t>(p->m_phase[i]) + 1u;
    p->m_phase[i] = static_cast<int32_t>(counters[i]);
  }
  float d = static_cast<float>((g_randTable[counters[1] % kRandTableSize] % 500u) * 0.002);
  if (g_randTable[counters[0] % kRandTableSize] % 2u == 1u) d = -d;
  p->m_velocity[0] += d;
  const uint32_t r = g_randTable[counters[2] % kRandTableSize] % 20u;
  float& vy = p->m_velocity[1];
  if (r == 1 && vy > 1.0f) vy += 1.0f;
  if (r == 0 && vy > -10.0f) vy -= 1.0f;

  HitScan(w, *p, [&](CCharacter&) {
    Expire(*p);
    Explode(w, *p, 12, 360);
  });
  ObjectScan(w, *p, [&](const CSprite&) {
    if (p->m_contact.blocked) {
      p->m_velocity[0] = 0.0f;
    } else {
      p->m_velocity[1] = 0.0f;
    }
  });
}
