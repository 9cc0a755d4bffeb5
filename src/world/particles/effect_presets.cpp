/*
 * Holds the emitter parameter sets as a table keyed by preset number and copies the matching row
 * into an EmitterParams. The table is searched in order, and a preset with no row leaves the
 * parameters untouched. Two per-row switches change the copy: the aim turns a rightward direction
 * into a leftward trail, and the spin draws a random turn rate from the game's generator.
 * EffectKinds packs up to six preset numbers for one effect.
 */
#include "world/particles/effect_presets.h"

#include <algorithm>
#include <iterator>

#include "platform/random.h"

namespace {

// How a row's spin is chosen; None gives 0 degrees a tick.
enum class Spin : uint8_t {
  None,
  // (max speed x 360 / particle life) x 0.5 / (1 + r(4)), drawn once per emitter.
  Random,
};

// How a row's angles are chosen; Fixed keeps the row's angle range.
enum class Aim : uint8_t {
  Fixed,
  // Straight left when the direction points right, else straight right.
  AgainstDirection,
};

// Fields a row leaves out take these defaults: angles 0 to 0 (straight right), scale 1, no growth,
// no spin, fixed aim.
struct PresetRow {
  uint32_t preset;
  uint32_t perTick;  // particles made per tick
  float maxSpeed;
  float angleMin = 0.0f;
  float angleMax = 0.0f;
  uint32_t particleLifetime;
  int32_t emitterLifetime;
  // Copied into m_startColor and m_endColor; the colour moves from start to end over the fade
  // share of each particle's life.
  uint32_t start[3];  // colour, r g b
  uint32_t end[3];
  float fade;
  float scale = 1.0f;
  float growth = 0.0f;
  Spin spin = Spin::None;
  Aim aim = Aim::Fixed;
  ParticleKind kind;
};

// An emitter with this lifetime is never counted down, so it runs until cleared.
constexpr int32_t kEndless = EMITTER_ENDLESS;

// Presets 2, 3 and 4 have no row: they leave the parameters as they are.
constexpr PresetRow kPresets[] = {
    {.preset = EFFECT_FLAME, .perTick = 2, .maxSpeed = 25, .angleMax = 360, .particleLifetime = 25,
     .emitterLifetime = kEndless, .start = {255, 0, 0}, .end = {255, 255, 0}, .fade = 0.375f, .kind = PARTICLE_FLAME},
    {.preset = EFFECT_SMOKE, .perTick = 1, .maxSpeed = 2, .angleMax = 360, .particleLifetime = 50,
     .emitterLifetime = kEndless, .start = {64, 64, 64}, .end = {199, 199, 199}, .fade = 0.75f, .growth = 0.04f,
     .spin = Spin::Random, .kind = PARTICLE_SMOKE},
    {.preset = EFFECT_BEAM, .perTick = 2, .maxSpeed = 5, .particleLifetime = 50, .emitterLifetime = kEndless,
     .start = {0, 0, 255}, .end = {255, 255, 255}, .fade = 0.5f, .kind = PARTICLE_BEAM},
    {.preset = EFFECT_NOTE_BURST, .perTick = 5, .maxSpeed = 10, .angleMax = 360, .particleLifetime = 25,
     .emitterLifetime = 2, .start = {255, 255, 255}, .end = {255, 255, 255}, .fade = 0.75f,
     .kind = PARTICLE_MUSIC_NOTE},
    {.preset = EFFECT_BARF_BURST, .perTick = 7, .maxSpeed = 10, .angleMax = 360, .particleLifetime = 15,
     .emitterLifetime = 3, .start = {255, 255, 255}, .end = {255, 255, 255}, .fade = 0.75f, .kind = PARTICLE_BARF},
    {.preset = EFFECT_NOTES_RIGHT, .perTick = 15, .maxSpeed = 20, .particleLifetime = 25, .emitterLifetime = 3,
     .start = {255, 255, 255}, .end = {255, 255, 255}, .fade = 0.75f, .kind = PARTICLE_MUSIC_NOTE},
    {.preset = EFFECT_NOTES_LEFT, .perTick = 15, .maxSpeed = 20, .angleMin = 180, .angleMax = 180,
     .particleLifetime = 25, .emitterLifetime = 3, .start = {255, 255, 255}, .end = {255, 255, 255}, .fade = 0.75f,
     .kind = PARTICLE_MUSIC_NOTE},
    {.preset = EFFECT_BROWN_PUFF, .perTick = 1, .maxSpeed = 5, .angleMax = 180, .particleLifetime = 25,
     .emitterLifetime = 3, .start = {111, 97, 64}, .end = {214, 214, 214}, .fade = 0.75f, .growth = 0.02f,
     .spin = Spin::Random, .kind = PARTICLE_SMOKE},
    {.preset = EFFECT_SMALL_FLAME, .perTick = 2, .maxSpeed = 7, .angleMax = 360, .particleLifetime = 25,
     .emitterLifetime = 2, .start = {255, 0, 0}, .end = {255, 255, 0}, .fade = 0.75f, .kind = PARTICLE_FLAME},
    {.preset = EFFECT_SNOW_BURST, .perTick = 30, .maxSpeed = 10, .angleMax = 360, .particleLifetime = 15,
     .emitterLifetime = 3, .start = {255, 255, 255}, .end = {200, 255, 255}, .fade = 0.75f, .kind = PARTICLE_SNOW},
    {.preset = EFFECT_SPARK_JET, .perTick = 1, .maxSpeed = 20, .particleLifetime = 25, .emitterLifetime = kEndless,
     .start = {255, 255, 255}, .end = {0, 0, 255}, .fade = 0.75f, .scale = 8, .growth = -0.32f,
     .aim = Aim::AgainstDirection, .kind = PARTICLE_SPARK},
};

}  // namespace

// Presets past the sixth are dropped; entries not given keep EFFECT_NONE from the member
// initialiser.
EffectKinds::EffectKinds(std::initializer_list<uint32_t> presets) {
  uint32_t i = 0;
  for (uint32_t preset : presets) {
    if (i == kCount) break;
    m_presets[i++] = preset;
  }
}

void ApplyEffectPreset(EmitterParams& params, uint32_t preset, float directionX, float /*directionY*/) {
  // Takes the first row whose preset matches; each preset number appears in at most one row.
  const auto row = std::find_if(std::begin(kPresets), std::end(kPresets),
                                [preset](const PresetRow& r) { return r.preset == preset; });
  if (row == std::end(kPresets)) return;
  params.m_perTick = row->perTick;
  params.m_maxSpeed = row->maxSpeed;
  params.m_angleMin = row->angleMin;
  params.m_angleMax = row->angleMax;
  // Only the spark jet has this aim: with directionX above 0 both angles become 180 so sparks fly
  // left; with 0 or less the row's 0 to 0 range stays and they fly right.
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
  // One scale for both axes; the spark jet starts at 8 and loses 0.32 a tick, reaching 0 after 25
  // ticks, its particle life.
  params.m_scaleX = row->scale;
  params.m_scaleY = row->scale;
  params.m_growth = row->growth;
  // Reset on every call so a spin from an earlier preset does not carry over to a row without one.
  params.m_rotation = 0.0f;
  params.m_spin = 0.0f;
  if (row->spin == Spin::Random) {
    // Smoke: 2 x 360 / 50 = 14.4, halved to 7.2, divided by 1 to 4 gives 7.2, 3.6, 2.4 or 1.8
    // degrees a tick; brown puff: 5 x 360 / 25 = 72, giving 36, 18, 12 or 9. Both rows have a
    // nonzero life, so the division is defined.
    const double turn = static_cast<double>(row->maxSpeed) * 360.0 / row->particleLifetime;
    params.m_spin = static_cast<float>(turn * 0.5 / (1 + platform::Rand() % 4));
  }
  params.m_kind = row->kind;
}
