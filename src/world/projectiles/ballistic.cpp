// Ballistic projectiles: shots, Shrapnel and the thrown things that bounce, roll and come to rest.
#include <cmath>

#include "world/float_convert.h"
#include "world/projectiles/blocks.h"

using namespace projectile_blocks;

namespace {

// A thrown taco: a character that touches it eats it, else it hits; on the ground it rolls until
// friction stops it, and then it is the taco food item.
void Taco(const ProjectileWorld& w, CSprite& p, float spin) {
  const Rolled rolled = Roll(w, p, [&] {
    ForEachTarget(w, p, [&](CCharacter& ch) {
      if (TestFoodPickup(ch, p)) return;
      if (ProjectileHitTest(ch, p, true)) Expire(p);
    });
  });
  Spin(p, spin, rolled.contacted);
  if (rolled.cameToRest) p.m_kind = KIND_TACO_FOOD;
}

// Gravity with the pieces' own light vector for this call; the game's vector is put back after.
void ShrapnelGravity(const ProjectileWorld& w, CSprite& p) {
  if (!p.m_hasGravity) return;
  CPhysics& physics = *w.physics;
  const float saved[2] = {physics.m_gravity[0], physics.m_gravity[1]};
  physics.SetGravity(0.0f, 5.5f);
  physics.ApplyGravity(p, w.dt);
  physics.SetGravity(saved[0], saved[1]);
}

}  // namespace

void UpdateBullet(CSprite* p) { FlyUntilContact(CurrentProjectileWorld(), *p, false); }

void UpdateRocket(CSprite* p) { FlyUntilContact(CurrentProjectileWorld(), *p, true); }

// Pieces hit anyone, the thrower included, bounce off walls and floors and lie still once they
// have lost their speed.
void UpdateShrapnel(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  ShrapnelGravity(w, *p);
  for (CCharacter& ch : w.level->m_characters) {
    if (ch.m_kind != KIND_NONE && ProjectileHitTest(ch, *p, false)) Expire(*p);
  }
  SurfaceFriction f;
  const bool contacted = ObjectScan(w, *p, [&](const CSprite& object) {
    const bool blocked = p->m_contact.blocked != 0;
    const bool onGround = p->m_contact.onGround != 0;
    if (blocked) {
      p->m_velocity[0] *= -0.85f;
      p->m_hasGravity = 1;
      FlipFacing(*p);
    }
    if (!blocked || onGround) {
      SampleFriction(*p, object, f);
      p->m_velocity[1] *= -0.85f;
      if (!onGround && !blocked) p->m_hasGravity = 1;
    }
  });
  ApplySampledFriction(w, *p, contacted, f);
  if (Moving(*p)) SpinAlways(*p, 3.6f);
  if (TruncToInt32(p->m_velocity[0]) == 0 && TruncToInt32(p->m_velocity[1]) == 0) Expire(*p);
}

void UpdateTacoDown(CSprite* p) { Taco(CurrentProjectileWorld(), *p, 2.0f); }
void UpdateTacoBack(CSprite* p) { Taco(CurrentProjectileWorld(), *p, 3.6f); }
void UpdateTacoFwd(CSprite* p) { Taco(CurrentProjectileWorld(), *p, 3.6f); }

// Walks along platforms and turns at walls; never ends on them.
void UpdateGoat(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  Gravity(w, *p);
  HitScan(w, *p, [&](CCharacter&) { Expire(*p); });
  ObjectScan(w, *p, [&](const CSprite&) {
    if (p->m_contact.blocked) p->m_velocity[0] = -p->m_velocity[0];
    if (p->m_contact.onGround) p->m_velocity[1] = 0.0f;
    p->m_facing = p->m_velocity[0] > 0.0f ? 0 : 1;
  });
}

// Rebounds from characters and walls, its sparks end at the first touch; once it lies still it
// stays for one more second.
void UpdateCross(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  const Rolled rolled = Roll(
      w, *p,
      [&] {
        HitScan(w, *p, [&](CCharacter&) {
          p->m_velocity[0] *= -0.5f;
          if (!p->m_contact.onGround) p->m_hasGravity = 1;
          p->StopEmitters();
        });
      },
      [&] { p->StopEmitters(); });
  if (rolled.cameToRest && p->GetLifetime() == LIVES_FOR_EVER) p->SetLifetime(1000);
}

void UpdateDummy(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Roll(w, *p, [&] { HitScan(w, *p, [&](CCharacter&) { Expire(*p); }); });
}

// Bounces off everything until its lifetime ends.
void UpdateExplosiveball(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  Gravity(w, *p);
  HitScan(w, *p, [&](CCharacter&) { Expire(*p); });
  ObjectScan(w, *p, [&](const CSprite&) {
    if (p->m_contact.blocked) {
      p->m_velocity[0] = -p->m_velocity[0];
    } else {
      p->m_velocity[1] = -p->m_velocity[1];
    }
  });
}
