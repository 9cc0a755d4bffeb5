#pragma once
#include <array>
#include <cstdint>

#include "world/names.h"
#include "world/sprite.h"

class CLevel;
class CPhysics;
class MasterLists;
class ParticleGenerator;

// The 29 projectile kinds; object kind 700 + index.
enum class ProjectileKind : int32_t {
  Airwave, Energywave, Bullet, Grenade, Mine, Rocket, Shrapnel, TacoDown, Smokebomb, Caltrop,
  Goat, TacoBack, Fireball, Iceblast, Cross, Holybeam, Spear, Scalpel, SnowBoulderDown, Stronggrenade,
  Beachball, TacoFwd, Acidwater, Teddybearbomb, Explosiveballoons, Dummy, Explosiveball, SnowBoulderFwd, Blizzard,
};
static_assert(static_cast<int32_t>(ProjectileKind::Blizzard) + 1 == NUM_PROJECTILE_KINDS);
constexpr int32_t ProjectileId(ProjectileKind kind) { return FIRST_PROJECTILE_KIND + static_cast<int32_t>(kind); }

// What projectiles touch of the running game: the masters they are copied from, the level whose
// list they live in and whose characters and objects they hit, the physics, the particles, and
// the frame's time step.
struct ProjectileWorld {
  MasterLists* masters = nullptr;
  CLevel* level = nullptr;
  CPhysics* physics = nullptr;
  ParticleGenerator* particles = nullptr;  // none: effects are skipped
  uint32_t dt = 0;
};
// The world of the one game object; the launch callback and the stored behaviours reach the game
// through it.
ProjectileWorld CurrentProjectileWorld();

// Launches one projectile of object kind id (700 to 728) for the owner. x, y, vx and vy matter to
// Shrapnel and explosiveball only; every other kind starts from its owner. Throws an error
// message when the masters are incomplete or none has the kind.
void CreateProjectile(int32_t id, CSprite* owner, float x, float y, float vx, float vy);
CSprite* CreateProjectile(const ProjectileWorld& world, int32_t id, CSprite* owner, float x, float y, float vx,
                          float vy);
// Appends a copy of the first master of kind id to the live list; throws when there is none.
CSprite* CopyMasterProjectile(const ProjectileWorld& world, int32_t id);

// A fan of n + 1 Shrapnel (n when the range does not divide evenly) from the projectile's
// position at speed 50, owned by the projectile's owner.
void FireShrapnelBurst(CSprite* projectile, int32_t angleFrom, int32_t angleTo, uint32_t n);
void FireShrapnelBurst(const ProjectileWorld& world, CSprite* projectile, int32_t angleFrom, int32_t angleTo,
                       uint32_t n);
// The same fan of explosiveballs from (x, y) at speed 20 for the owner.
void FireProjectileBurst(CSprite* owner, float x, float y, int32_t angleFrom, int32_t angleTo, uint32_t n);
void FireProjectileBurst(const ProjectileWorld& world, CSprite* owner, float x, float y, int32_t angleFrom,
                         int32_t angleTo, uint32_t n);
// The table index a burst uses for angle a: multiples of 90 move on by one degree (so no piece
// flies exactly along an axis), below 0 becomes 359 and 360 or more becomes 1.
uint32_t BurstAngleIndex(int32_t a);

// The first 575 outputs of the runtime's generator started from 1; the balloons drift by them.
constexpr uint32_t kRandTableSize = 575;
extern const std::array<uint32_t, kRandTableSize> g_randTable;

// One launch per kind that has one; each places the new projectile relative to its owner.
using LaunchFn = void (*)(const ProjectileWorld& world, CSprite& projectile);
void LaunchAirwave(const ProjectileWorld& w, CSprite& p);
void LaunchEnergywave(const ProjectileWorld& w, CSprite& p);
void LaunchBullet(const ProjectileWorld& w, CSprite& p);
void LaunchGrenade(const ProjectileWorld& w, CSprite& p);
void LaunchMine(const ProjectileWorld& w, CSprite& p);
void LaunchRocket(const ProjectileWorld& w, CSprite& p);
void LaunchShrapnel(const ProjectileWorld& w, CSprite& p);
void LaunchTacoDown(const ProjectileWorld& w, CSprite& p);
void LaunchGoat(const ProjectileWorld& w, CSprite& p);
void LaunchTacoBack(const ProjectileWorld& w, CSprite& p);
void LaunchFireball(const ProjectileWorld& w, CSprite& p);
void LaunchIceblast(const ProjectileWorld& w, CSprite& p);
void LaunchCross(const ProjectileWorld& w, CSprite& p);
void LaunchHolybeam(const ProjectileWorld& w, CSprite& p);
void LaunchSnowBoulderDown(const ProjectileWorld& w, CSprite& p);
void LaunchStronggrenade(const ProjectileWorld& w, CSprite& p);
void LaunchTacoFwd(const ProjectileWorld& w, CSprite& p);
void LaunchAcidwater(const ProjectileWorld& w, CSprite& p);
void LaunchTeddybearbomb(const ProjectileWorld& w, CSprite& p);
void LaunchExplosiveballoons(const ProjectileWorld& w, CSprite& p);
void LaunchDummy(const ProjectileWorld& w, CSprite& p);
void LaunchExplosiveball(const ProjectileWorld& w, CSprite& p);
void LaunchSnowBoulderFwd(const ProjectileWorld& w, CSprite& p);
void LaunchBlizzard(const ProjectileWorld& w, CSprite& p);

// One behaviour per kind, run once a frame by the projectile pass.
void UpdateAirwave(CSprite* p);
void UpdateEnergywave(CSprite* p);
void UpdateBullet(CSprite* p);
void UpdateGrenade(CSprite* p);
void UpdateMine(CSprite* p);
void UpdateRocket(CSprite* p);
void UpdateShrapnel(CSprite* p);
void UpdateTacoDown(CSprite* p);
void UpdateSmokebomb(CSprite* p);
void UpdateCaltrop(CSprite* p);
void UpdateGoat(CSprite* p);
void UpdateTacoBack(CSprite* p);
void UpdateFireball(CSprite* p);
void UpdateIceblast(CSprite* p);
void UpdateCross(CSprite* p);
void UpdateHolybeam(CSprite* p);
void UpdateSpear(CSprite* p);
void UpdateScalpel(CSprite* p);
void UpdateSnowBoulderDown(CSprite* p);
void UpdateStronggrenade(CSprite* p);
void UpdateBeachball(CSprite* p);
void UpdateTacoFwd(CSprite* p);
void UpdateAcidwater(CSprite* p);
void UpdateTeddybearbomb(CSprite* p);
void UpdateExplosiveballoons(CSprite* p);
void UpdateDummy(CSprite* p);
void UpdateExplosiveball(CSprite* p);
void UpdateSnowBoulderFwd(CSprite* p);
void UpdateBlizzard(CSprite* p);

// Rolling on a surface: samples the object's friction into the sum when the projectile stands on
// it, stops the vertical motion and the spin; true while it still moves sideways.
bool ProjectileGroundContact(CSprite& projectile, float& frictionSum, const CSprite& object, int32_t& frictionCount);

// One row per kind, in kind order (the keys are kProjectileNames): what its launch does and what
// it does each frame.
struct ProjectileKindInfo {
  LaunchFn launch;  // null: the master's position and velocity stay
  CSprite::Behavior behavior;
};
extern const ProjectileKindInfo kProjectileKinds[NUM_PROJECTILE_KINDS];
// The row of an object kind; null outside 700 to 728.
const ProjectileKindInfo* ProjectileKindOf(int32_t id);
