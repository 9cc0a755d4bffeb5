// The projectile factory: a copy of the kind's master in the live list, its owner, its launch
// and its behaviour; and the fans of Shrapnel and explosiveballs that bursts fire.
#include <algorithm>

#include "shell/error_message.h"
#include "world/collision.h"
#include "world/level.h"
#include "world/master_lists.h"
#include "world/projectiles/projectiles.h"

namespace {

// Each fan piece's velocity is this speed times the cosine and sine table entries of its angle, so
// all pieces of one fan leave at the same speed.
constexpr float kShrapnelSpeed = 50.0f;
constexpr float kExplosiveballSpeed = 20.0f;

// A linear congruential generator seeded with 1, wrapping modulo 2^32 in the unsigned multiply and
// keeping bits 16 to 30, so each entry is 0 to 32767; the first step gives 1 * 214013 + 2531011 =
// 2745024, whose bits from 16 up are 41.
std::array<uint32_t, kRandTableSize> MakeRandTable() {
  std::array<uint32_t, kRandTableSize> table{};
  uint32_t x = 1;
  for (uint32_t& value : table) {
    x = x * 214013u + 2531011u;
    value = (x >> 16) & 0x7FFFu;
  }
  return table;
}

// Fires n + 1 projectiles of one kind over the angles lo to hi (n when the range does not divide
// evenly). The step is at least 1: a range narrower than n would otherwise never end.
void FireFan(const ProjectileWorld& world, ProjectileKind kind, CSprite* owner, float x, float y, int32_t from,
             int32_t to, uint32_t n, float speed) {
  // No pieces for n of zero, which also keeps the division below from dividing by zero.
  if (n == 0) return;
  const int64_t lo = std::min(from, to);
  const int64_t hi = std::max(from, to);
  // The 64-bit bounds keep hi - lo from overflowing; e.g. 0 to 180 with n 5 steps by 36 and fires
  // at 0, 36, ..., 180, six pieces, and 0 to 360 with n 17 steps by 21 and fires 18 pieces, the
  // last at 357.
  const int64_t step = std::max<int64_t>(static_cast<uint32_t>(hi - lo) / n, 1);
  for (int64_t a = lo; a <= hi; a += step) {
    const uint32_t i = BurstAngleIndex(static_cast<int32_t>(a));
    CreateProjectile(world, ProjectileId(kind), owner, x, y, speed * g_cosTable[i], speed * g_sinTable[i]);
  }
}

}  // namespace

// Built once during static initialisation from the fixed seed, so the balloons' drift repeats
// identically on every run.
const std::array<uint32_t, kRandTableSize> g_randTable = MakeRandTable();

uint32_t BurstAngleIndex(int32_t a) {
  int64_t i = a;
  // Multiples of 90 move on one degree: 0 gives 1, 180 gives 181, -90 gives -89 and then 359, and
  // 360 gives 361 and then 1.
  if (a % 90 == 0) {
    i = static_cast<int64_t>(a) + 1;
    if (i < 0) i = 359;
    if (i >= 360) i = 1;
  }
  // Any other angle outside 0 to 359 wraps instead of reading past the tables.
  return AngleIndex(static_cast<int32_t>(i % 360));
}

CSprite* CopyMasterProjectile(const ProjectileWorld& world, int32_t id) {
  const CSprite* master = nullptr;
  for (const CSprite& m : world.masters->m_projectiles) {
    if (m.m_kind == id) {
      master = &m;
      break;
    }
  }
  if (!master) throw MakeErrorMessage("Requested Projectile Not Found!");
  std::list<CSprite>& live = world.level->m_projectiles;
  // The live list is a std::list, so the returned pointer stays valid as later projectiles are
  // appended.
  live.emplace_back();
  live.back() = *master;
  return &live.back();
}

CSprite* CreateProjectile(const ProjectileWorld& world, int32_t id, CSprite* owner, float x, float y, float vx,
                          float vy) {
  // Only the number of masters is checked here; a kind with no master is caught by the search.
  if (!world.masters || world.masters->m_projectiles.size() < static_cast<std::size_t>(NUM_PROJECTILE_KINDS)) {
    throw MakeErrorMessage("Master List of Projectiles Not Yet Created");
  }
  CSprite* p = CopyMasterProjectile(world, id);
  // The owner is set before the launch because the launches place and face the projectile from it.
  p->m_owner = owner;
  const ProjectileKindInfo* info = ProjectileKindOf(id);
  // An id outside the kind table keeps the plain master copy, with no launch run and no behaviour
  // set.
  if (!info) return p;
  if (info->launch) info->launch(world, *p);
  p->m_behavior = info->behavior;
  // These two kinds start where the burst puts them, overriding any position and velocity their
  // launch set.
  if (id == ProjectileId(ProjectileKind::Shrapnel) || id == ProjectileId(ProjectileKind::Explosiveball)) {
    p->SetPosition(x, y, 0.0f);
    p->SetVelocity(vx, vy);
  }
  return p;
}

void CreateProjectile(int32_t id, CSprite* owner, float x, float y, float vx, float vy) {
  CreateProjectile(CurrentProjectileWorld(), id, owner, x, y, vx, vy);
}

void FireShrapnelBurst(const ProjectileWorld& world, CSprite* projectile, int32_t angleFrom, int32_t angleTo,
                       uint32_t n) {
  // The pieces belong to whoever threw the exploding projectile.
  FireFan(world, ProjectileKind::Shrapnel, static_cast<CSprite*>(projectile->m_owner), projectile->m_pos.x,
          projectile->m_pos.y, angleFrom, angleTo, n, kShrapnelSpeed);
}

void FireShrapnelBurst(CSprite* projectile, int32_t angleFrom, int32_t angleTo, uint32_t n) {
  FireShrapnelBurst(CurrentProjectileWorld(), projectile, angleFrom, angleTo, n);
}

void FireProjectileBurst(const ProjectileWorld& world, CSprite* owner, float x, float y, int32_t angleFrom,
                         int32_t angleTo, uint32_t n) {
  FireFan(world, ProjectileKind::Explosiveball, owner, x, y, angleFrom, angleTo, n, kExplosiveballSpeed);
}

void FireProjectileBurst(CSprite* owner, float x, float y, int32_t angleFrom, int32_t angleTo, uint32_t n) {
  FireProjectileBurst(CurrentProjectileWorld(), owner, x, y, angleFrom, angleTo, n);
}

// Rows must stay in ProjectileKind order, because ProjectileKindOf indexes this table by id minus
// FIRST_PROJECTILE_KIND.
constexpr ProjectileKindInfo kProjectileKinds[NUM_PROJECTILE_KINDS] = {
    {LaunchAirwave, UpdateAirwave},
    {LaunchEnergywave, UpdateEnergywave},
    {LaunchBullet, UpdateBullet},
    {LaunchGrenade, UpdateGrenade},
    {LaunchMine, UpdateMine},
    {LaunchRocket, UpdateRocket},
    {LaunchShrapnel, UpdateShrapnel},
    {LaunchTacoDown, UpdateTacoDown},
    {nullptr, UpdateSmokebomb},
    {nullptr, UpdateCaltrop},
    {LaunchGoat, UpdateGoat},
    {LaunchTacoBack, UpdateTacoBack},
    {LaunchFireball, UpdateFireball},
    {LaunchIceblast, UpdateIceblast},
    {LaunchCross, UpdateCross},
    {LaunchHolybeam, UpdateHolybeam},
    {nullptr, UpdateSpear},
    {nullptr, UpdateScalpel},
    {LaunchSnowBoulderDown, UpdateSnowBoulderDown},
    {LaunchStronggrenade, UpdateStronggrenade},
    {nullptr, UpdateBeachball},
    {LaunchTacoFwd, UpdateTacoFwd},
    {LaunchAcidwater, UpdateAcidwater},
    {LaunchTeddybearbomb, UpdateTeddybearbomb},
    {LaunchExplosiveballoons, UpdateExplosiveballoons},
    {LaunchDummy, UpdateDummy},
    {LaunchExplosiveball, UpdateExplosiveball},
    {LaunchSnowBoulderFwd, UpdateSnowBoulderFwd},
    {LaunchBlizzard, UpdateBlizzard},
};

const ProjectileKindInfo* ProjectileKindOf(int32_t id) {
  // FIRST_PROJECTILE_KIND + 3 gives row 3, the grenade row; ids below the first kind or past the
  // table give null.
  const int32_t index = id - FIRST_PROJECTILE_KIND;
  if (index < 0 || index >= NUM_PROJECTILE_KINDS) return nullptr;
  return &kProjectileKinds[index];
}
