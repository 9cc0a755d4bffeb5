/*
 * Renders ASCII text with FreeType into images. MakeFontBitmap lays characters 32 to 127 into a
 * 512 x 512 atlas of 32-pixel cells on magenta, DrawText draws or only measures a string at a
 * baseline, and DrawTextCentred measures first, then draws an outline ring and the text over it.
 * Each call opens its own library and face through OpenFace and releases both before returning, so
 * calls share no state; a font that cannot be opened throws std::runtime_error.
 */
#include "dataset/font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cerrno>
#include <stdexcept>
#include <string>

#include "platform/file_write.h"

namespace dataset {

namespace {

// Starts FreeType in `lib` and opens the font: throws saying why when either cannot be had.
FT_Face OpenFace(FT_Library& lib, const std::string& fontFile) {
  if (FT_Init_FreeType(&lib)) throw std::runtime_error("FreeType: cannot start");
  FT_Face face;
  // Cleared so that a nonzero errno after FT_New_Face comes from this open and not from an earlier
  // call.
  errno = 0;
  if (const FT_Error error = FT_New_Face(lib, fontFile.c_str(), 0, &face)) {
    // The system's reason when the file could not be opened or read, else FreeType's number.
    const std::string why = errno != 0 ? platform::ErrorText(errno) : "FreeType error " + std::to_string(error);
    FT_Done_FreeType(lib);
    throw std::runtime_error("FreeType: cannot open " + fontFile + ": " + why);
  }
  return face;
}

}  // namespace

const char* const kFontNormalFile = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono-Bold.ttf";
const char* const kFontAlternativeFile = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";

Image MakeFontBitmap(const std::string& fontFile, int pixelWidth, int pixelHeight) {
  FT_Library lib;
  const FT_Face face = OpenFace(lib, fontFile);
  FT_Set_Pixel_Sizes(face, static_cast<FT_UInt>(pixelWidth), static_cast<FT_UInt>(pixelHeight));
  Image image(512, 512, kMagenta);
  const int baseline = 25;  // pixels from the cell's top: room for descenders below
  for (int code = 32; code < 128; ++code) {
    if (FT_Load_Char(face, static_cast<FT_ULong>(code), FT_LOAD_RENDER | FT_LOAD_TARGET_NORMAL)) continue;
    const FT_GlyphSlot g = face->glyph;
    // For 'A' (65) the cell is at x = (65 % 16) * 32 = 32 and y = (65 / 16) * 32 = 128.
    const int cellX = (code % 16) * 32, cellY = (code / 16) * 32;
    const int width = static_cast<int>(g->bitmap.width);
    const int left = cellX + (32 - width) / 2;
    // bitmap_top counts rows above the baseline, so this places every glyph's baseline 25 rows
    // into its cell.
    const int top = cellY + baseline - g->bitmap_top;
    for (int y = 0; y < static_cast<int>(g->bitmap.rows); ++y)
      for (int x = 0; x < width; ++x) {
        int px = left + x, py = top + y;
        if (px < cellX || px >= cellX + 32 || py < cellY || py >= cellY + 32) continue;
        // Hard-edged glyphs: a half-covered pixel blended with magenta would show pink.
        if (g->bitmap.buffer[y * g->bitmap.pitch + x] >= 96) image.Set(px, py, kWhite);
      }
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return image;
}

}  // namespace dataset

namespace dataset {

int DrawText(Image& image, const std::string& text, int x, int y, int pixelSize, Rgb color, const std::string& fontFile,
             bool measureOnly) {
  FT_Library lib;
  const FT_Face face = OpenFace(lib, fontFile);
  FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixelSize));
  int pen = x;
  for (unsigned char ch : text) {
    if (FT_Load_Char(face, ch, FT_LOAD_RENDER)) continue;
    const FT_GlyphSlot g = face->glyph;
    if (!measureOnly)
      for (int gy = 0; gy < static_cast<int>(g->bitmap.rows); ++gy)
        for (int gx = 0; gx < static_cast<int>(g->bitmap.width); ++gx)
          if (g->bitmap.buffer[gy * g->bitmap.pitch + gx] >= 110)
            image.Set(pen + g->bitmap_left + gx, y - g->bitmap_top + gy, color);
    // The advance is in 26.6 fixed point, so shifting by 6 gives whole pixels: 640 becomes 10.
    pen += static_cast<int>(g->advance.x >> 6);
  }
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
  return pen - x;
}

void DrawTextCentred(Image& image, const std::string& text, int cx, int y, int pixelSize, Rgb color,
                     const std::string& fontFile, int outline, Rgb outlineColor) {
  int width = DrawText(image, text, 0, 0, pixelSize, color, fontFile, true);
  int x = cx - width / 2;
  // Stamps the text at every offset in the square around it except the centre: outline 1 makes 8
  // copies, outline 0 makes none, and each copy reopens the font.
  for (int dy = -outline; dy <= outline; ++dy)
    for (int dx = -outline; dx <= outline; ++dx)
      if (dx || dy) DrawText(image, text, x + dx, y + dy, pixelSize, outlineColor, fontFile);
  DrawText(image, text, x, y, pixelSize, color, fontFile);
}

}  // namespace dataset
