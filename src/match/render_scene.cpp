/*
 * Draws one frame of the match. It clears the screen, then opens one sprite batch and draws into
 * it: the background, the level, the HUD and, in a kill race, the local kill count once a match is
 * loaded; the countdown digit and the local fighter's name while playing; the radar; and any open
 * menu. It then flips the frame and restores a lost device. The radar places each other fighter by
 * its offset from the local fighter, rounded to radar pixels, clamped to a square range and dimmed
 * when clamped.
 */
#include "match/render_scene.h"

#include <algorithm>
#include <cstring>

#include "engine/font.h"
#include "engine/input.h"
#include "match/menus/menu.h"
#include "engine/texture.h"
#include "match/run_game.h"
#include "platform/window.h"
#include "world/character.h"
#include "world/float_convert.h"
#include "world/game_object.h"
#include "world/player_slot.h"

namespace {

constexpr uint32_t kRadarAlpha = 127;
constexpr int32_t kRadarDotSize = 4;
constexpr int32_t kRadarPictureTrim = 16;  // the bottom rows hold the dot, not the picture
constexpr float kScreenWidth = 800.0f;
constexpr ColorARGB kCountdownColour = 0xAFFFFFFF;
constexpr uint8_t kCountdownSize = 255;
constexpr uint8_t kSmallText = 16;

// The flag is only ever set, never cleared, so one flag passed through both axes reports a clamp
// on either.
int32_t Clamp(int32_t v, bool& clamped) {
  const int32_t c = std::clamp(v, -RADAR_RANGE, RADAR_RANGE);
  clamped = clamped || c != v;
  return c;
}

}  // namespace

// Adding half a scale before dividing rounds to the nearest radar pixel, and integer division
// truncates toward zero: dx 100 gives (100+8)/16 = 6, so x = 752; dy -40 gives -34/12 = -2, so y =
// 44; dx 1000 gives 63, which is clamped to 48, so x = 794 and clamped is set.
RadarDot PlaceRadarDot(float dx, float dy) {
  RadarDot dot;
  const int32_t px = (TruncToInt32(dx) + RADAR_SCALE_X / 2) / RADAR_SCALE_X;
  const int32_t py = (TruncToInt32(dy) + RADAR_SCALE_Y / 2) / RADAR_SCALE_Y;
  dot.x = RADAR_CENTRE_X + Clamp(px, dot.clamped);
  dot.y = RADAR_CENTRE_Y + Clamp(py, dot.clamped);
  return dot;
}

// The picture, less its bottom rows, is drawn half transparent against the right edge at x = 800
// minus its width. Dots use the 4x4 block in the bottom-left corner of the same texture, tinted by
// each fighter's colour.
void DrawRadar(const CTexture* radar, SpriteBatch* sprite, const PlayerSlot* slots, uint32_t count, uint32_t local) {
  if (!radar) return;
  const int32_t w = static_cast<int32_t>(radar->m_width);
  const int32_t h = static_cast<int32_t>(radar->m_height);
  const Rect picture{0, 0, w, h - kRadarPictureTrim};
  DrawSpriteRotated(sprite, radar->m_texture, &picture, 255, 255, 255, kRadarAlpha, kScreenWidth - static_cast<float>(w),
                    0.0f, 1.0f, 1.0f, 0.0f);
  // Offsets are measured from the local fighter, so without one only the picture is drawn.
  const CCharacter* me = slots[local].m_character;
  if (!me) return;
  const Rect dotSource{0, h - kRadarDotSize, kRadarDotSize, h};
  for (uint32_t i = 0; i < count; ++i) {
    const CCharacter* other = slots[i].m_character;
    if (i == local || !other) continue;
    const RadarDot dot = PlaceRadarDot(other->m_pos.x - me->m_pos.x, other->m_pos.y - me->m_pos.y);
    // Fighters beyond the radar's reach sit dimmed on its rim.
    const int32_t divisor = dot.clamped ? 2 : 1;
    DrawSpriteRotated(sprite, radar->m_texture, &dotSource, static_cast<uint32_t>(other->m_tint[0] / divisor),
                      static_cast<uint32_t>(other->m_tint[1] / divisor), static_cast<uint32_t>(other->m_tint[2] / divisor),
                      255, static_cast<float>(dot.x), static_cast<float>(dot.y), 1.0f, 1.0f, 0.0f);
  }
}

// Flip runs even when there is no device or Begin fails, so the cleared screen is still shown.
void CGameObject::RenderScene(uint32_t r, uint32_t g, uint32_t b) {
  Clear(r, g, b);
  if (m_device) {
    SpriteBatch sprite(m_device);
    if (sprite.Begin()) {
      const Transform2D saved = sprite.GetTransform();
      // The modulo keeps the index inside the slot array, but count can be smaller, which is why
      // the name drawing checks local < count.
      const uint32_t local = m_net.LocalIndex() % std::size(m_players);
      const uint32_t count = m_net.MatchPlayers();
      if (m_matchLoaded) {
        DrawBackground(&sprite);
        DrawLevel(&sprite);
        m_hud.DrawGUI(&sprite, static_cast<uint8_t>(local));
        // Slot 0's mode stands for the mode of the whole match.
        if (m_players[0].m_state.mode == MODE_SERIAL_KILLER) {
          SelectFont(1);
          DrawFontText(&sprite, "Kills: ", kSmallText, 656, 104, 0);
          DrawFontNumber(&sprite, m_players[local].m_kills, kSmallText, 752, 104);
          ResetFont();
        }
      }
      // The countdown, name, radar and menu are drawn with the transform saved at Begin, not the
      // one left by the level drawing.
      sprite.SetTransform(saved);
      if (m_screenState == SCREEN_GAME) {
        if (m_match.m_countdownDigit != 0) {
          SetFontColor(kCountdownColour);
          DrawFontNumber(&sprite, m_match.m_countdownDigit, kCountdownSize, 272, 172);
          ResetFont();
        }
        const CCharacter* me = local < count ? m_players[local].m_character : nullptr;
        if (me) {
          // Centres the name at 8 pixels per character: drawOffset.x 300, cellWidth 64 and a
          // 4-letter name give 300 + 32 - 32 = 300, drawn 20 pixels above the offset.
          const float x = me->m_drawOffset.x + static_cast<float>(me->m_cellWidth / 2) -
                          8.0f * static_cast<float>(std::strlen(me->m_name));
          const float y = me->m_drawOffset.y - 20.0f;
          DrawFontText(&sprite, me->m_name, kSmallText, static_cast<int32_t>(x), static_cast<int32_t>(y), 0);
        }
      }
      if (m_radarTexture) DrawRadar(m_radarTexture, &sprite, m_players, count, local);
      if (m_menu) {
        m_menu->DrawContents(&sprite);
        m_menu->DrawHighlights(&sprite);
        // In a window the system's cursor shows, also in one whose manager did not (or not yet)
        // take it to full screen.
        const bool fullScreen = !IsWindowed() && m_hWnd && m_hWnd->IsFullscreen();
        if (fullScreen) m_menu->DrawCursor(&sprite, DI_GetMouseX(), DI_GetMouseY());
      }
      sprite.End();
    }
  }
  Flip();
  if (m_deviceLost) RestoreDevice();
}
