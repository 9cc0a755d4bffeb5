#pragma once
#include <string>

#include "dataset/image.h"

namespace dataset {

// A 512 x 512 font bitmap: 16 x 16 cells of 32 pixels, the glyph of code n in column n mod 16
// and row n div 16, white on magenta for the codes 32 to 127, rendered from the font file
// through FreeType and centred in its cell. Text advances a whole cell per character, so the
// glyphs are drawn wider than tall (`pixelWidth` x `pixelHeight`) to close the gaps.
// Throws std::runtime_error when the font fails.
Image MakeFontBitmap(const std::string& fontFile, int pixelWidth, int pixelHeight);

extern const char* const kFontNormalFile;
extern const char* const kFontAlternativeFile;

}  // namespace dataset

namespace dataset {

// Draws a line of text with its baseline at y, starting at x (hard-edged glyphs).
// Returns the advance width. `measureOnly` draws nothing.
int DrawText(Image& image, const std::string& text, int x, int y, int pixelSize, Rgb color, const std::string& fontFile,
             bool measureOnly = false);
// Draws a line centred on x.
void DrawTextCentred(Image& image, const std::string& text, int cx, int y, int pixelSize, Rgb color,
                     const std::string& fontFile, int outline = 0, Rgb outlineColor = kBlack);

}  // namespace dataset
