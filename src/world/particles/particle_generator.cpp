#include "world/particles/particle_generator.h"

#include <vector>

#include "engine/texture.h"
#include "platform/clock.h"
#include "world/camera.h"
#include "world/sprite.h"

namespace {

constexpr int32_t kTaken = -1;

// The owner's slots that point to the emitter forget it.
void LeaveOwnerSlots(ParticleEmitter& emitter) {
  if (!emitter.m_owner) return;
  for (ParticleEmitter*& slot : emitter.m_owner->m_emitters) {
    if (slot == &emitter) slot = nullptr;
  }
}

}  // namespace

ParticleGenerator::ParticleGenerator() {
  CreateParticles();
  InitFreeTable();
}

ParticleGenerator::~ParticleGenerator() {
  DestroyEmitters();
  m_active.clear();
  m_released.clear();
  DestroyPool();
}

void ParticleGenerator::CreateParticles() {
  m_slots = std::make_unique<ParticleSlot[]>(kPoolSize);
  for (uint32_t i = 0; i < kPoolSize; ++i) {
    m_slots[i].m_index = i;
    m_slots[i].m_free = 1;
  }
}

void ParticleGenerator::DestroyPool() { m_slots.reset(); }

void ParticleGenerator::InitFreeTable() {
  m_unlisted.ClearAll();
  m_listedEntries.ClearAll();
  for (uint32_t i = 0; i < kFreeTableSize; ++i) {
    m_freeTable[i] = static_cast<int32_t>(i);
    m_listedEntries.Set(i);
  }
  for (uint32_t i = kFreeTableSize; i < kPoolSize; ++i) m_unlisted.Set(i);
  m_freeCount = kFreeTableSize;
  m_unlistedCount = kPoolSize - kFreeTableSize;
}

void ParticleGenerator::AddEffect(EffectKinds kinds, float x, float y, float directionX, float directionY,
                                  ParticleEmitter** out, uint32_t capacity, CSprite* owner) {
  // One parameter set for the whole call: a preset that changes nothing passes on the values of
  // the preset before it.
  EmitterParams params;
  const auto start = [&](uint32_t preset) {
    ApplyEffectPreset(params, preset, directionX, directionY);
    ParticleEmitter& emitter = *m_emitters.emplace_back(std::make_unique<ParticleEmitter>());
    emitter.Init(this, m_textures, params, x, y);
    emitter.m_owner = owner;
    emitter.m_done = 0;
    return &emitter;
  };
  if (!out) {
    for (uint32_t preset : kinds.m_presets) {
      if (preset != EFFECT_NONE) start(preset);
    }
    return;
  }
  uint32_t remaining = 0;
  for (uint32_t preset : kinds.m_presets) remaining += preset != EFFECT_NONE ? 1 : 0;
  uint32_t next = 0;
  for (uint32_t i = 0; i < capacity && remaining > 0; ++i) {
    if (out[i]) continue;
    while (kinds.m_presets[next] == EFFECT_NONE) ++next;
    out[i] = start(kinds.m_presets[next++]);
    remaining -= 1;
  }
}

void ParticleGenerator::AllocateParticles(uint32_t n, std::list<ParticleSlot*>* list) {
  if (!list) return;
  // The cursor only passes taken entries, and only a refill that lists slots makes entries
  // behind it hold numbers again: then it starts over.
  uint32_t c = 0;
  for (uint32_t request = 0; request < n; ++request) {
    if (c >= kFreeTableSize) return;  // this and every later request of the call get nothing
    if (m_freeCount < kRefillBelow) {
      if (RefillFreeTable()) c = 0;
      if (m_freeCount == 0) continue;
    }
    c = m_listedEntries.NextSet(c);
    if (c == decltype(m_listedEntries)::kNone) return;
    ParticleSlot& slot = m_slots[static_cast<uint32_t>(m_freeTable[c])];
    slot.m_free = 0;
    slot.m_activePos = m_active.insert(m_active.end(), &slot);
    list->push_back(&slot);
    m_freeTable[c] = kTaken;
    m_listedEntries.Clear(c);
    m_freeCount -= 1;
  }
}

bool ParticleGenerator::RefillFreeTable() {
  if (m_unlistedCount == 0) return false;
  // Two cursors sweep the pool toward each other, step by step: slot s of the lower half at
  // step s, slot t of the upper half at step 2999 - t. Low slots take the first empty entries
  // of the table, high slots the last ones, until the table is full.
  constexpr uint32_t kHalf = kPoolSize / 2;
  constexpr uint32_t kNone = decltype(m_unlisted)::kNone;
  uint32_t low = m_unlisted.NextSet(0, kHalf);
  uint32_t high = m_unlisted.PrevSet(kPoolSize - 1, kHalf);
  uint32_t front = 0;
  uint32_t back = kFreeTableSize - 1;
  const auto list = [this](uint32_t slot, uint32_t entry) {
    m_freeTable[entry] = static_cast<int32_t>(slot);
    m_listedEntries.Set(entry);
    m_unlisted.Clear(slot);
    m_unlistedCount -= 1;
    m_freeCount += 1;
  };
  while (m_freeCount < kFreeTableSize && (low != kNone || high != kNone)) {
    const bool lowFirst = high == kNone || (low != kNone && low <= kPoolSize - 1 - high);
    if (lowFirst) {
      front = m_listedEntries.NextClear(front, back + 1);
      if (front == kNone) break;
      list(low, front);
      low = m_unlisted.NextSet(low + 1, kHalf);
    } else {
      back = m_listedEntries.PrevClear(back, front);
      if (back == kNone) break;
      list(high, back);
      high = high > kHalf ? m_unlisted.PrevSet(high - 1, kHalf) : kNone;
    }
  }
  return true;
}

void ParticleGenerator::ReleaseSlot(ParticleSlot* slot) {
  if (slot->m_free) return;
  slot->m_free = 1;
  m_active.erase(slot->m_activePos);
  // It waits for the next refill to be listed again.
  m_unlisted.Set(slot->m_index);
  m_unlistedCount += 1;
}

void ParticleGenerator::CollectFreed() {
  for (auto it = m_active.begin(); it != m_active.end();) {
    it = (*it)->m_free ? m_active.erase(it) : std::next(it);
  }
}

void ParticleGenerator::Update(uint32_t dt) {
  m_emitterClock += dt;
  if (m_emitterClock < kEmitterTickMs) return;
  m_emitterClock = 0;  // the time beyond one tick is dropped
  std::vector<std::list<std::unique_ptr<ParticleEmitter>>::iterator> ended;
  for (auto it = m_emitters.begin(); it != m_emitters.end(); ++it) {
    (*it)->Update();
    if ((*it)->m_params.m_emitterLifetime == 0) ended.push_back(it);
  }
  for (auto it : ended) RemoveEmitter(it);
  UpdateParticles();
}

void ParticleGenerator::RemoveEmitter(std::list<std::unique_ptr<ParticleEmitter>>::iterator it) {
  ParticleEmitter& emitter = **it;
  LeaveOwnerSlots(emitter);
  emitter.Clear();
  m_emitters.erase(it);
}

void ParticleGenerator::UpdateParticles() {
  const uint32_t now = timeGetTime();
  if (now - m_lastParticleUpdate < m_particleInterval) return;
  for (ParticleSlot* slot : m_active) {
    Particle& particle = slot->m_particle;
    if (!particle.m_detached) continue;  // its emitter moves it
    particle.Update();
    if (slot->m_free || particle.m_alpha == 0.0f) m_released.push_back(slot);
  }
  for (ParticleSlot* slot : m_released) ReleaseSlot(slot);
  m_released.clear();
  m_lastParticleUpdate = timeGetTime();
}

void ParticleGenerator::Render(SpriteBatch* sprite, const CCamera& camera) const {
  for (const ParticleSlot* slot : m_active) {
    const Particle& particle = slot->m_particle;
    int32_t w = 0;
    int32_t h = 0;
    particle.GetTextureSize(w, h);
    if (w < 0) continue;
    const Vec3 position{particle.m_position[0], particle.m_position[1], particle.m_position[2]};
    Vec3 screen;
    if (camera.IsVisible(position, &screen, static_cast<uint32_t>(w), static_cast<uint32_t>(h))) {
      particle.Render(sprite, screen.x, screen.y, screen.z);
    }
  }
}

void ParticleGenerator::Reset() {
  DestroyEmitters();
  ResetPool();
}

void ParticleGenerator::DestroyEmitters() {
  for (auto& emitter : m_emitters) {
    LeaveOwnerSlots(*emitter);
    emitter->Clear();
  }
  m_emitters.clear();
}

void ParticleGenerator::ResetPool() {
  for (uint32_t i = 0; i < kPoolSize; ++i) m_slots[i].m_free = 1;
  m_active.clear();
  m_released.clear();
  InitFreeTable();
}

void ParticleGenerator::ReleaseTextures() {
  for (auto& emitter : m_emitters) emitter->m_texture = nullptr;
  // Particles hold the same textures: none may draw one the manager has freed.
  for (uint32_t i = 0; i < kPoolSize; ++i) m_slots[i].m_particle.m_texture = nullptr;
}

bool ParticleGenerator::RebindTextures() {
  if (!m_textures) return false;
  for (auto& emitter : m_emitters) {
    emitter->m_texture = emitter->m_textureName[0] != '\0' ? m_textures->AddTexture(emitter->m_textureName) : nullptr;
  }
  for (ParticleSlot* slot : m_active) slot->m_particle.RebindTexture(m_textures);
  return true;
}
