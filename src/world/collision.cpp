#include "world/collision.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "fighters/fighter_state_machine.h"
#include "world/character.h"
#include "world/float_convert.h"
#include "world/physics.h"
#include "world/player_slot.h"
#include "world/sprite.h"

namespace {

// A body at rest stands one pixel inside its floor; a head stopped by a ceiling touches it from
// below. The slack covers rounding of the way back.
constexpr float kFloorDepth = 1.0f;
constexpr float kRoundingSlack = 1.0f / 64.0f;
constexpr float kLandingSlack = kFloorDepth + kRoundingSlack;

std::array<float, 360> MakeTable(double (*fn)(double)) {
  std::array<float, 360> table{};
  for (int i = 0; i < 360; ++i) {
    const double value = fn(i * 3.14159265358979323846 / 180.0);
    table[static_cast<size_t>(i)] = static_cast<float>(std::round(value * 1e6) / 1e6);
  }
  return table;
}

// A solid's position in whole world pixels, as the box tests take it.
float WholePixels(float v) { return static_cast<float>(TruncToInt32(v)); }

// A box as the sprite uses it now: mirrored within the cell when the sprite faces left.
CollisionBox Facing(const CollisionBox& box, const CSprite& sprite) {
  if (sprite.m_facing == 0) return box;
  CollisionBox out;
  MirrorBox(out, box, sprite.m_cellWidth);
  return out;
}

// The current frame's box slots of a sprite, as a range.
struct FrameBoxes {
  const CollisionBox* first = nullptr;
  uint32_t count = 0;
  const CollisionBox* begin() const { return first; }
  const CollisionBox* end() const { return first + count; }
};
FrameBoxes BoxesOf(const CSprite& sprite) {
  const CollisionBox* boxes = sprite.GetBoxes(sprite.m_frame);
  return boxes ? FrameBoxes{boxes, sprite.m_boxesPerFrame} : FrameBoxes{};
}

bool StrictOverlap(float aLeft, float aRight, float aTop, float aBottom, float bLeft, float bRight, float bTop,
                   float bBottom) {
  return bLeft < aRight && bRight > aLeft && bTop < aBottom && bBottom > aTop;
}

// A still body that reached into B's side goes out sideways, the shorter way, when that is
// shorter than `vertical`, the way out over or under B. True when it moved.
bool OutSidewaysIfShorter(CSprite& a, float aLeft, float aRight, float bLeft, float bRight, float vertical) {
  const float left = aRight - bLeft + 1.0f, right = bRight - aLeft + 1.0f;
  if (!(std::min(left, right) < vertical)) return false;
  a.m_pos.x += left < right ? -left : right;
  a.m_contact.blocked = 1;
  return true;
}

// Does an Attack box of the attacker overlap a Body box of the victim?
bool AttackLands(const CCharacter& attacker, const CCharacter& victim, const CollisionBox& attackBox) {
  const CollisionBox attack = Facing(attackBox, attacker);
  for (const CollisionBox& body : BoxesOf(victim)) {
    if (body.kind != BoxKind::Body) continue;
    if (RectsOverlap(Facing(body, victim), attack, victim.m_pos, attacker.m_pos)) return true;
  }
  return false;
}

void AttacksOn(CCharacter& victim, CCharacter& attacker) {
  if (victim.m_contact.hit) return;
  for (const CollisionBox& box : BoxesOf(attacker)) {
    if (box.kind == BoxKind::Attack && AttackLands(attacker, victim, box)) ComputeDamage(victim, attacker);
  }
}

bool IsDodging(const CCharacter& ch) { return ch.m_machine.CurrentState() == FighterState::Dodge; }

// The first overlap of two Body boxes pushes the fighters apart, the left one a little harder.
void PushBodies(CCharacter& a, CCharacter& b) {
  for (const CollisionBox& bStored : BoxesOf(b)) {
    if (bStored.kind != BoxKind::Body) continue;
    const CollisionBox bb = Facing(bStored, b);
    for (const CollisionBox& aStored : BoxesOf(a)) {
      if (aStored.kind != BoxKind::Body) continue;
      const CollisionBox ab = Facing(aStored, a);
      if (!RectsOverlap(ab, bb, a.m_pos, b.m_pos)) continue;
      const int32_t centreA = TruncToInt32((ab.left + ab.right + a.m_pos.x) * 0.5);
      const int32_t centreB = TruncToInt32((bb.left + bb.right + b.m_pos.x) * 0.5);
      if (centreA < centreB) {
        const double v = (bb.left - ab.right) * 0.06;
        a.m_pushX = static_cast<float>(v * 1.2);
        b.m_pushX = static_cast<float>(-v);
      } else {
        const double v = (ab.left - bb.right) * 0.06;
        b.m_pushX = static_cast<float>(v);
        a.m_pushX = static_cast<float>(-v);
      }
      return;
    }
  }
}

// Strength factors of the seven normal attacks, by state id.
constexpr float kNormalAttackFactor[7] = {1.0f, 1.3f, 1.05f, 0.9f, 1.2f, 1.0f, 0.9f};
constexpr int32_t kMinimumDamage = 5;
constexpr float kSlashKnockback = 42.0f;
constexpr int32_t kStrikeType = 0;
constexpr int32_t kSlashType = 1;
constexpr uint32_t kAerialSpecialEntry = 11;  // the aerial special uses Special Attack #4's entry

void MarkHit(CCharacter& victim, CCharacter& attacker) {
  victim.m_contact.hit = 1;
  victim.m_contact.attacker = static_cast<int32_t>(attacker.m_playerIndex);
  attacker.m_contact.attacking = 1;
}

void SetImpulse(CCharacter& victim, const CCharacter& attacker, float k, int32_t angle) {
  const uint32_t i = AngleIndex(angle);
  float x = k * g_cosTable[i];
  victim.m_contact.impulseY = -(k * g_sinTable[i]);
  if (attacker.m_facing == 1) x = -x;
  victim.m_contact.impulseX = x;
}

}  // namespace

const std::array<float, 360> g_sinTable = MakeTable(static_cast<double (*)(double)>(std::sin));
const std::array<float, 360> g_cosTable = MakeTable(static_cast<double (*)(double)>(std::cos));

bool RectsOverlap(const CollisionBox& a, const CollisionBox& b, const Vec3& posA, const Vec3& posB) {
  return StrictOverlap(a.left + posA.x, a.right + posA.x, a.top + posA.y, a.bottom + posA.y, b.left + posB.x,
                       b.right + posB.x, b.top + posB.y, b.bottom + posB.y);
}

void ResolveCharacterAttacks(CCharacter& a, CCharacter& b) {
  AttacksOn(a, b);
  AttacksOn(b, a);
  if (IsDodging(a) || IsDodging(b)) return;
  PushBodies(a, b);
}

void ComputeDamage(CCharacter& victim, CCharacter& attacker) {
  const int32_t state = StateId(attacker.m_machine.CurrentState());
  CollisionState& contact = victim.m_contact;
  if (state >= StateId(FighterState::NormalStandAttack) && state <= StateId(FighterState::CrouchingForwardAttack)) {
    const AttackInfo& e = attacker.m_attacks[state];
    const int32_t d = TruncToInt32(static_cast<double>(attacker.m_strength) * kNormalAttackFactor[state]);
    const int64_t def = victim.m_defense;  // wide, so no defense overflows the sums below
    MarkHit(victim, attacker);
    float k = kSlashKnockback;
    if (e.type == kSlashType) {
      victim.m_soundFlagA = 1;
    } else if (e.type == kStrikeType) {
      // Defense -1 or a weightless victim would divide by zero: such a hit knocks nothing back.
      k = (def == -1 || victim.m_mass == 0.0f)
              ? 0.0f
              : attacker.m_mass / victim.m_mass * static_cast<float>(d / (def + 1)) * e.knockBack;
    }
    contact.damage = static_cast<uint32_t>(std::clamp<int64_t>(d - def, kMinimumDamage, INT32_MAX));
    SetImpulse(victim, attacker, k, e.angle);
  } else if (state >= StateId(FighterState::AerialSpecialAttack) && state <= StateId(FighterState::BestSpecialAttack)) {
    const uint32_t entry = state == StateId(FighterState::AerialSpecialAttack) ? kAerialSpecialEntry
                                                                                : static_cast<uint32_t>(state);
    const AttackInfo& e = attacker.m_attacks[entry];
    MarkHit(victim, attacker);
    contact.specialHit = 1;
    contact.damage = static_cast<uint32_t>(e.rawDamage);
    SetImpulse(victim, attacker, e.knockBack, e.angle);
  } else {
    return;
  }
  if (InDoubleDamageWindow(victim.m_matchEffects)) contact.damage *= 2;
}

void CollideCharacters(PlayerSlot* slots, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* a = slots[i].m_character;
    if (!a || a->m_expired) continue;
    for (uint32_t j = 0; j < count; ++j) {
      CCharacter* b = slots[j].m_character;
      if (j == i || !b || b->m_expired) continue;
      ResolveCharacterAttacks(*a, *b);
    }
  }
}

bool ProjectileHitTest(CCharacter& character, CSprite& projectile, bool skipOwner) {
  CSprite* owner = static_cast<CSprite*>(projectile.m_owner);
  if (skipOwner && owner == &character) return false;
  bool touched = false;
  CollisionState& contact = character.m_contact;
  for (const CollisionBox& pBox : BoxesOf(projectile)) {
    for (const CollisionBox& cBox : BoxesOf(character)) {
      if (cBox.kind != BoxKind::Body) continue;
      if (pBox.kind == BoxKind::Attack &&
          RectsOverlap(Facing(pBox, projectile), Facing(cBox, character), projectile.m_pos, character.m_pos)) {
        contact.hit = 1;
        contact.specialHit = 1;
        contact.projectileHit = 1;
        contact.damage = static_cast<uint32_t>(projectile.m_damage);
        if (InDoubleDamageWindow(character.m_matchEffects)) contact.damage *= 2;
        const float vx = projectile.m_velocity[0];
        const float vy = projectile.m_velocity[1];
        const float length = std::sqrt(vx * vx + vy * vy);
        // A projectile at rest has no direction: it hurts without pushing.
        contact.impulseX = length > 0.0f ? vx / length * projectile.m_knockback : 0.0f;
        contact.impulseY = length > 0.0f ? vy / length * projectile.m_knockback : 0.0f;
        touched = true;
      } else if (pBox.kind == BoxKind::Solid && RectsOverlap(pBox, cBox, projectile.m_pos, character.m_pos)) {
        touched = true;
      }
    }
  }
  if (touched && owner) contact.attacker = static_cast<int32_t>(static_cast<CCharacter*>(owner)->m_playerIndex);
  return touched;
}

bool TestFoodPickup(CCharacter& character, CSprite& food) {
  for (const CollisionBox& fBox : BoxesOf(food)) {
    if (fBox.kind != BoxKind::Food) continue;
    for (const CollisionBox& cBox : BoxesOf(character)) {
      if (cBox.kind != BoxKind::Body) continue;
      if (!RectsOverlap(Facing(cBox, character), Facing(fBox, food), character.m_pos, food.m_pos)) continue;
      character.m_contact.touchedFood = 1;
      character.m_contact.foodKind = food.m_kind;
      food.m_expired = 1;
      food.m_lifetime = 0;
      return true;
    }
  }
  return false;
}

bool ResolveSolidContact(CSprite& a, const CSprite& b) {
  bool touched = false;
  for (const CollisionBox& bStored : BoxesOf(b)) {
    if (bStored.kind != BoxKind::Solid && bStored.kind != BoxKind::Out) continue;
    const CollisionBox bb = Facing(bStored, b);
    for (const CollisionBox& aStored : BoxesOf(a)) {
      const CollisionBox ab = Facing(aStored, a);
      if (bb.kind == BoxKind::Out) {
        if (ab.kind == BoxKind::Body && RectsOverlap(ab, bb, a.m_pos, b.m_pos)) {
          a.m_contact.killed = 1;
          a.m_contact.hit = 1;
          a.m_contact.damage = KILLED_BY_OUT_BOX_DAMAGE;
        }
        continue;
      }
      if (ab.kind != BoxKind::Body && ab.kind != BoxKind::Food && ab.kind != BoxKind::Solid) continue;
      // The solid box in whole world pixels.
      const float bx = WholePixels(b.m_pos.x);
      const float by = WholePixels(b.m_pos.y);
      const float bLeft = bx + bb.left, bRight = bx + bb.right, bTop = by + bb.top, bBottom = by + bb.bottom;
      const float aLeft = a.m_pos.x + ab.left, aRight = a.m_pos.x + ab.right;
      const float aTop = a.m_pos.y + ab.top, aBottom = a.m_pos.y + ab.bottom;
      const float vx = a.m_velocity[0], vy = a.m_velocity[1];
      // Sideways with the box one pixel shorter at both ends, so standing on a floor is no wall.
      if (StrictOverlap(aLeft, aRight, aTop + 1.0f, aBottom - 1.0f, bLeft, bRight, bTop, bBottom)) {
        touched = true;
        if (vx > 0.0f && aRight > bLeft && aLeft < bLeft) {
          a.m_pos.x = bLeft - ab.right - 1.0f;
          a.m_contact.blocked = 1;
          continue;
        }
        if (vx < 0.0f && aRight > bRight && aLeft < bRight) {
          a.m_pos.x = bRight - ab.left + 1.0f;
          a.m_contact.blocked = 1;
          continue;
        }
      }
      if (!StrictOverlap(aLeft, aRight, aTop, aBottom, bLeft, bRight, bTop, bBottom)) continue;
      touched = true;
      // The way up onto B's top, leaving one pixel inside as a landing does.
      const float wayUp = aBottom - bTop - kFloorDepth;
      if (vy > 0.0f && aBottom > bTop && aTop < bTop) {
        // A still body whose feet were already below the top before this frame's move came to B's
        // side, not down onto it (a pose that reaches into a step beside it): it goes out the
        // shorter way, not up a step taller than its reach into B.
        if (vx == 0.0f && aBottom - a.m_lastMove[1] > bTop + kLandingSlack &&
            OutSidewaysIfShorter(a, aLeft, aRight, bLeft, bRight, wayUp)) {
          continue;
        }
        // One pixel stays inside, so the contact is found again next frame.
        a.m_pos.y = bTop - ab.bottom + kFloorDepth;
        a.m_contact.onGround = 1;
      } else if (vy < 0.0f && aBottom > bBottom && aTop < bBottom) {
        a.m_pos.y = bBottom - ab.top;
        a.m_contact.onGround = 1;
      } else if (vx == 0.0f && vy > 0.0f && aTop >= bTop) {
        // A still body under gravity's pull, wholly below B's top (a crouch beside a step): it
        // reached into B's side and goes out the shorter way, unless B's top or bottom is nearer.
        OutSidewaysIfShorter(a, aLeft, aRight, bLeft, bRight, std::min(wayUp, bBottom - aTop));
      }
    }
  }
  return touched;
}

bool StopAtFirstFaceCrossed(CSprite& a, const std::list<CSprite>& objects) {
  const float moveX = a.m_lastMove[0], moveY = a.m_lastMove[1];
  if (moveY == 0.0f || std::isnan(moveY)) return false;
  const bool down = moveY > 0.0f;
  const float fromX = a.m_pos.x - moveX, fromY = a.m_pos.y - moveY;
  float first = 2.0f;  // the earliest meeting, as a fraction of the move
  float stopX = 0.0f, stopY = 0.0f;
  for (const CSprite& b : objects) {
    if (b.m_expired) continue;
    const float bx = WholePixels(b.m_pos.x);
    const float by = WholePixels(b.m_pos.y);
    for (const CollisionBox& bStored : BoxesOf(b)) {
      if (bStored.kind != BoxKind::Solid) continue;
      const CollisionBox bb = Facing(bStored, b);
      const float bLeft = bx + bb.left, bRight = bx + bb.right;
      // Going down a body meets a floor's top with its bottom; going up, a ceiling's bottom with
      // its top. `ahead` turns a distance into one along the move.
      const float face = by + (down ? bb.top : bb.bottom);
      const float ahead = down ? 1.0f : -1.0f;
      const float depth = down ? kFloorDepth : 0.0f;
      for (const CollisionBox& aStored : BoxesOf(a)) {
        if (aStored.kind != BoxKind::Body && aStored.kind != BoxKind::Food && aStored.kind != BoxKind::Solid) continue;
        const CollisionBox ab = Facing(aStored, a);
        const float lead = down ? ab.bottom : ab.top;
        const float trail = down ? ab.top : ab.bottom;
        const float fromLead = fromY + lead;
        // A body that started beyond the face, or whose far edge has not crossed it yet, is the
        // contact rule's: it lifts a landing body and stops a head from below.
        if ((fromLead - face) * ahead > depth + kRoundingSlack || (face - (a.m_pos.y + trail)) * ahead > 0.0f) continue;
        const float t = std::clamp((face - fromLead) / moveY, 0.0f, 1.0f);
        const float x = fromX + t * moveX;
        if (t >= first || !(x + ab.left < bRight && x + ab.right > bLeft)) continue;
        first = t;
        stopX = x;
        stopY = face - lead + depth * ahead;
      }
    }
  }
  if (first > 1.0f) return false;
  a.m_pos.x = stopX;
  a.m_pos.y = stopY;
  a.m_contact.onGround = 1;
  return true;
}

bool ResolveLevelContacts(CSprite& a, const std::list<CSprite>& objects) {
  bool touched = StopAtFirstFaceCrossed(a, objects);
  for (const CSprite& object : objects) {
    if (!object.m_expired && ResolveSolidContact(a, object)) touched = true;
  }
  return touched;
}

float GetSurfaceFriction(const CSprite& a, const CSprite& b) {
  for (const CollisionBox& bBox : BoxesOf(b)) {
    if (bBox.kind != BoxKind::Solid) continue;
    const CollisionBox bb = Facing(bBox, b);
    for (const CollisionBox& aBox : BoxesOf(a)) {
      if (aBox.kind != BoxKind::Body && aBox.kind != BoxKind::Food && aBox.kind != BoxKind::Solid) continue;
      if (RectsOverlap(Facing(aBox, a), bb, a.m_pos, b.m_pos)) return b.m_friction;
    }
  }
  return -1.0f;
}

BoxKind GetSolidBoxKind(const Vec3& position, const CollisionBox& box, const CSprite& sprite) {
  for (const CollisionBox& s : BoxesOf(sprite)) {
    if (s.kind != BoxKind::Solid && s.kind != BoxKind::Out) continue;
    if (RectsOverlap(box, s, position, sprite.m_pos)) return s.kind;
  }
  return BoxKind::Empty;
}
