#pragma once
#include <cstdint>
#include <initializer_list>

#include "world/projectiles/projectiles.h"

// The effect presets that projectiles start.
constexpr int32_t kPresetFlame = 0;
constexpr int32_t kPresetSmoke = 1;
constexpr int32_t kPresetBrownSmoke = 10;
constexpr int32_t kPresetSnowBurst = 12;
constexpr int32_t kPresetSparkJet = 13;
constexpr int32_t kPresetNone = 666;

// Starts an effect whose first preset slots hold the given presets (kPresetNone leaves a slot
// empty), at (x, y) with the direction (dx, dy). With an owner the new emitters go into the
// owner's free emitter slots and follow it. Nothing happens without a particle generator.
void StartEffect(const ProjectileWorld& world, std::initializer_list<int32_t> presets, float x, float y, float dx,
                 float dy, CSprite* owner);
// Places the emitter in the owner's slot at the offset from the owner's position; an empty or
// missing slot is left alone.
void SetEmitterOffset(CSprite& owner, uint32_t slot, float x, float y);
