#pragma once
#include <cstdint>

#include "platform/graphics.h"

namespace platform {
class Window;
}

// The game's one drawing device: an 800 x 600 back buffer over the main window, windowed or
// full screen, with alpha blending on for the whole run.
class CGFX {
 public:
  CGFX() = default;
  ~CGFX();
  CGFX(const CGFX&) = delete;
  CGFX& operator=(const CGFX&) = delete;

  void Create(platform::Window* window, int16_t width, int16_t height, uint32_t bpp, bool fullscreen);
  void Clear(uint32_t r, uint32_t g, uint32_t b);
  void Flip();
  void Release();
  bool IsWindowed() const { return m_windowed != 0; }

  platform::Window* m_hWnd = nullptr;
  platform::Renderer* m_device = nullptr;  // null while there is no device
  int32_t m_width = 0;
  int32_t m_height = 0;
  uint32_t m_bpp = 0;
  uint32_t m_adapter = 0;
  uint8_t m_windowed = 0;

 private:
  platform::Renderer m_renderer;
};
