#pragma once
#include <cstdint>

#include "platform/clock.h"

class CSprite;
class CLevel;
class PlayerSlot;

constexpr uint32_t EFFECT_WINDOW_MS = 3500;
constexpr uint32_t HIT_ALL_DAMAGE = 60;

// Match-wide effects of one fighter's specials, part of the match's state. Gravity, respectively
// damage, is doubled for 3500 ms after its stamp; a pending hit strikes every character once in
// the next collision pass. A fresh one has both windows closed (stamped one window ago, closed
// for the rest of the match) and no hit pending.
struct MatchEffects {
  uint32_t heavyGravityStart = timeGetTime() - EFFECT_WINDOW_MS;
  uint32_t doubleDamageStart = timeGetTime() - EFFECT_WINDOW_MS;
  uint8_t hitAllPending = 0;

  bool InHeavyGravityWindow() const { return timeGetTime() - heavyGravityStart < EFFECT_WINDOW_MS; }
  bool InDoubleDamageWindow() const { return timeGetTime() - doubleDamageStart < EFFECT_WINDOW_MS; }
};
// Damage is doubled when the effects reached (a character's, the physics') are in their window.
inline bool InDoubleDamageWindow(const MatchEffects* effects) { return effects && effects->InDoubleDamageWindow(); }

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
  // The match's effects, owned by the game; none: never doubled, no hit for everybody.
  MatchEffects* m_effects = nullptr;
};

// The physics pass: gravity on live food items and on every character of the first `count`
// slots, and ground friction for those on their feet.
void ApplyPhysicsPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count, uint32_t dt);
// The collision pass: level objects, the pending match-wide hit, bounce, food, then attacks.
void DoCollisionPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count);
