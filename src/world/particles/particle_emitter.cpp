/*
 * Drives one emitter. Init binds the particle texture and copies the parameters; each Update
 * follows the owning sprite, spawns particles from the generator's pool through Spawn and Emit,
 * ticks the emitter's particles and hands faded ones back to the generator. The emitter keeps
 * pointers to pool slots in m_particles; Clear detaches them without handing them back and ends
 * the emitter's life. Counts, lives, angles and speeds are drawn from platform::Rand.
 */
#include "world/particles/particle_emitter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <string>

#include "engine/texture.h"
#include "platform/random.h"
#include "world/float_convert.h"
#include "world/names.h"
#include "world/particles/particle_generator.h"
#include "world/sprite.h"

// Every particle kind has the name of its texture.
static_assert(PARTICLE_BARF + 1 == NUM_PARTICLE_KINDS);

namespace {

// The unit direction of a new particle for an angle in degrees: 0 right, 90 up (screen y grows
// downward).
void Direction(const EmitterParams& params, float angle, float& dx, float& dy) {
  // The exact ranges 0 to 0 and 180 to 180 give a fixed direction without trigonometry; the drawn
  // angle is not used for them.
  if (params.m_angleMin == 0.0f && params.m_angleMax == 0.0f) {
    dx = 1.0f;
    dy = 0.0f;
    return;
  }
  if (params.m_angleMin == 180.0f && params.m_angleMax == 180.0f) {
    dx = -1.0f;
    dy = 0.0f;
    return;
  }
  constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
  // Screen y grows downward, so the sine is negated for 90 to point up; the length division only
  // corrects rounding.
  dx = static_cast<float>(std::cos(angle * kRadiansPerDegree));
  dy = static_cast<float>(-std::sin(angle * kRadiansPerDegree));
  const float length = std::sqrt(dx * dx + dy * dy);
  if (length > 0.0f) {
    dx /= length;
    dy /= length;
  }
}

}  // namespace

ParticleEmitter::~ParticleEmitter() { Clear(); }

void ParticleEmitter::Init(ParticleGenerator* generator, CTextureManager* textures, const EmitterParams& params,
                           float x, float y) {
  // Stored even without a texture manager, so spawning still works.
  m_generator = generator;
  if (textures) {
    const char* name = ParticleName(params.m_kind);
    // A kind with no name gives no texture; without a manager m_texture and its stored name are
    // left as they were.
    m_texture = name ? textures->AddTexture(std::string("images/particles/") + name + ".bmp") : nullptr;
    if (m_texture) {
      std::memset(m_textureName, 0, sizeof(m_textureName));
      std::strncpy(m_textureName, m_texture->m_fileName.c_str(), sizeof(m_textureName) - 1);
    }
  }
  m_position[0] = x;
  m_position[1] = y;
  m_params = params;
}

void ParticleEmitter::Update() {
  // A spent emitter does nothing, not even ticking the particles it still holds.
  if (m_params.m_emitterLifetime == 0) return;
  if (m_owner) {
    // Follows the owner before spawning, so new particles start at the owner's position plus the
    // offset.
    m_position[0] = m_owner->m_pos.x + m_offset[0];
    m_position[1] = m_owner->m_pos.y + m_offset[1];
  }
  Spawn();
  for (auto it = m_particles.begin(); it != m_particles.end();) {
    ParticleSlot* slot = *it;
    Particle& particle = slot->m_particle;
    particle.Update();
    // Truncation counts any alpha below 1 as faded.
    if (TruncToInt32(particle.m_alpha) <= 0) {
      particle.m_alpha = 0.0f;
      // Erased from this list first so the iterator stays valid, then the slot goes back to the
      // generator.
      it = m_particles.erase(it);
      // The slot leaves the generator's active list at once: nothing is left to collect.
      m_generator->ReleaseSlot(slot);
    } else {
      ++it;
    }
  }
  // Lifetime 3 gives three ticks of spawning and updating, then 0 stops the emitter.
  if (m_params.m_emitterLifetime != EMITTER_ENDLESS) m_params.m_emitterLifetime -= 1;
}

void ParticleEmitter::Spawn() {
  // A stopped emitter makes no new particles, but Update still ticks and releases the ones it has.
  if (!m_generator || m_done) return;
  // A particle life of 0 leaves no life to draw: a particle that never fades would never go
  // back to the pool, so none is made.
  if (m_params.m_particleLifetime == 0) return;
  const uint32_t bound = std::max<uint32_t>(m_params.m_perTick, 1);
  // perTick 5 draws 0 to 4 and raises 0 to 1, so 1 to 4 particles; perTick 0 or 1 always gives 1.
  const uint32_t count = std::max<uint32_t>(static_cast<uint32_t>(platform::Rand()) % bound, 1);
  // Emit treats the entries from the old size on as the new ones; if none were added it returns at
  // once.
  const std::size_t before = m_particles.size();
  m_generator->AllocateParticles(count, &m_particles);
  Emit(before);
}

void ParticleEmitter::Emit(std::size_t first) {
  if (first >= m_particles.size()) return;
  const EmitterParams& p = m_params;
  const uint32_t longest = p.m_particleLifetime;
  // Lives span half to all of the maximum: longest 25 gives shortest 13, so lives of 13 to 25
  // ticks; longest 1 gives 1.
  const uint32_t shortest = std::max<uint32_t>(TruncToUint32(longest * 0.5 + 0.5), 1);
  // A 0 to 360 range gives whole angles 0 to 359; a span of 0 uses the maximum angle.
  const int32_t angleSpan = TruncToInt32(p.m_angleMax - p.m_angleMin);
  // maxSpeed 25 gives a span of 25, so speeds of 1 to 25 pixels a tick.
  const int32_t speedSpan = TruncToInt32(p.m_maxSpeed + 0.5);
  for (auto it = std::next(m_particles.begin(), static_cast<std::ptrdiff_t>(first)); it != m_particles.end(); ++it) {
    Particle& particle = (*it)->m_particle;
    const uint32_t lifeSpan = longest >= shortest ? longest - shortest + 1 : 0;
    const uint32_t life = shortest + (lifeSpan ? static_cast<uint32_t>(platform::Rand()) % lifeSpan : 0);
    particle.SetColorFade(life, static_cast<int32_t>(p.m_startColor[0]), static_cast<int32_t>(p.m_startColor[1]),
                          static_cast<int32_t>(p.m_startColor[2]), static_cast<int32_t>(p.m_endColor[0]),
                          static_cast<int32_t>(p.m_endColor[1]), static_cast<int32_t>(p.m_endColor[2]),
                          p.m_fadeFraction);
    particle.m_scale[0] = p.m_scaleX;
    particle.m_scale[1] = p.m_scaleY;
    particle.m_growth = p.m_growth;
    particle.m_rotation = p.m_rotation;
    particle.m_spin = p.m_spin;
    particle.m_position[0] = m_position[0];
    particle.m_position[1] = m_position[1];
    particle.m_position[2] = 0.0f;

    const float angle = angleSpan == 0 ? p.m_angleMax
                                       : p.m_angleMin + static_cast<float>(platform::Rand() % angleSpan);
    float dx = 0.0f;
    float dy = 0.0f;
    Direction(p, angle, dx, dy);
    // A maximum speed under 0.5 leaves no spread to draw from: such particles move at 1.
    const int32_t speed = 1 + (speedSpan != 0 ? platform::Rand() % speedSpan : 0);
    particle.m_velocity[0] = dx * static_cast<float>(speed);
    particle.m_velocity[1] = dy * static_cast<float>(speed);
    particle.m_velocity[2] = 0.0f;

    // The emitter now moves this particle; Clear hands it back to the generator.
    particle.m_detached = 0;
    // Every particle shares the emitter's texture, which may be null.
    particle.SetTexture(m_texture);
  }
}

void ParticleEmitter::Clear() {
  // Each held particle is marked for the generator to move, and the pointers are dropped without
  // releasing their slots.
  for (ParticleSlot* slot : m_particles) slot->m_particle.m_detached = 1;
  m_particles.clear();
  m_texture = nullptr;
  m_owner = nullptr;
  m_offset[0] = 0.0f;
  m_offset[1] = 0.0f;
  // Lifetime 0 makes any later Update return at once.
  m_params.m_emitterLifetime = 0;
}
