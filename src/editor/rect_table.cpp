/*
 * Works on the collision table: copying it into a new frame and slot shape, and counting or
 * finding slots in use among a frame's first slots.
 */
#include "editor/rect_table.h"

#include <algorithm>

CollisionTable ResizedTable(const CollisionTable& table, int32_t frames, int32_t slots) {
  CollisionTable resized = CFileioCDF::AllocateTable(frames, slots);
  CFileioCDF::CopyTable(table, resized, std::min(frames, table.NumFrames()),
                        std::min(slots, table.NumRects()));
  return resized;
}

int32_t UsedSlots(const CollisionTable& table, int32_t frame, int32_t slots) {
  int32_t used = 0;
  // The scan stops at the table's own slot count even when `slots` asks for more.
  for (int32_t s = 0; s < std::min(slots, table.NumRects()); ++s)
    used += SlotInUse(table[frame][s]) ? 1 : 0;
  return used;
}

int32_t FirstFreeSlot(const CollisionTable& table, int32_t frame, int32_t slots) {
  for (int32_t s = 0; s < std::min(slots, table.NumRects()); ++s)
    if (!SlotInUse(table[frame][s])) return s;
  return -1;
}
