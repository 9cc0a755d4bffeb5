// Where each kind starts, how fast and with what: every launch places the projectile relative to
// its owner, faces it the owner's way and sets its gravity; some start effects that follow it.
#include "platform/clock.h"
#include "world/float_convert.h"
#include "world/projectiles/effects.h"
#include "world/projectiles/projectiles.h"

namespace {

// The owner as the launches see it: position, cell and facing. No owner launches from (0, 0).
struct Origin {
  double x = 0.0, y = 0.0, w = 0.0, h = 0.0;
  bool left = false;
};
Origin OriginOf(const CSprite& p) {
  const auto* owner = static_cast<const CSprite*>(p.m_owner);
  if (!owner) return {};
  return {owner->m_pos.x, owner->m_pos.y, static_cast<double>(owner->m_cellWidth),
          static_cast<double>(owner->m_cellHeight), owner->m_facing != 0};
}

// An x offset from the owner: a fixed part plus a share of the owner's cell width.
struct Along {
  double pixels = 0.0;
  double ofWidth = 0.0;
};
constexpr Along OfWidth(double share) { return {0.0, share}; }

// Whether the projectile falls, or keeps what its master says.
enum Gravity { kNoGravity, kFalls, kKeepGravity };

// Where and how a launch starts: the start point (x + right or left offset, y + dy + dh x H), the
// velocity facing right (mirrored in x when facing left), and the gravity.
struct Start {
  Along right;
  Along left;
  double dy = 0.0;
  double dh = 0.0;
  float vx = 0.0f;
  float vy = 0.0f;
  Gravity gravity = kNoGravity;
};

// Places the projectile at its start, facing the owner's way at z 0.
Origin Place(CSprite& p, const Start& s) {
  const Origin o = OriginOf(p);
  const Along& a = o.left ? s.left : s.right;
  const double x = o.x + a.pixels + a.ofWidth * o.w;
  const double y = o.y + s.dy + s.dh * o.h;
  p.SetPosition(static_cast<float>(x), static_cast<float>(y), 0.0f);
  p.SetVelocity(o.left ? -s.vx : s.vx, s.vy);
  p.m_facing = o.left ? 1 : 0;
  if (s.gravity != kKeepGravity) p.m_hasGravity = s.gravity == kFalls ? 1 : 0;
  return o;
}

// Smoke and flame that trail the projectile.
void TrailSmokeAndFlame(const ProjectileWorld& w, CSprite& p) {
  StartEffect(w, {EFFECT_SMOKE, EFFECT_FLAME}, p.m_pos.x, p.m_pos.y, 0.0f, 0.0f, &p);
}

// A jet of sparks behind the projectile; returns the slot its emitter went into.
uint32_t SparkJet(const ProjectileWorld& w, CSprite& p) {
  const uint32_t slot = GetFreeEmitterSlot(&p);
  StartEffect(w, {EFFECT_SPARK_JET}, p.m_pos.x, p.m_pos.y, p.m_velocity[0], p.m_velocity[1], &p);
  return slot;
}

// Falls from the sky above the owner: the start height is fixed.
void FromTheSky(CSprite& p, float vy) {
  constexpr double kSkyY = 100.0;
  const Origin o = OriginOf(p);
  p.SetPosition(static_cast<float>(o.x + o.w * 0.5 - 32.0), static_cast<float>(kSkyY), 0.0f);
  p.SetVelocity(0.0f, vy);
  p.m_facing = o.left ? 1 : 0;
  p.m_hasGravity = 1;
  p.SetLifetime(LIVES_FOR_EVER);
}

int32_t Mod25(float v) { return TruncToInt32(v) % 25; }

}  // namespace

void LaunchAirwave(const ProjectileWorld& w, CSprite& p) {
  Place(p, {.right = {80}, .left = {-15}, .dy = 50, .vx = 75, .gravity = kNoGravity});
  TrailSmokeAndFlame(w, p);
}

void LaunchEnergywave(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {-10}, .left = {-10}, .dh = 0.25, .vy = -75, .gravity = kNoGravity});
  p.SetAnimationRange(0, 1);
}

void LaunchBullet(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {66}, .left = {10}, .dy = 49, .vx = 50, .gravity = kNoGravity});
}

void LaunchGrenade(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {50}, .left = {35}, .dy = 35, .vx = 50, .vy = -75, .gravity = kFalls});
}

void LaunchMine(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.5), .left = OfWidth(0.5), .dh = 0.8, .vy = 15, .gravity = kFalls});
  p.SetLifetime(LIVES_FOR_EVER);
  p.SetAnimationRange(0, p.GetNumFrames() > 0 ? p.GetNumFrames() - 1 : 0);
}

void LaunchRocket(const ProjectileWorld& w, CSprite& p) {
  const Origin o = Place(p, {.right = {75}, .left = {-55}, .dy = 35, .vx = 20, .gravity = kNoGravity});
  const uint32_t slot = GetFreeEmitterSlot(&p);
  const float x = o.left ? p.m_pos.x + 220.0f : p.m_pos.x;
  StartEffect(w, {EFFECT_SMOKE, EFFECT_FLAME}, x, p.m_pos.y + 30.0f, 0.0f, 0.0f, &p);
  // The exhaust sits at the rocket's tail.
  const float offsetX = o.left ? static_cast<float>(p.m_cellWidth) - 15.0f : -15.0f;
  SetEmitterOffset(p, slot, offsetX, -5.0f);
  SetEmitterOffset(p, slot + 1, offsetX, -5.0f);
}

void LaunchShrapnel(const ProjectileWorld&, CSprite& p) {
  const Origin o = OriginOf(p);
  p.m_pos.z = 0.0f;
  p.m_facing = o.left ? 1 : 0;
  p.m_hasGravity = 1;
  p.SetLifetime(6000);
}

void LaunchTacoDown(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.5), .left = OfWidth(0.5), .dh = 0.8, .vx = 5, .vy = 10, .gravity = kFalls});
}

void LaunchGoat(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {20}, .left = {-20}, .dy = 30, .vx = 25, .gravity = kFalls});
  p.SetAnimationRange(0, 1);
}

// Thrown backwards: away from where the owner faces.
void LaunchTacoBack(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.5), .left = OfWidth(0.5), .dh = 0.5, .vx = -50, .gravity = kNoGravity});
}

void LaunchFireball(const ProjectileWorld& w, CSprite& p) {
  Place(p, {.right = {50}, .left = {-15}, .dy = 35, .vx = 75, .gravity = kNoGravity});
  TrailSmokeAndFlame(w, p);
}

void LaunchIceblast(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {50}, .left = {-15}, .dy = 35, .vx = 50, .gravity = kNoGravity});
}

void LaunchCross(const ProjectileWorld& w, CSprite& p) {
  const Origin o = Place(p, {.right = OfWidth(0.5), .left = OfWidth(0.5), .dh = 0.5, .vx = 50, .gravity = kNoGravity});
  p.m_rotation = 90.0f;
  const uint32_t slot = SparkJet(w, p);
  const double cw = p.m_cellWidth;
  const double ch = p.m_cellHeight;
  SetEmitterOffset(p, slot, static_cast<float>(o.left ? cw : -cw * 0.5 - 10.0), static_cast<float>(ch * 0.5));
}

void LaunchHolybeam(const ProjectileWorld& w, CSprite& p) {
  const Origin o =
      Place(p, {.right = OfWidth(0.5), .left = OfWidth(0.5), .dy = -20, .vx = 75, .gravity = kKeepGravity});
  const uint32_t slot = SparkJet(w, p);
  const double cw = p.m_cellWidth;
  const double ch = p.m_cellHeight;
  SetEmitterOffset(p, slot, static_cast<float>(o.left ? cw : 0.0), static_cast<float>(ch * 0.5));
}

void LaunchSnowBoulderDown(const ProjectileWorld&, CSprite& p) { FromTheSky(p, 50.0f); }

void LaunchStronggrenade(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = {50}, .left = {35}, .dy = 35, .vx = 50, .vy = -75, .gravity = kFalls});
}

void LaunchTacoFwd(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.6), .left = OfWidth(0.13), .dh = 0.25, .vx = 30, .gravity = kNoGravity});
}

void LaunchAcidwater(const ProjectileWorld& w, CSprite& p) {
  Place(p, {.right = {50}, .left = {-15}, .dy = 35, .vx = 5, .gravity = kNoGravity});
  StartEffect(w, {EFFECT_SMOKE}, p.m_pos.x, p.m_pos.y, 0.0f, 0.0f, &p);
}

void LaunchTeddybearbomb(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.6), .left = OfWidth(-0.25), .dh = 0.25, .vx = 30, .vy = -30, .gravity = kFalls});
}

void LaunchExplosiveballoons(const ProjectileWorld&, CSprite& p) {
  const Origin o =
      Place(p, {.right = OfWidth(0.6), .left = OfWidth(-0.25), .dh = 0.3, .vy = -5, .gravity = kNoGravity});
  const float px = p.m_pos.x;
  const float py = p.m_pos.y;
  const auto ox = static_cast<float>(o.x);
  const auto oy = static_cast<float>(o.y);
  // Seeds of the drift; an out-of-range quotient gives the defined "integer indefinite".
  p.m_phase[0] = py != 0.0f ? TruncToInt32(px / py * 2345.0f) : Mod25(px);
  p.m_phase[1] = px != 0.0f ? TruncToInt32(py / px * 3456.0f) : Mod25(py);
  p.m_phase[2] = ox != 0.0f ? static_cast<int32_t>(static_cast<uint32_t>(TruncToInt32(oy / ox)) * 4567u) : Mod25(oy);
}

void LaunchDummy(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(0.6), .left = OfWidth(-0.25), .vx = 7, .vy = -5, .gravity = kFalls});
}

void LaunchExplosiveball(const ProjectileWorld& w, CSprite& p) {
  Place(p, {.right = {50}, .left = {0}, .dy = 35, .vx = 25, .vy = 35, .gravity = kFalls});
  StartEffect(w, {EFFECT_NONE, EFFECT_FLAME}, p.m_pos.x, p.m_pos.y, 0.0f, 0.0f, &p);
}

void LaunchSnowBoulderFwd(const ProjectileWorld&, CSprite& p) {
  Place(p, {.right = OfWidth(1.0), .left = OfWidth(-0.5), .vx = 50, .gravity = kKeepGravity});
}

void LaunchBlizzard(const ProjectileWorld&, CSprite& p) { FromTheSky(p, 65.0f); }
