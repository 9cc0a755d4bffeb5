#pragma once
#include <cstdint>

#include "world/fileio/fileio_cdf.h"  // BoxKind

// A box in pixels relative to its sprite's position (the top left corner of the frame cell), for
// a sprite facing right.
struct CollisionBox {
  int32_t top = 0;
  int32_t bottom = 0;
  int32_t left = 0;
  int32_t right = 0;
  BoxKind kind = BoxKind::Body;

  void Set(int32_t t, int32_t b, int32_t l, int32_t r, BoxKind k) {
    top = t;
    bottom = b;
    left = l;
    right = r;
    kind = k;
  }
};

// The box as a left-facing sprite uses it: mirrored within the cell width.
inline void MirrorBox(CollisionBox& out, const CollisionBox& box, uint32_t cellWidth) {
  const int32_t width = static_cast<int32_t>(cellWidth);
  out.top = box.top;
  out.bottom = box.bottom;
  out.kind = box.kind;
  out.left = width - box.right;
  out.right = width - box.left;
}

constexpr int32_t NO_ATTACKER = 8;
constexpr uint32_t KILLED_BY_OUT_BOX_DAMAGE = 666;

// What happened to a sprite in the current frame. Filled by the collision pass late in a frame,
// read by the state handlers in the next one, cleared by that frame's sprite update.
struct CollisionState {
  uint8_t attacking = 0;
  uint8_t hit = 0;
  uint8_t onGround = 0;
  uint8_t blocked = 0;
  uint8_t killed = 0;
  uint8_t touchedFood = 0;
  int32_t foodKind = 0;
  uint32_t damage = 0;
  float impulseX = 0.0f;
  float impulseY = 0.0f;
  int32_t attacker = NO_ATTACKER;
  uint8_t spare[5] = {};
  uint8_t specialHit = 0;
  uint8_t projectileHit = 0;

  void Reset() { *this = CollisionState(); }
};
