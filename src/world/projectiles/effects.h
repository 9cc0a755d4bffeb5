#pragma once
#include <cstdint>
#include <initializer_list>

#include "world/particles/effect_presets.h"
#include "world/projectiles/projectiles.h"

// Starts an effect whose first preset slots hold the given presets (EFFECT_NONE leaves a slot
// empty), at (x, y) with the direction (dx, dy). With an owner the new emitters go into the
// owner's free emitter slots and follow it. Nothing happens without a particle generator.
void StartEffect(const ProjectileWorld& world, std::initializer_list<uint32_t> presets, float x, float y, float dx,
                 float dy, CSprite* owner);
// Places the emitter in the owner's slot at the offset from the owner's position; an empty or
// missing slot is left alone.
void SetEmitterOffset(CSprite& owner, uint32_t slot, float x, float y);
