// The result table after a match: who won, and every player's kills, deaths and suicides.
#include <algorithm>
#include <cmath>

#include "engine/font.h"
#include "match/menus/menu_actions.h"
#include "match/menus/screens.h"

namespace {

// Text size of the header and every table cell.
constexpr uint8_t kTableText = 16;
constexpr ColorARGB kLocalRowColour = MakeColor(255, 0, 127, 255);

}  // namespace

void BuildResultEntries(Menu& menu) {
  MakeEntries(menu, 1, 0);
  // The single entry has no text, so activating the screen runs MenuActionMatchOver.
  menu.AddAction(0, "", MenuActionMatchOver);
}

void LoadResultPictures(Menu& menu) { menu.m_panel = menu.Picture("images/interface/BackGround.bmp"); }

void DrawResultPanel(Menu& menu, SpriteBatch* sprite) {
  if (menu.m_panel) DrawSprite(sprite, menu.m_panel->m_texture, nullptr, MakeColor(127, 255, 255, 255), 64, 168, 2.5f, 2.5f);
  DrawFontText(sprite, "Name", kTableText, 80, 200, 0);
  DrawFontText(sprite, "Kills", kTableText, 272, 200, 0);
  DrawFontText(sprite, "Deaths", kTableText, 400, 200, 0);
  DrawFontText(sprite, "Suicides", kTableText, 528, 200, 0);
  SelectFont(1);
  // At most eight rows are drawn, at y 232 to 456.
  const int32_t rows = std::min<int32_t>(menu.m_rowCount, 8);
  for (int32_t i = 0; i < rows; ++i) {
    const int32_t y = 232 + 32 * i;
    const bool highlighted = i == menu.m_stats[1] || i == menu.m_stats[2];
    if (i == menu.m_stats[1]) {
      // The winner's name pulses in opacity.
      const uint32_t alpha = static_cast<uint32_t>(std::fabs(std::cos(menu.m_screenMs / 300.0)) * 255.0);
      SetFontColor(MakeColor(alpha, 255, 255, 255));
    } else if (i == menu.m_stats[2]) {
      SetFontColor(kLocalRowColour);
    }
    DrawFontText(sprite, menu.m_rowNames[i] ? menu.m_rowNames[i] : "", kTableText, 80, y, 0);
    // The colour is reset after the name, so the numbers are always white.
    if (highlighted) SetFontColor(kOpaqueWhite);
    const Menu::ResultRow& row = menu.m_rows[i];
    DrawFontNumber(sprite, row.kills, kTableText, 288, y);
    DrawFontNumber(sprite, row.deaths, kTableText, 400, y);
    DrawFontNumber(sprite, row.suicides, kTableText, 528, y);
  }
  // Undoes SelectFont(1) and any colour left set.
  ResetFont();
}
