/*
 * Implements the level's upkeep: emptying what a match loaded, bounds-checked access to the spawn
 * table, a random start position, the placement test that stops repeated copies at the level's
 * edge, and the overlap test that the live-item passes use to drop items that left the level.
 */
#include "world/level.h"

#include <cstring>

#include "platform/random.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_ldf.h"
#include "world/roster/fighter_roster.h"

CLevel::~CLevel() { Clear(); }

// The characters are a fixed array, so each is reset in place: kind KIND_NONE makes the draw and
// rebind passes skip it, and its frames, boxes and projectiles are freed.
void CLevel::Clear() {
  m_tileLayer.m_texture = nullptr;
  m_farLayer.m_texture = nullptr;
  for (CCharacter& c : m_characters) {
    c.m_texture = nullptr;
    c.m_kind = KIND_NONE;
    c.FreeCollisionBoxes();
    c.SetNumFrames(0);
    c.FreeProjectiles();
    c.m_machine.Reset();
  }
  // Emitters are stopped before the list is cleared, as the projectile pass does when it erases
  // one.
  for (CSprite& p : m_projectiles) p.StopEmitters();
  m_projectiles.clear();
  m_foodItems.clear();
  m_objects.clear();
  m_decorations.clear();
  m_graph.Clear();
}

void CLevel::SetSpawnLocation(uint32_t index, uint32_t x, uint32_t y, uint32_t z) {
  if (index >= NUM_SPAWN_SLOTS) throw MakeErrorMessage("(CLevel::SetSpawnLocation) BAD INDEX");
  m_spawns[index] = {x, y, z};
}

const SpawnSlot& CLevel::GetSpawnLocation(uint32_t index) const {
  if (index >= NUM_SPAWN_SLOTS) throw MakeErrorMessage("(CLevel::GetSpawnLocation) BAD INDEX");
  return m_spawns[index];
}

Vec3 CLevel::GetRandomSpawnLocation(int32_t kind) const {
  // Starts at a random slot among the first 8 and walks forward with wrap-around, so each of slots
  // 0 to 7 is tried once; for example, a start of 6 tries 6, 7, 0, 1 and so on up to 5.
  uint32_t slot = static_cast<uint32_t>(platform::Rand()) % 8;
  for (int tried = 0; tried < 8; ++tried, slot = (slot + 1) % 8) {
    const float x = static_cast<float>(m_spawns[slot].x) - 50.0f;
    float y = static_cast<float>(m_spawns[slot].y) - 100.0f;
    // A slot whose x is 50 marks an unusable spawn.
    if (static_cast<int64_t>(x) == 0) continue;
    if (const FighterFacts* fighter = FindFighter(static_cast<uint32_t>(kind))) y -= fighter->spawnLift;
    return {x, y, 0.0f};
  }
  // Reached only when all 8 slots are marked unusable.
  throw MakeErrorMessage("Invalid level file? Valid spawn spot not found!");
}

// For example, in a level 1000 wide, a 64-wide copy at x = -60 has its right edge at 4 and stands,
// while one at x = -70 has its right edge at -6 and is refused.
bool CLevel::CanPlaceObject(float x, float y, uint32_t width, uint32_t height) const {
  const float right = x + static_cast<float>(width);
  const float bottom = y + static_cast<float>(height);
  const auto inside = [this](float px, float py) {
    return px >= 0.0f && px <= static_cast<float>(m_width) && py >= 0.0f && py <= static_cast<float>(m_height);
  };
  // The top-left corner alone does not count.
  return inside(right, y) || inside(right, bottom) || inside(x, bottom);
}

void CLevel::CopyNodeGraph(const CFileioLDF& file) {
  m_graph.Clear();
  m_graph = file.m_graph;
}

void CLevel::SetName(const char* name) {
  // Zeroing all 16 bytes first means copying at most 15 always leaves a terminator; a null name
  // leaves an empty name.
  std::memset(m_name, 0, sizeof m_name);
  if (name) std::strncpy(m_name, name, LEVEL_NAME_SIZE - 1);
}

// The item counts as inside while its cell overlaps the level at all: its left edge is not past
// the width and its right edge is not below 0, and likewise vertically.
bool CLevel::IsInside(const DisplayInfo& item) const {
  const float x = item.m_pos.x;
  const float y = item.m_pos.y;
  return x <= static_cast<float>(m_width) && x + static_cast<float>(item.m_cellWidth) >= 0.0f &&
         y <= static_cast<float>(m_height) && y + static_cast<float>(item.m_cellHeight) >= 0.0f;
}
