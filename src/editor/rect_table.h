#pragma once
#include <cstdint>

#include "world/fileio/fileio_cdf.h"

// Steps of the rectangle tool on the editor's working table (the collision file class's own
// table): a slot whose endX is 0 is free.

inline bool SlotInUse(const CollisionRect& rect) { return rect.endX != 0; }

// A table of the new shape; every frame keeps the slots that fit, new frames and slots are free.
CollisionTable ResizedTable(const CollisionTable& table, int32_t frames, int32_t slots);
// Slots in use among the first `slots` slots of a frame.
int32_t UsedSlots(const CollisionTable& table, int32_t frame, int32_t slots);
// The first free slot among the first `slots` slots of a frame, or -1.
int32_t FirstFreeSlot(const CollisionTable& table, int32_t frame, int32_t slots);
