#include "world/particles/effect_presets.h"

#include <algorithm>
#include <iterator>

#include "platform/random.h"

namespace {

enum class Spin : uint8_t {
  None,
  // (max speed x 360 / particle life) x 0.5 / (1 + r(4)), drawn once per emitter.
  Random,
};

enum class Aim : uint8_t {
  Fixed,
  // Straight left when the direction points right, else straight right.
  AgainstDirection,
};

struct PresetRow {
  uint32_t preset;
  uint32_t perTick;
  float maxSpeed;
  float angleMin, angleMax;
  uint32_t particleLifetime;
  int32_t emitterLifetime;
  uint32_t start[3];
  uint32_t end[3];
  float fade;
  float scale;
  float growth;
  Spin spin;
  Aim aim;
  ParticleKind kind;
};

constexpr int32_t kEndless = EMITTER_ENDLESS;

// Presets 2, 3 and 4 have no row: they leave the parameters as they are.
constexpr PresetRow kPresets[] = {
    {EFFECT_FLAME, 2, 25, 0, 360, 25, kEndless, {255, 0, 0}, {255, 255, 0}, 0.375f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_FLAME},
    {EFFECT_SMOKE, 1, 2, 0, 360, 50, kEndless, {64, 64, 64}, {199, 199, 199}, 0.75f, 1, 0.04f, Spin::Random,
     Aim::Fixed, PARTICLE_SMOKE},
    {EFFECT_BEAM, 2, 5, 0, 0, 50, kEndless, {0, 0, 255}, {255, 255, 255}, 0.5f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_BEAM},
    {EFFECT_NOTE_BURST, 5, 10, 0, 360, 25, 2, {255, 255, 255}, {255, 255, 255}, 0.75f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_MUSIC_NOTE},
    {EFFECT_BARF_BURST, 7, 10, 0, 360, 15, 3, {255, 255, 255}, {255, 255, 255}, 0.75f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_BARF},
    {EFFECT_NOTES_RIGHT, 15, 20, 0, 0, 25, 3, {255, 255, 255}, {255, 255, 255}, 0.75f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_MUSIC_NOTE},
    {EFFECT_NOTES_LEFT, 15, 20, 180, 180, 25, 3, {255, 255, 255}, {255, 255, 255}, 0.75f, 1, 0, Spin::None,
     Aim::Fixed, PARTICLE_MUSIC_NOTE},
    {EFFECT_BROWN_PUFF, 1, 5, 0, 180, 25, 3, {111, 97, 64}, {214, 214, 214}, 0.75f, 1, 0.02f, Spin::Random,
     Aim::Fixed, PARTICLE_SMOKE},
    {EFFECT_SMALL_FLAME, 2, 7, 0, 360, 25, 2, {255, 0, 0}, {255, 255, 0}, 0.75f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_FLAME},
    {EFFECT_SNOW_BURST, 30, 10, 0, 360, 15, 3, {255, 255, 255}, {200, 255, 255}, 0.75f, 1, 0, Spin::None, Aim::Fixed,
     PARTICLE_SNOW},
    {EFFECT_SPARK_JET, 1, 20, 0, 0, 25, kEndless, {255, 255, 255}, {0, 0, 255}, 0.75f, 8, -0.32f, Spin::None,
     Aim::AgainstDirection, PARTICLE_SPARK},
};

}  // namespace

EffectKinds::EffectKinds(std::initializer_list<uint32_t> presets) {
  uint32_t i = 0;
  for (uint32_t preset : presets) {
    if (i == kCount) break;
    m_presets[i++] = preset;
  }
}

void ApplyEffectPreset(EmitterParams& params, uint32_t preset, float directionX, float /*directionY*/) {
  const auto row = std::find_if(std::begin(kPresets), std::end(kPresets),
                                [preset](const PresetRow& r) { return r.preset == preset; });
  if (row == std::end(kPresets)) return;
  params.m_perTick = row->perTick;
  params.m_maxSpeed = row->maxSpeed;
  params.m_angleMin = row->angleMin;
  params.m_angleMax = row->angleMax;
  if (row->aim == Aim::AgainstDirection && directionX > 0.0f) {
    params.m_angleMin = 180.0f;
    params.m_angleMax = 180.0f;
  }
  params.m_particleLifetime = row->particleLifetime;
  params.m_emitterLifetime = row->emitterLifetime;
  for (int i = 0; i < 3; ++i) {
    params.m_startColor[i] = row->start[i];
    params.m_endColor[i] = row->end[i];
  }
  params.m_fadeFraction = row->fade;
  params.m_scaleX = row->scale;
  params.m_scaleY = row->scale;
  params.m_growth = row->growth;
  params.m_rotation = 0.0f;
  params.m_spin = 0.0f;
  if (row->spin == Spin::Random) {
    const double turn = static_cast<double>(row->maxSpeed) * 360.0 / row->particleLifetime;
    params.m_spin = static_cast<float>(turn * 0.5 / (1 + platform::Rand() % 4));
  }
  params.m_kind = row->kind;
}
