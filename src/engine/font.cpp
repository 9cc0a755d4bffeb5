/*
 * Draws text and numbers with a 32-pixel bitmap font through a SpriteBatch, scaled to the
 * requested size. Colour, wrap column and choice of bitmap are globals that every draw reads; the
 * setters change them and ResetFont restores the starting values. LoadFonts must have found both
 * textures, or DrawFontText returns without drawing.
 */
#include "engine/font.h"

#include <cstring>

#include "engine/texture.h"

CTexture* g_fontNormal = nullptr;
CTexture* g_fontAlternative = nullptr;
int32_t g_fontSelection = 0;
ColorARGB g_fontColor = kOpaqueWhite;
int32_t g_fontWrap = -1;

bool LoadFonts(CTextureManager& textures) {
  g_fontNormal = textures.AddTexture("images/interface/quorfont32.bmp");
  g_fontAlternative = textures.AddTexture("images/interface/quorfont32alt.bmp");
  return g_fontNormal && g_fontAlternative;
}

void ReleaseFonts() {
  g_fontNormal = nullptr;
  g_fontAlternative = nullptr;
}

// Sizes under 8 draw nothing.
void DrawFontText(SpriteBatch* sprite, const char* text, uint8_t size, int32_t x, int32_t y, uint32_t maximum) {
  if (!g_fontNormal || !g_fontAlternative || !sprite || !text || size < 8) return;
  const CTexture* font = g_fontSelection == 1 ? g_fontAlternative : g_fontNormal;
  const float s = static_cast<float>(size);
  // k scales a 32-pixel cell to the size, and o moves it back. DrawSprite scales about the cell's
  // centre, so at size 16 (k 0.5, o 8) the glyph's top-left lands exactly at (px, py).
  const float k = s * 0.03125f;
  const float o = static_cast<float>(32 - size) * 0.5f;
  float px = static_cast<float>(x);
  float py = static_cast<float>(y);
  std::size_t n = std::strlen(text);
  if (maximum > 0 && n > maximum) n = maximum;
  for (std::size_t i = 0; i < n; ++i) {
    const int c = static_cast<unsigned char>(text[i]);
    // The space that triggers a wrap is used up and not drawn.
    const bool wrapHere = g_fontWrap != -1 && static_cast<float>(g_fontWrap) < px && c == ' ';
    if (c == '\n' || wrapHere) {
      px = static_cast<float>(x);
      py += s;
      continue;
    }
    // Codes 128 and up have no cell in the bitmap: they take the pen's room and show nothing.
    if (c < 128 && -s < px && px < 800.0f && -s < py && py < 600.0f) {
      // Code 65, 'A', sits in column 1, row 4: the cell (32, 128)–(64, 160).
      const Rect cell{32 * (c % 16), 32 * (c / 16), 32 * (c % 16) + 32, 32 * (c / 16) + 32};
      DrawSprite(sprite, font->m_texture, &cell, g_fontColor, px - o, py - o, k, k);
    }
    px += s;
  }
}

// Writes all ten digits from the 10^9 place down, then skips leading zeros but never the last
// digit: 305 becomes "0000000305", drawn from index 7 as "305", and 0 stays "0".
void DrawFontNumber(SpriteBatch* sprite, int32_t value, uint8_t size, int32_t x, int32_t y) {
  if (value < 0) return;  // the game never shows negative numbers
  char digits[11] = {};
  int32_t place = 1000000000;
  for (int i = 0; i < 10; ++i, place /= 10) digits[i] = static_cast<char>('0' + value / place % 10);
  int start = 0;
  while (start < 9 && digits[start] == '0') ++start;
  DrawFontText(sprite, digits + start, size, x, y, 0);
}

uint32_t GetTextHalfWidth(const char* text, uint8_t size) {
  if (!text) return 0;
  // Half of size × length, the advance DrawFontText uses; newlines and wrapping are not counted.
  return static_cast<uint32_t>(size * std::strlen(text)) / 2;
}

void SetFontColor(ColorARGB colour) { g_fontColor = colour; }
void SetFontWrap(int32_t column) { g_fontWrap = column; }
void SelectFont(int32_t n) { g_fontSelection = n; }

void ResetFont() {
  g_fontColor = kOpaqueWhite;
  g_fontWrap = -1;
  g_fontSelection = 0;
}
