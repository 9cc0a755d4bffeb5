#pragma once
#include <cstdint>
#include <initializer_list>

#include "world/particles/emitter_params.h"

// The numbered parameter sets of an effect's emitters. 2, 3 and 4 (and numbers above 13) leave
// the parameters as they are.
enum EffectPreset : uint32_t {
  EFFECT_FLAME = 0,
  EFFECT_SMOKE = 1,
  EFFECT_BEAM = 5,
  EFFECT_NOTE_BURST = 6,
  EFFECT_BARF_BURST = 7,
  EFFECT_NOTES_RIGHT = 8,
  EFFECT_NOTES_LEFT = 9,
  EFFECT_BROWN_PUFF = 10,
  EFFECT_SMALL_FLAME = 11,
  EFFECT_SNOW_BURST = 12,
  EFFECT_SPARK_JET = 13,
  EFFECT_NONE = 666,
};

// The presets of one effect: up to six emitters, EFFECT_NONE for an unused entry.
struct EffectKinds {
  static constexpr uint32_t kCount = 6;

  EffectKinds() = default;
  // The given presets in the first entries, the rest none: EffectKinds{EFFECT_SMOKE, EFFECT_FLAME}.
  EffectKinds(std::initializer_list<uint32_t> presets);

  uint32_t m_presets[kCount] = {EFFECT_NONE, EFFECT_NONE, EFFECT_NONE, EFFECT_NONE, EFFECT_NONE, EFFECT_NONE};
};

// Fills the parameters from the preset's row; the spark jet (13) trails opposite to a rightward
// direction. Presets without a row change nothing. Smoke and the brown puff draw their spin from
// the game's random generator.
void ApplyEffectPreset(EmitterParams& params, uint32_t preset, float directionX, float directionY);
