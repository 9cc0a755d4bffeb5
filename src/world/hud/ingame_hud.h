#pragma once
#include <cstdint>
#include <vector>

#include "engine/gfx.h"
#include "world/roster/fighter_ids.h"

class CCharacter;
class CTexture;
class CTextureManager;
class PlayerSlot;

// One player's panel: where it is drawn, where it glides to, and the bar values it shows.
struct HUDEntry {
  Vec3 m_pos;
  Vec3 m_target;
  CCharacter* m_character = nullptr;
  float m_shownHealth = 200.0f;
  float m_shownEnergy = 100.0f;
};

// The head-up display: one panel per player in a grid from the top left, each with a border,
// the fighter's icon in the player's colour, health and energy bars, lives and name. Panels
// glide into their places and the bars glide toward the fighters' values.
class Ingame_HUD {
 public:
  static constexpr int kFighterIcons = kFighterTypeCount;

  explicit Ingame_HUD(uint8_t perRow);

  // Fetches the pictures through the texture manager (again after the device was made anew).
  void LoadTextures(CTextureManager& textures);
  // Forgets the pictures when the texture manager released them.
  void ReleaseTextures();
  // False when a panel already shows the slot's character, or the slot has none.
  bool AddPlayer(const PlayerSlot& slot);
  void Update(uint32_t elapsedMs);
  void DrawGUI(SpriteBatch* sprite, uint8_t localIndex);
  void Clear();
  Vec3 NextPlace() const;

  std::vector<HUDEntry> m_entries;
  CTexture* m_borderTexture = nullptr;
  CTexture* m_highlightTexture = nullptr;
  CTexture* m_fighterIcons[kFighterIcons] = {};
  CTexture* m_meterTexture = nullptr;
  CTexture* m_lifeTexture = nullptr;
  uint8_t m_entryCount = 0;
  Vec3 m_origin{16.0f, 16.0f, 0.0f};
  Vec3 m_step{128.0f, 64.0f, 0.0f};
  uint8_t m_perRow;
  ColorARGB m_color = 0xBFFFFFFF;

 private:
  void DrawPanel(SpriteBatch* sprite, const HUDEntry& entry, bool local);
};

// Pixels of the meter for a bar value: 64 for 100 points, the value truncated to a byte.
int32_t MeterWidth(float value);
