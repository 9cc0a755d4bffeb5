#pragma once
#include <cstdint>

class CSprite;
class CLevel;
class PlayerSlot;

// Match-wide effects of one fighter's specials, one set for the whole run. Gravity, respectively
// damage, is doubled for 3500 ms after its stamp; a pending hit strikes every character once in
// the next collision pass.
extern uint32_t g_heavyGravityStart;
extern uint32_t g_doubleDamageStart;
extern uint8_t g_hitAllPending;

constexpr uint32_t EFFECT_WINDOW_MS = 3500;
constexpr uint32_t HIT_ALL_DAMAGE = 60;

bool InHeavyGravityWindow();
bool InDoubleDamageWindow();
// A new match starts with both windows closed and no hit pending, whatever the last one left.
void ClearMatchEffects();

// Gravity, ground friction and the bounce of a hurt sprite.
class CPhysics {
 public:
  void SetGravity(float x, float y) {
    m_gravity[0] = x;
    m_gravity[1] = y;
  }
  // velocity += gravity x dt / 100, twice the gravity in the heavy-gravity window.
  void ApplyGravity(CSprite& sprite, uint32_t dt) const;
  // Brakes vx towards 0 by dt x 0.2 x k, stopping at 0: a long frame never turns the body round.
  void ApplyFriction(CSprite& sprite, float k, uint32_t dt) const;
  // A sprite that hit the ground or a wall this frame rebounds at 0.8 of its speed.
  void Bounce(CSprite& sprite) const;

  float m_gravity[2] = {0.0f, 0.0f};
};

// The physics pass: gravity on live food items and on every character of the first `count`
// slots, and ground friction for those on their feet.
void ApplyPhysicsPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count, uint32_t dt);
// The collision pass: level objects, the pending match-wide hit, bounce, food, then attacks.
void DoCollisionPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count);
