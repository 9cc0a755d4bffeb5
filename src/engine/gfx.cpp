#include "engine/gfx.h"

#include "shell/error_message.h"

CGFX::~CGFX() { Release(); }

void CGFX::Create(platform::Window* window, int16_t width, int16_t height, uint32_t bpp, bool fullscreen) {
  m_hWnd = window;
  m_width = width;
  m_height = height;
  m_bpp = bpp;
  m_adapter = 0;
  m_windowed = fullscreen ? 0 : 1;
  if (!window || !m_renderer.Create(*window, m_width, m_height, !fullscreen)) {
    throw MakeErrorMessage("(CGFX::Init) Unable to Create D3D device");
  }
  m_device = &m_renderer;
}

void CGFX::Clear(uint32_t r, uint32_t g, uint32_t b) {
  if (m_device) m_device->Clear(static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b));
}

void CGFX::Flip() {
  if (!m_device) throw MakeErrorMessage("(CGFX::Flip) need to create the D3DDevice");
  if (!m_device->Present()) throw MakeErrorMessage("(CGFX::Flip) Present Failed");
}

void CGFX::Release() {
  if (m_device) {
    m_device->Release();
    m_device = nullptr;
  }
}
