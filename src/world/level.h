#pragma once
#include <cstdint>
#include <list>

#include "world/character.h"
#include "world/display_info.h"
#include "world/fileio/node_graph.h"
#include "world/sprite.h"

class CFileioLDF;

constexpr uint32_t NUM_SPAWN_SLOTS = 64;
constexpr uint32_t NUM_CHARACTERS = 64;
constexpr uint32_t LEVEL_NAME_SIZE = 16;
constexpr int32_t KIND_TILE_LAYER = 420;
constexpr int32_t KIND_TILE_LAYER_LOADING = 69;

struct SpawnSlot {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t z = 0;
};

// The level of a match: spawn table, background layers, placed objects and their repeated
// copies, the 64 characters, the live projectiles and food items, and the navigation graph.
// The live lists are std::list: behaviours append while a pass walks them, and emitters and
// owners point into them, so elements never move.
class CLevel {
 public:
  CLevel() = default;
  ~CLevel();
  CLevel(const CLevel&) = delete;
  CLevel& operator=(const CLevel&) = delete;

  // Drops everything a match loaded; name, size and spawn table stay.
  void Clear();
  void SetSpawnLocation(uint32_t index, uint32_t x, uint32_t y, uint32_t z);
  const SpawnSlot& GetSpawnLocation(uint32_t index) const;
  // A start position for a fighter of the given kind, drawn at random among the 8 level spawns.
  Vec3 GetRandomSpawnLocation(int32_t kind) const;
  // Whether a repeated copy of a placed object may stand at (x, y).
  bool CanPlaceObject(float x, float y, uint32_t width, uint32_t height) const;
  void CopyNodeGraph(const CFileioLDF& file);
  // Stores the name, cut to 15 characters.
  void SetName(const char* name);
  // Whether an item of the given cell size at (x, y) is still inside the level (edges included).
  bool IsInside(const DisplayInfo& item) const;

  SpawnSlot m_spawns[NUM_SPAWN_SLOTS];
  DisplayInfo m_tileLayer;
  DisplayInfo m_farLayer;
  std::list<CSprite> m_objects;
  std::list<DisplayInfo> m_decorations;
  CCharacter m_characters[NUM_CHARACTERS];
  std::list<CSprite> m_projectiles;
  std::list<CSprite> m_foodItems;
  char m_name[LEVEL_NAME_SIZE] = {};
  uint32_t m_width = 0;
  uint32_t m_height = 0;
  CNodeGraph m_graph;
};
