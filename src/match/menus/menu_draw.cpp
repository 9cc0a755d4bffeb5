// Drawing of the overlay: pictures with their entries' texts, the countdown, the message, the
// highlight frames over the fighter icons, and the cursor.
#include <algorithm>
#include <string>

#include "engine/font.h"
#include "match/menus/menu.h"

namespace {

constexpr ColorARGB kLabelColour = MakeColor(255, 0, 255, 255);
constexpr ColorARGB kMarkColour = MakeColor(255, 255, 127, 127);
constexpr uint8_t kCountdownSize = 64;

// The view offset of each menu of the chain: its own view plus those of the pop-ups below it.
template <typename Fn>
void ForEachInChain(Menu& root, Fn fn) {
  // The root is collected first, so it is drawn first and each pop-up is drawn over the menu that
  // opened it.
  std::vector<Menu*> chain;
  for (Menu* m = &root; m; m = m->m_popup.get()) chain.push_back(m);
  for (size_t i = 0; i < chain.size(); ++i) {
    float ox = 0.0f;
    float oy = 0.0f;
    // Each menu's offset is its own view plus the views of every menu deeper in the chain. For
    // example, a root view of (10, 0) and a pop-up view of (5, 5) draw the root at (15, 5) and the
    // pop-up at (5, 5).
    for (size_t j = i; j < chain.size(); ++j) {
      ox += chain[j]->m_viewX;
      oy += chain[j]->m_viewY;
    }
    fn(*chain[i], ox, oy);
  }
}

}  // namespace

void Menu::DrawContents(SpriteBatch* sprite) {
  ForEachInChain(*this, [sprite](Menu& m, float ox, float oy) { m.DrawOne(sprite, ox, oy); });
}

void Menu::DrawHighlights(SpriteBatch* sprite) {
  ForEachInChain(*this, [sprite](Menu& m, float ox, float oy) { m.HighlightOne(sprite, ox, oy); });
}

void Menu::DrawCursor(SpriteBatch* sprite, int32_t x, int32_t y) {
  if (!m_cursor) return;
  DrawSprite(sprite, m_cursor->m_texture, nullptr, kOpaqueWhite, static_cast<float>(x), static_cast<float>(y), 1.0f,
             1.0f);
}

void Menu::DrawOne(SpriteBatch* sprite, float ox, float oy) {
  for (MenuGraphics& g : m_graphics) {
    if (!g.m_picture) continue;
    DisplayInfo& p = *g.m_picture;
    // The selected entry shows frame 0 and the others show the last frame; with 3 frames, an
    // unselected entry shows frame 2.
    if (p.m_numFrames >= 2) p.SetCurrentFrame(g.m_item == m_selected ? 0 : p.m_numFrames - 1);
    Rect source;
    if (p.m_texture && p.GetFrameRect(source)) {
      DrawSprite(sprite, p.m_texture->m_texture, &source, kOpaqueWhite, p.m_pos.x - ox, p.m_pos.y - oy, g.m_scale,
                 g.m_scale);
    }
    // Both bounds are checked, so a picture carrying no entry, or an index past the vector, draws
    // only its image.
    if (g.m_item >= EntryCount() || g.m_item >= m_items.size()) continue;
    // Labels, which come after the selectable entries, take the label colour. The selected entry
    // is drawn with no colour set.
    if (g.m_item >= m_itemCount) {
      SetFontColor(kLabelColour);
    } else if (g.m_item != m_selected) {
      SetFontColor(m_itemColor);
    }
    const MenuItem& item = m_items[g.m_item];
    const std::string& text = item.displayText.empty() ? item.text : item.displayText;
    DrawFontText(sprite, text.c_str(), item.textSize, static_cast<int32_t>(p.m_pos.x - ox),
                 static_cast<int32_t>(p.m_pos.y - oy), 0);
    ResetFont();
  }
  DrawPanel(sprite);
  if (m_showCountdown) {
    // Stops at 0 once the time has run out.
    const uint8_t s = static_cast<uint8_t>(std::max(0, static_cast<int32_t>((m_autoMs - m_screenMs) * 0.001)));
    // Only two digits are drawn, the tens of s modulo 100 and the ones. So 7 draws "07" and 123
    // draws "23".
    const char digits[3] = {static_cast<char>('0' + (s % 100) / 10), static_cast<char>('0' + s % 10), '\0'};
    DrawFontText(sprite, digits, kCountdownSize, static_cast<int32_t>(m_countdownX - ox),
                 static_cast<int32_t>(m_countdownY - oy), 0);
  }
  if (m_hasMessage) {
    // The wrap width is set only when positive. ResetFont then clears it, along with the size.
    if (m_messageWrap > 0) SetFontWrap(m_messageWrap);
    DrawFontText(sprite, m_message.c_str(), m_messageSize, m_messageX - static_cast<int32_t>(ox),
                 m_messageY - static_cast<int32_t>(oy), 0);
    ResetFont();
  }
}

void Menu::HighlightOne(SpriteBatch* sprite, float ox, float oy) {
  if (m_itemCount == 0 || !m_highlight || m_graphics.empty()) return;
  for (const MenuGraphics& g : m_graphics) {
    if (!g.m_picture) continue;
    // Half the scaled cell width is added to both coordinates. A 64-pixel cell at scale 0.5 moves
    // the highlight by 16 on each axis.
    const float h = static_cast<float>(g.m_picture->m_cellWidth) * g.m_scale / 2.0f;
    const float x = g.m_picture->m_pos.x - ox + h;
    const float y = g.m_picture->m_pos.y - oy + h;
    // Marks are shown only on the lobby screen. A count of 8 or more draws none.
    if (m_menuId == MENU_LOBBY && m_markCount < 8) {
      for (uint8_t k = 0; k < m_markCount; ++k) {
        if (g.m_item == m_marks[k]) DrawSprite(sprite, m_highlight->m_texture, nullptr, kMarkColour, x, y, 1.0f, 1.0f);
      }
    }
    // The selection frame is drawn after the marks, so it lies over a mark on the same entry.
    if (g.m_item == m_selected) DrawSprite(sprite, m_highlight->m_texture, nullptr, kOpaqueWhite, x, y, 1.0f, 1.0f);
  }
}
