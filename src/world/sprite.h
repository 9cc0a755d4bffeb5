#pragma once
#include <cstdint>
#include <memory>

#include "fighters/fighter_state_machine.h"
#include "world/collision_box.h"
#include "world/display_info.h"

class CSound;
class ParticleEmitter;

constexpr uint32_t NUM_EMITTER_SLOTS = 16;
constexpr uint32_t NUM_SOUND_SLOTS = 75;  // the player data names 74; the last slot stays empty
constexpr uint32_t NO_EMITTER_SLOT = 666;
constexpr int32_t LIVES_FOR_EVER = -1;
constexpr uint32_t NUM_STATUS_FLAGS = 7;
// Sprites move by velocity x elapsed ms / 112.
constexpr double MOVE_FACTOR = 1.0 / 112.0;

// The values a loader gives a sprite in one call.
struct SpriteInit {
  uint32_t numFrames = 0;
  float x = 0.0f, y = 0.0f, z = 0.0f;
  uint32_t cellWidth = 0;
  uint32_t cellHeight = 0;
  int32_t kind = KIND_NONE;
  bool expired = false;
  float vx = 0.0f, vy = 0.0f;
  int32_t surfaceAngle = 0;
  float mass = 0.0f;
  float bounce = 0.0f;
  float friction = 0.0f;
  int32_t lifetime = LIVES_FOR_EVER;
};

// A drawable that moves, lives for a time, carries typed collision boxes for every animation
// frame and records what happened to it in the current frame.
class CSprite : public DisplayInfo {
 public:
  using Behavior = void (*)(CSprite*);

  CSprite();
  // Copy construction is default construction followed by assignment.
  CSprite(const CSprite& other);
  CSprite& operator=(const CSprite& other);
  ~CSprite();

  void Init(const SpriteInit& init);
  // Every field 0 (the attacker too), no tables, empty slots: what a loader starts from.
  void ClearWhole();
  void Update(uint32_t dt);

  void SetVelocity(float vx, float vy) {
    m_velocity[0] = vx;
    m_velocity[1] = vy;
  }
  void AddVelocity(float dx, float dy) {
    m_velocity[0] += dx;
    m_velocity[1] += dy;
  }
  void GetVelocity(float& vx, float& vy) const {
    vx = m_velocity[0];
    vy = m_velocity[1];
  }
  // Puts the sprite at a point at rest, with no last move behind it to look back along.
  void PlaceStill(float x, float y, float z) {
    SetPosition(x, y, z);
    SetVelocity(0.0f, 0.0f);
    m_lastMove[0] = m_lastMove[1] = 0.0f;
  }
  float GetFriction() const { return m_friction; }
  int32_t GetLifetime() const { return m_lifetime; }
  void SetLifetime(int32_t lifetime) { m_lifetime = lifetime; }
  float GetMass() const { return m_mass; }
  int32_t GetSurfaceAngle() const { return m_surfaceAngle; }

  bool GetStatusFlag(uint32_t i) const { return i < NUM_STATUS_FLAGS && (m_stateBits >> i & 1u) != 0; }
  void SetStatusFlag(uint32_t i, bool on);

  // One table of n zeroed boxes for every animation frame there is now.
  void AllocCollisionBoxes(uint32_t n);
  void FreeCollisionBoxes();
  void SetCollisionBox(uint32_t frame, uint32_t slot, int32_t top, int32_t bottom, int32_t left, int32_t right,
                       BoxKind kind);
  // The slots of one frame's table; null when the frame has none.
  const CollisionBox* GetBoxes(uint32_t frame) const;
  uint32_t GetBoxFrames() const { return m_boxFrames; }
  // The n-th Body box of the current frame, counting from 0 in slot order.
  bool GetBodyBox(uint32_t n, CollisionBox& out) const;
  // Bottom centre of the current frame's Body boxes, relative to the position.
  void GetFootPoint(float& x, float& y) const;

  void ClearEmitterSlots();
  void StopEmitters();
  void ClearSoundSlots();
  // Plays the slot's sound at a 3D position and velocity; false when the slot is empty.
  bool PlaySound3D(uint32_t slot, float x, float y, float z, float vx, float vy, float vz);

  uint32_t m_stateBits = 0;  // one bit per status after "none", in the status name order
  int32_t m_lifetime = LIVES_FOR_EVER;
  int32_t m_damage = 0;
  float m_knockback = 0.0f;
  uint32_t m_boxesPerFrame = 0;
  CollisionState m_contact;
  uint8_t m_hasBoxes = 0;
  uint8_t m_bounced = 0;
  Behavior m_behavior = nullptr;
  int32_t m_phase[3] = {};
  float m_velocity[2] = {0.0f, 0.0f};  // pixels per 112 ms, positive y down
  // How far the last Update moved the sprite: the collision pass looks back along it.
  float m_lastMove[2] = {0.0f, 0.0f};
  int32_t m_surfaceAngle = 0;
  float m_mass = 0.0f;
  float m_bounce = 0.0f;
  float m_friction = 0.0f;
  uint8_t m_hasGravity = 0;
  FighterStateMachine m_machine;  // built only for characters; never copied
  ParticleEmitter* m_emitters[NUM_EMITTER_SLOTS] = {};
  CSound* m_sounds[NUM_SOUND_SLOTS] = {};

 private:
  // m_boxFrames tables of m_boxesPerFrame boxes, frame by frame.
  std::unique_ptr<CollisionBox[]> m_boxes;
  uint32_t m_boxFrames = 0;
};

// The first empty emitter slot of the sprite; NO_EMITTER_SLOT when all are taken or no sprite.
uint32_t GetFreeEmitterSlot(const CSprite* sprite);
