/*
 * Implements a moving drawable with a lifetime, a velocity, a per-frame table of typed collision
 * boxes, and slots for particle emitters and sounds. Update ages the lifetime, moves the sprite by
 * velocity times elapsed milliseconds, records that move for the collision pass, resets contact
 * state and then animates. Collision boxes live in one flat array of m_boxFrames rows of
 * m_boxesPerFrame boxes each. The array is sized from the frame count when it is allocated, so the
 * frames must be set up before AllocCollisionBoxes. Emitter slots are links that do not own their
 * emitters; stopping one marks it done and clears its owner before the slot is emptied.
 */
#include "world/sprite.h"

#include <algorithm>
#include <cstring>

#include "engine/sound.h"
#include "platform/clock.h"
#include "world/particles/particle_emitter.h"

CSprite::CSprite() = default;

CSprite::CSprite(const CSprite& other) : CSprite() { *this = other; }

CSprite& CSprite::operator=(const CSprite& other) {
  if (this == &other) return *this;
  // Saved and restored around the base assignment, so this sprite keeps its own rotation whatever
  // the base copies.
  const float rotation = m_rotation;
  DisplayInfo::operator=(other);
  m_rotation = rotation;

  // The old table is freed first, so a copy of a sprite without boxes ends with none.
  FreeCollisionBoxes();
  m_hasBoxes = other.m_hasBoxes;
  if (other.m_hasBoxes) {
    m_boxFrames = other.m_boxFrames;
    m_boxesPerFrame = other.m_boxesPerFrame;
    // The product is 64-bit, so a large frame count times the boxes per frame cannot wrap before
    // the allocation.
    const uint64_t count = static_cast<uint64_t>(m_boxFrames) * m_boxesPerFrame;
    if (other.m_boxes && count > 0) {
      m_boxes = std::make_unique<CollisionBox[]>(count);
      for (uint64_t i = 0; i < count; ++i) {
        m_boxes[i] = other.m_boxes[i];
        // A copied box whose right edge is 0 becomes Empty, so it is skipped wherever boxes are
        // filtered by kind.
        if (m_boxes[i].right == 0) m_boxes[i].kind = BoxKind::Empty;
      }
    }
  }

  m_velocity[0] = other.m_velocity[0];
  m_velocity[1] = other.m_velocity[1];
  m_surfaceAngle = other.m_surfaceAngle;
  m_mass = other.m_mass;
  m_bounce = other.m_bounce;
  m_friction = other.m_friction;
  m_hasGravity = other.m_hasGravity;
  m_facing = other.m_facing;
  m_stateBits = other.m_stateBits;
  m_lifetime = other.m_lifetime;
  // The state machine stays unbuilt: only characters have built machines and they are never
  // copied. The copy follows no emitter of the source and has no sounds. Emitters that
  // followed this sprite stop: with their slots emptied nothing would tell them when it goes.
  StopEmitters();
  m_damage = other.m_damage;
  m_knockback = other.m_knockback;
  return *this;
}

CSprite::~CSprite() {
  // Emitters are told to stop here so none keeps a pointer to this sprite after it is gone.
  FreeCollisionBoxes();
  StopEmitters();
  m_machine.Shutdown();
}

void CSprite::Init(const SpriteInit& init) {
  DisplayInfo::Init(init.numFrames, init.x, init.y, init.z, init.cellWidth, init.cellHeight, init.kind,
                    init.expired);
  m_velocity[0] = init.vx;
  m_velocity[1] = init.vy;
  m_surfaceAngle = init.surfaceAngle;
  m_mass = init.mass;
  m_bounce = init.bounce;
  m_friction = init.friction;
  m_lifetime = init.lifetime;
}

void CSprite::ClearWhole() {
  DisplayInfo::ClearWhole();
  m_stateBits = 0;
  m_lifetime = 0;
  m_damage = 0;
  m_knockback = 0.0f;
  FreeCollisionBoxes();
  m_boxesPerFrame = 0;
  m_contact = CollisionState();
  m_contact.attacker = 0;
  m_hasBoxes = 0;
  m_bounced = 0;
  m_behavior = nullptr;
  std::fill(std::begin(m_phase), std::end(m_phase), 0);
  m_velocity[0] = m_velocity[1] = 0.0f;
  m_lastMove[0] = m_lastMove[1] = 0.0f;
  m_surfaceAngle = 0;
  m_mass = 0.0f;
  m_bounce = 0.0f;
  m_friction = 0.0f;
  m_hasGravity = 0;
  StopEmitters();  // an emitter left following a sprite that forgot it would outlive it
  ClearSoundSlots();
}

void CSprite::Update(uint32_t dt) {
  // Zeroed before the frame-table check, so a sprite without frames reports no movement.
  m_lastMove[0] = m_lastMove[1] = 0.0f;
  if (!HasFrameTable()) return;

  if (m_lifetime != LIVES_FOR_EVER) {
    // Signed 64-bit so the difference can go below zero. For example, a lifetime of 10 with a dt
    // of 16 gives -6, which is stored as 0 and expires the sprite.
    const int64_t left = static_cast<int64_t>(m_lifetime) - dt;
    m_lifetime = static_cast<int32_t>(std::max<int64_t>(left, 0));
    if (left <= 0) {
      m_expired = 1;
      StopEmitters();
      ClearEmitterSlots();
    }
  }

  const float fromX = m_pos.x;
  const float fromY = m_pos.y;
  // With a velocity of 112 and a dt of 16, the sprite moves 16 * 112 / 112 = 16 pixels.
  m_pos.x = static_cast<float>(m_pos.x + static_cast<double>(dt) * m_velocity[0] * MOVE_FACTOR);
  m_pos.y = static_cast<float>(m_pos.y + static_cast<double>(dt) * m_velocity[1] * MOVE_FACTOR);
  // Positions are clamped at 0, so m_lastMove records the clamped move rather than the requested
  // one.
  if (m_pos.x < 0.0f) m_pos.x = 0.0f;
  if (m_pos.y < 0.0f) m_pos.y = 0.0f;
  m_lastMove[0] = m_pos.x - fromX;
  m_lastMove[1] = m_pos.y - fromY;

  m_lastUpdate = timeGetTime();
  // Contact is cleared every update, so it holds only what is found after this move.
  m_contact.Reset();
  Animate(dt);
}

void CSprite::SetStatusFlag(uint32_t i, bool on) {
  // Indices from NUM_STATUS_FLAGS up are ignored, and GetStatusFlag reads them as false.
  if (i >= NUM_STATUS_FLAGS) return;
  if (on) {
    m_stateBits |= 1u << i;
  } else {
    m_stateBits &= ~(1u << i);
  }
}

void CSprite::AllocCollisionBoxes(uint32_t n) {
  FreeCollisionBoxes();
  // Frames added after this call have no row, and GetBoxes returns null for them.
  m_boxFrames = m_numFrames;
  m_boxesPerFrame = n;
  const uint64_t count = static_cast<uint64_t>(m_boxFrames) * n;
  // When the count is 0 no array is made, yet m_hasBoxes is set to 1.
  if (count > 0) m_boxes = std::make_unique<CollisionBox[]>(count);
  m_hasBoxes = 1;
}

void CSprite::FreeCollisionBoxes() {
  // Runs when either the flag or the array is set. m_boxesPerFrame is left as it is.
  if (!m_hasBoxes && !m_boxes) return;
  m_boxes.reset();
  m_boxFrames = 0;
  m_hasBoxes = 0;
}

void CSprite::SetCollisionBox(uint32_t frame, uint32_t slot, int32_t top, int32_t bottom, int32_t left,
                              int32_t right, BoxKind kind) {
  if (!m_boxes || frame >= m_boxFrames || slot >= m_boxesPerFrame) return;
  m_boxes[static_cast<std::size_t>(frame) * m_boxesPerFrame + slot].Set(top, bottom, left, right, kind);
}

const CollisionBox* CSprite::GetBoxes(uint32_t frame) const {
  if (!m_boxes || frame >= m_boxFrames) return nullptr;
  // Frame 2 with 4 boxes per frame starts at index 8.
  return &m_boxes[static_cast<std::size_t>(frame) * m_boxesPerFrame];
}

bool CSprite::GetBodyBox(uint32_t n, CollisionBox& out) const {
  const CollisionBox* boxes = GetBoxes(m_frame);
  if (!boxes) return false;
  uint32_t found = 0;
  for (uint32_t i = 0; i < m_boxesPerFrame; ++i) {
    if (boxes[i].kind != BoxKind::Body) continue;
    // The post-increment compares before counting, so n = 1 returns the second Body box.
    if (found++ == n) {
      out = boxes[i];
      return true;
    }
  }
  return false;
}

void CSprite::GetFootPoint(float& x, float& y) const {
  x = 0.0f;
  y = 0.0f;
  const CollisionBox* boxes = GetBoxes(m_frame);
  if (!boxes || m_boxesPerFrame == 0) return;
  bool anyBody = false;
  int32_t bottom = 0;
  // Body boxes with a right edge of 0 mark a body as present but add no extent. If every Body box
  // is like that, the result is x = 50 and y = 0.
  int32_t left = 100;
  int32_t right = 0;
  for (uint32_t i = 0; i < m_boxesPerFrame; ++i) {
    if (boxes[i].kind != BoxKind::Body) continue;
    anyBody = true;
    if (boxes[i].right == 0) continue;
    bottom = std::max(bottom, boxes[i].bottom);
    left = std::min(left, boxes[i].left);
    right = std::max(right, boxes[i].right);
  }
  if (!anyBody) return;
  // For example, left 20 and right 60 give x = 40.
  x = static_cast<float>((right + left) * 0.5);
  y = static_cast<float>(bottom);
}

void CSprite::ClearEmitterSlots() { std::fill(std::begin(m_emitters), std::end(m_emitters), nullptr); }

void CSprite::StopEmitters() {
  for (ParticleEmitter*& emitter : m_emitters) {
    if (!emitter) continue;
    // Marking the emitter done and cutting its owner link together means it stops reading this
    // sprite before its slot is emptied.
    emitter->m_done = 1;
    emitter->m_owner = nullptr;
    emitter = nullptr;
  }
}

void CSprite::ClearSoundSlots() { std::fill(std::begin(m_sounds), std::end(m_sounds), nullptr); }

bool CSprite::PlaySound3D(uint32_t slot, float x, float y, float z, float vx, float vy, float vz) {
  if (slot >= NUM_SOUND_SLOTS || !m_sounds[slot]) return false;
  CSound* sound = m_sounds[slot];
  sound->SetPosition(x, y, z);
  sound->SetVelocity(vx, vy, vz);
  sound->Play();
  return true;
}

uint32_t GetFreeEmitterSlot(const CSprite* sprite) {
  if (!sprite) return NO_EMITTER_SLOT;
  for (uint32_t i = 0; i < NUM_EMITTER_SLOTS; ++i) {
    // The lowest empty index is returned.
    if (!sprite->m_emitters[i]) return i;
  }
  return NO_EMITTER_SLOT;
}
