#pragma once
#include <cstdint>

#include "engine/gfx.h"

class CTexture;
class CTextureManager;

// The bitmap font: 32 x 32-pixel cells, 16 to a row, the glyph of code n in column n mod 16
// and row n div 16. The settings below are shared by every caller.
extern CTexture* g_fontNormal;       // "images/interface/quorfont32.bmp"
extern CTexture* g_fontAlternative;  // "images/interface/quorfont32alt.bmp"
extern int32_t g_fontSelection;      // 1 selects the alternative bitmap
extern ColorARGB g_fontColor;
extern int32_t g_fontWrap;  // wrap column in screen pixels, -1 for none

bool LoadFonts(CTextureManager& textures);
// Forgets the font textures when their manager released them, so no text draws a freed one.
void ReleaseFonts();
// Draws at most `maximum` characters (0: all) with the first glyph's top-left at (x, y).
void DrawFontText(SpriteBatch* sprite, const char* text, uint8_t size, int32_t x, int32_t y, uint32_t maximum);
void DrawFontNumber(SpriteBatch* sprite, int32_t value, uint8_t size, int32_t x, int32_t y);
uint32_t GetTextHalfWidth(const char* text, uint8_t size);
void SetFontColor(ColorARGB colour);
void SetFontWrap(int32_t column);
void SelectFont(int32_t n);
void ResetFont();
