/*
 * Applies gravity, friction and bounce to sprites, and runs the frame's physics and collision
 * passes over food items, level objects and the characters of the player slots. ApplyPhysicsPass
 * only changes velocities. DoCollisionPass then resolves level contacts, delivers a pending
 * match-wide hit, bounces hurt fighters, lets live ones pick up food, and finally collides the
 * characters with each other. The pending hit is cleared once, after the loop, so every character
 * of the slots receives it.
 */
#include "world/physics.h"

#include <algorithm>

#include "fighters/fighter_state_machine.h"
#include "platform/clock.h"
#include "world/character.h"
#include "world/collision.h"
#include "world/level.h"
#include "world/player_slot.h"

void CPhysics::ApplyGravity(CSprite& sprite, uint32_t dt) const {
  // With dt 16, scale is 0.16, so a gravity y of 10 adds 1.6 to the velocity, or 3.2 inside the
  // heavy-gravity window.
  const double scale = dt * 0.01 * (m_effects && m_effects->InHeavyGravityWindow() ? 2.0 : 1.0);
  sprite.m_velocity[0] = static_cast<float>(sprite.m_velocity[0] + m_gravity[0] * scale);
  sprite.m_velocity[1] = static_cast<float>(sprite.m_velocity[1] + m_gravity[1] * scale);
}

void CPhysics::ApplyFriction(CSprite& sprite, float k, uint32_t dt) const {
  float& vx = sprite.m_velocity[0];
  const double braking = dt * 0.2 * k;
  // It brakes to a stop and never turns the body round, however long the frame.
  if (vx > 0.25f) {
    // With vx 1.0, k 0.5 and dt 20, braking is 2.0, and the max clamps the result to 0 rather than
    // -1.
    vx = static_cast<float>(std::max(vx - braking, 0.0));
  } else if (vx < -0.25f) {
    vx = static_cast<float>(std::min(vx + braking, 0.0));
  } else {
    // A speed between -0.25 and 0.25 is set to 0 at once.
    vx = 0.0f;
  }
}

void CPhysics::Bounce(CSprite& sprite) const {
  constexpr float kRebound = -0.8f;
  // Ground contact is tested first, so a sprite that is both on the ground and blocked only
  // rebounds vertically.
  if (sprite.m_contact.onGround) {
    sprite.m_velocity[1] *= kRebound;
    sprite.m_bounced = 1;
  } else if (sprite.m_contact.blocked) {
    sprite.m_velocity[0] *= kRebound;
    sprite.m_bounced = 1;
  }
}

namespace {

// In the air, attacking in the air or hurt: the fighter slides without friction.
bool SlidesFreely(const CCharacter& ch) {
  switch (ch.m_machine.CurrentState()) {
    case FighterState::Aerial:
    case FighterState::AerialUpAttack:
    case FighterState::AerialDownAttack:
    case FighterState::AerialForwardAttack:
    case FighterState::AerialSpecialAttack:
    case FighterState::Damaged:
      return true;
    default:
      return false;
  }
}

}  // namespace

void ApplyPhysicsPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count, uint32_t dt) {
  for (CSprite& food : level.m_foodItems) {
    if (!food.m_expired) physics.ApplyGravity(food, dt);
  }
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* ch = slots[i].m_character;
    if (!ch) continue;
    physics.ApplyGravity(*ch, dt);
    if (SlidesFreely(*ch)) continue;
    // Standing across several surfaces brakes with their average friction.
    float sum = 0.0f;
    int found = 0;
    for (const CSprite& object : level.m_objects) {
      if (object.m_expired) continue;
      const float f = GetSurfaceFriction(*ch, object);
      // A result of -1 is left out of both the sum and the count, so two surfaces of 0.4 and 0.6
      // average to 0.5.
      if (f == -1.0f) continue;
      sum += f;
      ++found;
    }
    if (found > 0) physics.ApplyFriction(*ch, sum / static_cast<float>(found), dt);
  }
}

void DoCollisionPass(const CPhysics& physics, CLevel& level, PlayerSlot* slots, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    CCharacter* ch = slots[i].m_character;
    if (!ch) continue;
    ResolveLevelContacts(*ch, level.m_objects);
    if (physics.m_effects && physics.m_effects->hitAllPending) {
      ch->m_contact.hit = 1;
      // Inside the double-damage window this adds 120 instead of 60.
      ch->m_contact.damage += physics.m_effects->InDoubleDamageWindow() ? 2 * HIT_ALL_DAMAGE : HIT_ALL_DAMAGE;
    }
    if (ch->m_machine.CurrentState() == FighterState::Damaged) physics.Bounce(*ch);
    // An expired character still had its contacts, hit and bounce applied above, but it picks up
    // no food.
    if (ch->m_expired) continue;
    for (CSprite& food : level.m_foodItems) {
      if (!food.m_expired) TestFoodPickup(*ch, food);
    }
  }
  if (physics.m_effects) physics.m_effects->hitAllPending = 0;
  CollideCharacters(slots, count);
}
