// The key configuration screen: a modal loop over the main window that lists the action entries
// with their controls and lets the player rebind them.
#include <SDL.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/input.h"
#include "platform/window.h"

namespace platform {
namespace {

// Tried in order; the first file FreeType opens is the only font used.
constexpr const char* kFontFiles[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf",
};
constexpr int kFontPixels = 17;
constexpr int kFontAscent = 11;  // from a text's top to the baseline of the system font
constexpr int kFirstRowY = 64;
constexpr int kRowHeight = 24;
constexpr int kActionX = 60;
constexpr int kRowLeft = 40, kRowWidth = 730;
constexpr int kTitleSize = 24, kRowTextSize = 11, kHelpSize = 10;
// Columns stand this many characters apart, measured in the game's fixed-width font, whose
// characters are as wide as its size (the system font's are narrower).
constexpr int kColumnGap = 2;
// Colours are 0xRRGGBB; ToSdl splits them into channels.
constexpr uint32_t kBackground = 0x101220, kHighlight = 0x3C4682;
constexpr uint32_t kWhite = 0xFFFFFF, kGrey = 0xA0A0AA, kGold = 0xFFD25A;
constexpr int kAxisPickThreshold = 16000;  // half a stick's travel

// Bitmap size, bearing from the pen position (left, and top above the baseline) and pen advance,
// all in whole pixels.
struct Glyph {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0, left = 0, top = 0, advance = 0;
};

// Printable ASCII rendered once into small white textures that the colour modulates.
class GlyphSet {
 public:
  ~GlyphSet() {
    for (Glyph& glyph : m_glyphs) {
      if (glyph.texture) SDL_DestroyTexture(glyph.texture);
    }
  }
  // Fails when no font opens, the pixel size cannot be set or a texture cannot be made; a
  // character FreeType cannot load is skipped, keeping an empty glyph that draws nothing and
  // advances zero. The face and library are released on every path past initialisation.
  bool Load(SDL_Renderer* renderer) {
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0) return false;
    FT_Face face = nullptr;
    for (const char* file : kFontFiles) {
      if (FT_New_Face(library, file, 0, &face) == 0) break;
      // Cleared so that after the loop a null face means every file failed.
      face = nullptr;
    }
    bool ok = face != nullptr && FT_Set_Pixel_Sizes(face, 0, kFontPixels) == 0;
    for (int c = 32; ok && c < 127; ++c) {
      if (FT_Load_Char(face, c, FT_LOAD_RENDER) != 0) continue;
      const FT_GlyphSlot slot = face->glyph;
      Glyph& glyph = m_glyphs[c - 32];
      // The advance is 26.6 fixed point: 640 >> 6 gives 10 pixels.
      glyph.advance = static_cast<int>(slot->advance.x >> 6);
      glyph.left = slot->bitmap_left;
      glyph.top = slot->bitmap_top;
      glyph.width = static_cast<int>(slot->bitmap.width);
      glyph.height = static_cast<int>(slot->bitmap.rows);
      // Blank glyphs such as the space keep their advance but get no texture.
      if (glyph.width == 0 || glyph.height == 0) continue;
      std::vector<uint32_t> pixels(static_cast<size_t>(glyph.width) * glyph.height);
      for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
          const uint32_t alpha = slot->bitmap.buffer[y * slot->bitmap.pitch + x];
          // White with FreeType's coverage as alpha, so Draw can tint it with a colour modulation.
          pixels[static_cast<size_t>(y) * glyph.width + x] = (alpha << 24) | 0x00FFFFFFu;
        }
      }
      glyph.texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, glyph.width,
                                        glyph.height);
      if (!glyph.texture) {
        ok = false;
        break;
      }
      // Rows are packed: the pitch is width times four bytes.
      SDL_UpdateTexture(glyph.texture, nullptr, pixels.data(), glyph.width * 4);
      SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
    }
    if (face) FT_Done_Face(face);
    FT_Done_FreeType(library);
    return ok;
  }
  // `x` is the pen start and `baseline` the text's baseline; characters outside printable ASCII
  // are skipped without moving the pen, while blank glyphs still move it.
  void Draw(SDL_Renderer* renderer, const std::string& text, int x, int baseline, SDL_Color color) {
    for (const char ch : text) {
      const auto c = static_cast<unsigned char>(ch);
      if (c < 32 || c > 126) continue;
      Glyph& glyph = m_glyphs[c - 32];
      if (glyph.texture) {
        SDL_SetTextureColorMod(glyph.texture, color.r, color.g, color.b);
        const SDL_Rect to{x + glyph.left, baseline - glyph.top, glyph.width, glyph.height};
        SDL_RenderCopy(renderer, glyph.texture, nullptr, &to);
      }
      x += glyph.advance;
    }
  }

 private:
  // Indexed by character code minus 32, so 95 slots cover codes 32 to 126.
  std::array<Glyph, 95> m_glyphs{};
};

// Every kind other than Key, buttons and axes alike, is labelled as a controller.
const char* DeviceLabel(ControlKind accepts) {
  return accepts == ControlKind::Key ? "Keyboard" : "Controller";
}

const char* WaitingText(ControlKind accepts) {
  switch (accepts) {
    case ControlKind::Key:
      return "press a key...";
    case ControlKind::Button:
      return "press a button  (Esc: no change)";
    default:
      return "move a stick  (Esc: no change)";
  }
}

// Where the column after one starting at x begins, given the longest text in it.
int ColumnAfter(int x, size_t longest) {
  // For example, a column at 60 whose longest text is 10 characters is followed by one at 60 + 12
  // * 11 = 192.
  return x + static_cast<int>(longest + kColumnGap) * kRowTextSize;
}

class Screen {
 public:
  // Column positions are fixed once from the longest action name and the longer device label.
  // Bindings are written straight into the caller's vector, whatever the screen's result.
  Screen(std::vector<KeyConfigEntry>& entries) : m_entries(entries) {
    size_t longestAction = 0;
    for (const KeyConfigEntry& entry : entries) longestAction = std::max(longestAction, entry.action.size());
    m_deviceX = ColumnAfter(kActionX, longestAction);
    m_controlX = ColumnAfter(m_deviceX, std::max(std::strlen(DeviceLabel(ControlKind::Key)),
                                                 std::strlen(DeviceLabel(ControlKind::Button))));
  }

  // Row i's top is 64 + 24 * i (row 2 at 112); the highlight is 2 pixels shorter than a row, and
  // text starts 6 below the top. The selected row shows its prompt in gold while it waits for
  // input.
  void Draw(const KeyConfigPainter& paint) {
    paint.beginFrame(kBackground);
    paint.drawText("Configure Keys", kActionX, 25, kTitleSize, kGold);
    for (size_t i = 0; i < m_entries.size(); ++i) {
      const int top = kFirstRowY + static_cast<int>(i) * kRowHeight;
      const bool chosen = static_cast<int>(i) == m_selected;
      if (chosen) paint.fillRect(kRowLeft, top, kRowWidth, kRowHeight - 2, kHighlight);
      const int y = top + 6;
      const KeyConfigEntry& entry = m_entries[i];
      paint.drawText(entry.action, kActionX, y, kRowTextSize, kWhite);
      paint.drawText(DeviceLabel(entry.accepts), m_deviceX, y, kRowTextSize, kGrey);
      const std::string control = chosen && m_waiting ? WaitingText(entry.accepts) : ControlName(entry.control);
      paint.drawText(control, m_controlX, y, kRowTextSize, chosen && m_waiting ? kGold : kWhite);
    }
    // Laid out on the 800x600 picture that clicks are mapped to.
    paint.drawText("Up/Down: choose    Space or click: change    Enter: keep    Esc: cancel", 40, 559, kHelpSize,
                   kGrey);
    paint.endFrame();
  }

  // Returns true when the screen ends; m_result then says how.
  bool Handle(const SDL_Event& event) {
    switch (event.type) {
      case SDL_QUIT:
        // Recorded so that RunScreen can hand the quit back to the game's loop.
        m_quitSeen = true;
        return Finish(KeyConfigResult::Cancelled);
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
          m_quitSeen = true;
          return Finish(KeyConfigResult::Cancelled);
        }
        return false;
      case SDL_KEYDOWN:
        // Key repeats are ignored, so a held key moves the selection or binds only once.
        if (event.key.repeat) return false;
        return HandleKey(event.key.keysym.scancode);
      case SDL_CONTROLLERBUTTONDOWN:
        return HandleButton(event.cbutton.button);
      case SDL_CONTROLLERAXISMOTION:
        // Stick motion only binds while an axis entry waits, and only past half its travel, so
        // drift and small nudges are ignored.
        if (m_waiting && Current().accepts == ControlKind::Axis && std::abs(event.caxis.value) >= kAxisPickThreshold) {
          Bind({ControlKind::Axis, event.caxis.axis});
        }
        return false;
      case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT && !m_waiting) {
          int x = event.button.x, y = event.button.y;
          // Window coordinates are mapped onto the 800x600 picture before the row is found; x is
          // not checked.
          ClientToPicture(SDL_GetWindowFromID(event.button.windowID), 800, 600, x, y);
          const int row = (y - kFirstRowY) / kRowHeight;
          // The y check is needed because integer division truncates toward zero: y = 50 gives (50
          // - 64) / 24 = 0, which would wrongly pick the first row.
          if (y >= kFirstRowY && row < static_cast<int>(m_entries.size())) {
            m_selected = row;
            m_waiting = true;
          }
        }
        return false;
      default:
        return false;
    }
  }

  KeyConfigResult Result() const { return m_result; }
  bool QuitSeen() const { return m_quitSeen; }

 private:
  // Valid because entries are never empty here and m_selected only changes through Move's wrap or
  // a row-checked click.
  KeyConfigEntry& Current() { return m_entries[static_cast<size_t>(m_selected)]; }

  bool Finish(KeyConfigResult result) {
    m_result = result;
    return true;
  }

  void Move(int step) {
    const int count = static_cast<int>(m_entries.size());
    // Adding count keeps the sum non-negative: with 5 entries, moving up from 0 gives (0 - 1 + 5)
    // % 5 = 4.
    m_selected = (m_selected + step + count) % count;
  }

  // While waiting, any key, Escape included, binds a keyboard entry; for other entries only Escape
  // stops the wait. The screen never ends while it waits.
  bool HandleKey(SDL_Scancode key) {
    if (m_waiting) {
      if (Current().accepts == ControlKind::Key) {
        Bind({ControlKind::Key, static_cast<int32_t>(key)});
      } else if (key == SDL_SCANCODE_ESCAPE) {
        m_waiting = false;
      }
      return false;
    }
    switch (key) {
      case SDL_SCANCODE_UP:
        Move(-1);
        return false;
      case SDL_SCANCODE_DOWN:
        Move(1);
        return false;
      case SDL_SCANCODE_SPACE:
        m_waiting = true;
        return false;
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER:
        return Finish(KeyConfigResult::Kept);
      case SDL_SCANCODE_ESCAPE:
        return Finish(KeyConfigResult::Cancelled);
      default:
        return false;
    }
  }

  bool HandleButton(uint8_t button) {
    if (m_waiting) {
      // Buttons pressed while a non-button entry waits are ignored.
      if (Current().accepts == ControlKind::Button) Bind({ControlKind::Button, button});
      return false;
    }
    switch (button) {
      case SDL_CONTROLLER_BUTTON_DPAD_UP:
        Move(-1);
        return false;
      case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        Move(1);
        return false;
      case SDL_CONTROLLER_BUTTON_A:
        m_waiting = true;
        return false;
      case SDL_CONTROLLER_BUTTON_START:
        return Finish(KeyConfigResult::Kept);
      case SDL_CONTROLLER_BUTTON_BACK:
        return Finish(KeyConfigResult::Cancelled);
      default:
        return false;
    }
  }

  // One control drives one entry: an entry that had it before is left unbound.
  void Bind(const Control& control) {
    // Clears every earlier holder first, the current entry included, then gives the control to the
    // current entry and stops the wait.
    for (KeyConfigEntry& other : m_entries) {
      if (other.control == control) other.control = Control{};
    }
    Current().control = control;
    m_waiting = false;
  }

  // A reference to the caller's vector, which must outlive the Screen.
  std::vector<KeyConfigEntry>& m_entries;
  int m_deviceX = 0;
  int m_controlX = 0;
  int m_selected = 0;
  bool m_waiting = false;
  bool m_quitSeen = false;
  // Cancelled unless Finish records otherwise.
  KeyConfigResult m_result = KeyConfigResult::Cancelled;
};

}  // namespace

namespace {

SDL_Color ToSdl(uint32_t colour) {
  // For example, 0x3C4682 gives r 0x3C, g 0x46 and b 0x82, always opaque.
  return {static_cast<Uint8>(colour >> 16), static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour), 255};
}

// The screen's loop over whichever painter draws it.
KeyConfigResult RunScreen(std::vector<KeyConfigEntry>& entries, const KeyConfigPainter& painter) {
  // Controllers deliver events only while open; the screen holds its own opening of each.
  std::vector<SDL_GameController*> controllers;
  // Controllers are opened only if the game-controller subsystem is running; without it, only keys
  // and clicks reach the screen.
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) {
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_IsGameController(i)) {
        if (SDL_GameController* controller = SDL_GameControllerOpen(i)) controllers.push_back(controller);
      }
    }
  }
  // Only what comes after this reaches the screen: the key or click that opened it was the game's.
  SetConfiguring(true);
  Screen screen(entries);
  bool done = false;
  bool drawn = false;
  while (!done) {
    // Drawn again after events only: at rest nothing changes, but an uncovered window, say,
    // needs its picture again.
    if (!drawn) screen.Draw(painter);
    drawn = true;
    SDL_Event event;
    // Waits at most 100 ms; a timeout just loops without redrawing. An event clears `drawn`, and
    // the queue is drained before the next draw, stopping at the event that ends the screen so
    // that later ones stay queued for the game.
    if (SDL_WaitEventTimeout(&event, 100)) {
      drawn = false;
      done = screen.Handle(event);
      while (!done && SDL_PollEvent(&event)) done = screen.Handle(event);
    }
  }
  SetConfiguring(false);
  // Only the screen's own openings are closed.
  for (SDL_GameController* controller : controllers) SDL_GameControllerClose(controller);
  if (screen.QuitSeen()) {
    // The game's own loop still has to see that the player asked to quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
  }
  return screen.Result();
}

// Without the game's drawing: the system font on an SDL renderer, straight into the window.
KeyConfigResult RunWithSystemFont(SDL_Window* sdlWindow, std::vector<KeyConfigEntry>& entries) {
  // Reuses the renderer the window already has, if any; otherwise one is made and destroyed here.
  SDL_Renderer* renderer = SDL_GetRenderer(sdlWindow);
  const bool ownRenderer = renderer == nullptr;
  if (ownRenderer) {
    // Without the game's device the screen draws in software straight into the window, without
    // SDL standing in a GL context for the window's surface.
    const char* hint = SDL_GetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION);
    // Copied before the hint is changed, so the old value can be restored afterwards.
    const std::string savedHint = hint ? hint : "";
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    // Puts back the old value, or null if there was none.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, hint ? savedHint.c_str() : nullptr);
  }
  // Failed leaves the entries untouched.
  if (!renderer) return KeyConfigResult::Failed;

  KeyConfigResult result = KeyConfigResult::Failed;
  {
    // Scoped so that the glyph textures are destroyed before a renderer made here is destroyed.
    GlyphSet font;
    if (font.Load(renderer)) {
      // A renderer of the game draws into its back buffer: draw to the window itself and put the
      // renderer's state back afterwards.
      SDL_Texture* savedTarget = SDL_GetRenderTarget(renderer);
      float savedScaleX = 1, savedScaleY = 1;
      SDL_RenderGetScale(renderer, &savedScaleX, &savedScaleY);
      SDL_SetRenderTarget(renderer, nullptr);
      // Kept at 800x600 if the query fails. The scale maps the 800x600 picture onto the output, so
      // a 1600x1200 output gives a scale of 2.
      int outW = 800, outH = 600;
      SDL_GetRendererOutputSize(renderer, &outW, &outH);
      SDL_RenderSetScale(renderer, static_cast<float>(outW) / 800.0f, static_cast<float>(outH) / 600.0f);

      KeyConfigPainter painter;
      painter.beginFrame = [renderer](uint32_t background) {
        const SDL_Color c = ToSdl(background);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        SDL_RenderClear(renderer);
      };
      painter.fillRect = [renderer](int x, int y, int width, int height, uint32_t colour) {
        const SDL_Color c = ToSdl(colour);
        SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
        const SDL_Rect rect{x, y, width, height};
        SDL_RenderFillRect(renderer, &rect);
      };
      // The size argument is ignored because the font has one fixed size; the screen passes a
      // text's top, and the ascent turns it into a baseline.
      painter.drawText = [renderer, &font](const std::string& text, int x, int y, int, uint32_t colour) {
        font.Draw(renderer, text, x, y + kFontAscent, ToSdl(colour));
      };
      painter.endFrame = [renderer] { SDL_RenderPresent(renderer); };
      result = RunScreen(entries, painter);

      // Restored in the reverse order of the changes above.
      SDL_RenderSetScale(renderer, savedScaleX, savedScaleY);
      SDL_SetRenderTarget(renderer, savedTarget);
    }
  }
  if (ownRenderer) SDL_DestroyRenderer(renderer);
  return result;
}

}  // namespace

KeyConfigResult RunKeyConfigScreen(Window* window, std::vector<KeyConfigEntry>& entries,
                                   const KeyConfigPainter* painter) {
  // Empty entries are refused because Move would divide by a count of zero and Current would index
  // nothing.
  if (!window || !window->Handle() || entries.empty()) return KeyConfigResult::Failed;
  if (painter) {
    // A painter must supply all four callbacks, since the screen calls each one every frame.
    if (!painter->beginFrame || !painter->fillRect || !painter->drawText || !painter->endFrame) {
      return KeyConfigResult::Failed;
    }
    return RunScreen(entries, *painter);
  }
  // Without a painter, the screen draws with the system font straight into the window.
  return RunWithSystemFont(window->Handle(), entries);
}

}  // namespace platform
