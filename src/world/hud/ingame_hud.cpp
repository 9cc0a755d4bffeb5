/*
 * Lays out and draws one head-up panel per added fighter. AddPlayer places panels in rows, Update
 * slides each panel and its shown health and energy toward their targets in time-scaled steps, and
 * DrawGUI draws them in add order with the local one highlighted. Panels keep character pointers
 * that Update and DrawPanel follow, so those characters must stay alive until Clear.
 */
#include "world/hud/ingame_hud.h"

#include <algorithm>

#include "engine/font.h"
#include "engine/texture.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/player_slot.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr const char* kBorderPicture = "images/interface/HUD_Border.bmp";
constexpr const char* kHighlightPicture = "images/interface/HUD_Highlight.bmp";
constexpr const char* kMeterPicture = "images/interface/meter.bmp";
constexpr const char* kLifePicture = "images/interface/life.bmp";

constexpr ColorARGB kHighlightColor = 0x7FFFFFFF;
constexpr int32_t kMeterFull = 64;
constexpr int32_t kMeterRows = 16;
constexpr uint32_t kNameLength = 10;
constexpr uint8_t kTextSize = 12;

// Moves toward the goal by at most the step, stopping exactly on it.
float Approach(float value, float goal, float step) {
  if (value < goal) return std::min(value + step, goal);
  if (value > goal) return std::max(value - step, goal);
  return value;
}

platform::Texture* TextureOf(const CTexture* texture) { return texture ? texture->m_texture : nullptr; }

void DrawMeter(SpriteBatch* sprite, const CTexture* meter, int32_t left, int32_t right, ColorARGB colour, float x,
               float y) {
  // An empty or reversed column range draws nothing, as when a meter value rounds to zero width.
  if (right <= left) return;
  const Rect source{left, 0, right, kMeterRows};
  DrawSprite(sprite, TextureOf(meter), &source, colour, x, y, 1.0f, 1.0f);
}

}  // namespace

// Maps 0 to 100 onto the 64-column meter, rounding to nearest: 50 gives (3200 + 50) / 100 = 32,
// and 100 gives 64.
int32_t MeterWidth(float value) {
  const auto truncated = static_cast<uint8_t>(static_cast<int32_t>(value));
  return (truncated * kMeterFull + 50) / 100;
}

Ingame_HUD::Ingame_HUD(uint8_t perRow) : m_perRow(perRow) {}

void Ingame_HUD::LoadTextures(CTextureManager& textures) {
  m_borderTexture = textures.AddTexture(kBorderPicture);
  m_highlightTexture = textures.AddTexture(kHighlightPicture);
  for (int i = 0; i < kFighterIcons; ++i) m_fighterIcons[i] = textures.AddTexture(IconPictureOf(kFighterRoster[i]));
  m_meterTexture = textures.AddTexture(kMeterPicture);
  m_lifeTexture = textures.AddTexture(kLifePicture);
}

void Ingame_HUD::ReleaseTextures() {
  m_borderTexture = nullptr;
  m_highlightTexture = nullptr;
  // Only the pointers are dropped; nothing is released through the texture manager here.
  std::fill(std::begin(m_fighterIcons), std::end(m_fighterIcons), nullptr);
  m_meterTexture = nullptr;
  m_lifeTexture = nullptr;
}

Vec3 Ingame_HUD::NextPlace() const {
  // Panels follow each other across by m_step.x, and after every m_perRow panels a new row starts
  // at m_origin.x, one m_step.y lower. With four to a row, the fifth panel goes under the first; a
  // row length of 0 never wraps.
  if (m_entryCount == 0) return m_origin;
  const Vec3& last = m_entries.back().m_target;
  if (m_perRow == 0 || m_entryCount % m_perRow != 0) return {last.x + m_step.x, last.y, 0.0f};
  return {m_origin.x, last.y + m_step.y, 0.0f};
}

bool Ingame_HUD::AddPlayer(const PlayerSlot& slot) {
  // A slot without a character, a second panel for the same character and a 256th panel are all
  // refused with false.
  if (!slot.m_character) return false;
  for (const HUDEntry& entry : m_entries) {
    if (entry.m_character == slot.m_character) return false;
  }
  // The panel count is a byte: a further panel would wrap it.
  if (m_entryCount == UINT8_MAX) return false;
  HUDEntry entry;
  // A new panel starts where the last one currently is and slides to its own place in Update.
  entry.m_pos = m_entries.empty() ? m_origin : m_entries.back().m_pos;
  entry.m_target = NextPlace();
  entry.m_character = slot.m_character;
  m_entries.push_back(entry);
  ++m_entryCount;
  return true;
}

void Ingame_HUD::Update(uint32_t elapsedMs) {
  // Rates are per millisecond: 0.2 px across, 0.1 px down and 0.1 meter units, so a 50 ms frame
  // moves a panel at most 10 px across.
  const double dt = elapsedMs;
  const auto across = static_cast<float>(0.2f * dt);
  const auto down = static_cast<float>(0.1f * dt);
  const auto bars = static_cast<float>(0.1f * dt);
  for (HUDEntry& entry : m_entries) {
    entry.m_pos.x = Approach(entry.m_pos.x, entry.m_target.x, across);
    entry.m_pos.y = Approach(entry.m_pos.y, entry.m_target.y, down);
    // The bars drift toward the character's values instead of jumping, so a 30-point hit takes 300
    // ms to show in full.
    entry.m_shownHealth = Approach(entry.m_shownHealth, static_cast<float>(entry.m_character->m_health), bars);
    entry.m_shownEnergy = Approach(entry.m_shownEnergy, static_cast<float>(entry.m_character->m_energy), bars);
  }
}

void Ingame_HUD::DrawGUI(SpriteBatch* sprite, uint8_t localIndex) {
  try {
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
      m_entries[i].m_pos.z = 0.0f;
      // The highlight goes to the entry whose place in the add order equals localIndex.
      DrawPanel(sprite, m_entries[i], i == localIndex);
    }
  } catch (ErrorMessage& message) {
    AppendErrorLine("(Ingame_HUD::DrawGUI) Error Drawing Ingame GUI", message);
    throw;
  }
}

void Ingame_HUD::DrawPanel(SpriteBatch* sprite, const HUDEntry& entry, bool local) {
  const float x = entry.m_pos.x;
  const float y = entry.m_pos.y;
  const CCharacter& ch = *entry.m_character;
  const uint32_t alpha = m_color >> 24;

  if (local) DrawSprite(sprite, TextureOf(m_highlightTexture), nullptr, kHighlightColor, x, y, 1.0f, 1.0f);
  DrawSprite(sprite, TextureOf(m_borderTexture), nullptr, m_color, x, y, 1.0f, 1.0f);

  // A kind that is no fighter shows the nearest fighter's icon.
  // Counted in 64 bits, so that no kind overflows on the way to the clamp.
  const auto icon = static_cast<std::size_t>(
      std::clamp<int64_t>(int64_t{ch.m_kind} - int64_t{kFirstFighterType}, 0, kFighterIcons - 1));
  // The 128 x 128 icon cell is drawn at quarter scale, 32 x 32, in the character's tint with the
  // panel's alpha.
  const Rect iconCell{0, 0, 128, 128};
  DrawSprite(sprite, TextureOf(m_fighterIcons[icon]), &iconCell,
             MakeColor(alpha, static_cast<uint32_t>(ch.m_tint[0]), static_cast<uint32_t>(ch.m_tint[1]),
                       static_cast<uint32_t>(ch.m_tint[2])),
             x - 40.0f, y - 32.0f, 0.25f, 0.25f);

  // Health above 100 is a blue layer over the red one.
  const ColorARGB blue = m_color & ~0x00808000u;
  // Each meter colour clears the top bit of two of m_color's three colour bytes, leaving the named
  // one strongest.
  const ColorARGB red = m_color & ~0x00008080u;
  const ColorARGB green = m_color & ~0x00800080u;
  const float health = entry.m_shownHealth;
  if (health >= 200.0f) {
    DrawMeter(sprite, m_meterTexture, 0, kMeterFull, blue, x + 48.0f, y + 16.0f);
  } else if (health >= 100.0f) {
    // Example: a shown health of 150 gives w = 32, so blue covers the first 32 columns and red
    // starts at column 33, placed 32 px further right.
    const int32_t w = MeterWidth(health - 100.0f);
    DrawMeter(sprite, m_meterTexture, 0, w, blue, x + 48.0f, y + 16.0f);
    DrawMeter(sprite, m_meterTexture, w + 1, kMeterFull, red, x + 48.0f + static_cast<float>(w), y + 16.0f);
  } else if (health > 0.0f) {
    DrawMeter(sprite, m_meterTexture, 0, MeterWidth(health), red, x + 48.0f, y + 16.0f);
  }
  DrawMeter(sprite, m_meterTexture, 0, MeterWidth(entry.m_shownEnergy), green, x + 48.0f, y + 32.0f);

  SelectFont(1);
  if (ch.m_lives > 9) {
    DrawSprite(sprite, TextureOf(m_lifeTexture), nullptr, m_color, x + 16.0f, y + 48.0f, 0.75f, 0.75f);
    DrawFontText(sprite, "x", kTextSize, static_cast<int32_t>(x + 32.0f), static_cast<int32_t>(y + 48.0f), 0);
    DrawFontNumber(sprite, ch.m_lives, kTextSize, static_cast<int32_t>(x + 48.0f), static_cast<int32_t>(y + 48.0f));
  } else {
    // The life being played is not shown.
    for (int32_t k = 0; k < ch.m_lives - 1; ++k) {
      DrawSprite(sprite, TextureOf(m_lifeTexture), nullptr, m_color, x + 16.0f + 12.0f * static_cast<float>(k),
                 y + 48.0f, 0.75f, 0.75f);
    }
  }
  DrawFontText(sprite, ch.m_name, kTextSize, static_cast<int32_t>(x + 4.0f), static_cast<int32_t>(y + 4.0f),
               kNameLength);
  ResetFont();
}

void Ingame_HUD::Clear() {
  // NextPlace and the 255-panel limit read the count, not the list size, so both are reset
  // together.
  m_entries.clear();
  m_entryCount = 0;
}
