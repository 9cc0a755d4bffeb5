// Traps: things that lie where they are put, and the mine that sinks onto a platform and waits.
#include "world/projectiles/blocks.h"

using namespace projectile_blocks;

// A mine sinks at its launch speed (its gravity flag is not applied), settles on top of what it
// lands on and explodes under the first character that touches it.
void UpdateMine(CSprite* p) {
  const ProjectileWorld w = CurrentProjectileWorld();
  Step(w, *p);
  HitScan(w, *p, [&](CCharacter&) {
    Explode(w, *p, 7, 180);
    Expire(*p);
  });
  SurfaceFriction f;
  const bool contacted = ObjectScan(w, *p, [&](const CSprite& object) {
    if (p->m_contact.onGround) {
      ProjectileGroundContact(*p, f.sum, object, f.count);
      p->m_velocity[1] = 0.0f;
      const CollisionBox* boxes = object.GetBoxes(0);
      if (boxes && object.m_boxesPerFrame > 0) {
        p->m_pos.y = static_cast<float>(boxes[0].top) + object.m_pos.y - static_cast<float>(p->m_cellHeight);
      }
    }
    if (p->m_contact.blocked) {
      p->m_velocity[0] *= -0.5f;
      FlipFacing(*p);
    }
  });
  ApplySampledFriction(w, *p, contacted, f);
  Spin(*p, 2.0f, contacted);
}

// Props that lie where their master was placed: no movement, no animation, no lifetime.
void UpdateSmokebomb(CSprite*) {}
void UpdateCaltrop(CSprite*) {}
void UpdateSpear(CSprite*) {}
void UpdateScalpel(CSprite*) {}
void UpdateBeachball(CSprite*) {}
