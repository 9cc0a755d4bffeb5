#pragma once
#include <array>
#include <cstdint>
#include <list>

#include "world/collision_box.h"
#include "world/display_info.h"

class CCharacter;
class CSprite;
class PlayerSlot;

// Sine and cosine of the whole degrees 0 to 359, rounded to six decimals.
extern const std::array<float, 360> g_sinTable;
extern const std::array<float, 360> g_cosTable;
// The table index of an angle in whole degrees: any angle, negative ones included, wraps.
inline uint32_t AngleIndex(int32_t degrees) { return static_cast<uint32_t>((degrees % 360 + 360) % 360); }

// Whether two boxes, each offset by its own position, overlap. Boxes that only share an edge do
// not; the answer does not depend on the order.
bool RectsOverlap(const CollisionBox& a, const CollisionBox& b, const Vec3& posA, const Vec3& posB);

// Attacks both ways between two fighters, then their bodies push each other apart.
void ResolveCharacterAttacks(CCharacter& a, CCharacter& b);
// The damage and knockback of one attack of the attacker that landed on the victim.
void ComputeDamage(CCharacter& victim, CCharacter& attacker);
// Every ordered pair of the first `count` slots whose characters are both alive.
void CollideCharacters(PlayerSlot* slots, uint32_t count);

// True when the projectile touched the character; an Attack box hurts it, a Solid box only stops
// the projectile.
bool ProjectileHitTest(CCharacter& character, CSprite& projectile, bool skipOwner);
// True when the character ate the food item, which is then expired.
bool TestFoodPickup(CCharacter& character, CSprite& food);
// Moves A out of B's Solid boxes (sideways first, else vertically; a still A that reached into
// B's side, standing or crouching, goes out the shorter way) and marks A killed when its body
// meets an Out box. True when a box of A met a Solid box of B.
bool ResolveSolidContact(CSprite& a, const CSprite& b);
// A sprite whose last move took it past a Solid box's top going down, or past its bottom going
// up, beyond where ResolveSolidContact puts a body back, is put where it met the first such face
// on its way: a fall lands one pixel inside the floor as a landing leaves it, a rise stops with
// its head under the ceiling; on ground either way, as those rules set it. However long the
// frame, a body comes to rest where a short frame's would. True when so.
bool StopAtFirstFaceCrossed(CSprite& a, const std::list<CSprite>& objects);
// The level's solids against a body that moves among them, a fighter or a food item alike: a long
// move first stops at what it crossed (StopAtFirstFaceCrossed), then every live object lifts,
// stops or kills it (ResolveSolidContact). True when a Solid box was met.
bool ResolveLevelContacts(CSprite& a, const std::list<CSprite>& objects);
// B's friction when A stands in or on a Solid box of B; -1 otherwise.
float GetSurfaceFriction(const CSprite& a, const CSprite& b);
// Solid or Out for the first such box of the sprite's current frame (unmirrored) that overlaps
// the box placed at the position; Empty when none does.
BoxKind GetSolidBoxKind(const Vec3& position, const CollisionBox& box, const CSprite& sprite);
