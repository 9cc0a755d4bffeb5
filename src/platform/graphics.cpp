#include "platform/graphics.h"

#include <SDL.h>

#include "platform/window.h"

namespace platform {

Renderer::~Renderer() { Release(); }

bool Renderer::Create(Window& window, int width, int height, bool windowed) {
  Release();
  if (!window.Handle()) return false;
  m_window = &window;
  window.SetFullscreen(!windowed);
  m_renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!m_renderer) m_renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!m_renderer) return false;
  m_backBuffer = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!m_backBuffer) {
    Release();
    return false;
  }
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  m_width = width;
  m_height = height;
  return true;
}

void Renderer::Release() {
  if (m_backBuffer) {
    SDL_DestroyTexture(m_backBuffer);
    m_backBuffer = nullptr;
  }
  if (m_renderer) {
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
  }
  m_width = m_height = 0;
}

bool Renderer::Clear(uint8_t r, uint8_t g, uint8_t b) {
  if (!m_renderer) return false;
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  SDL_SetRenderDrawColor(m_renderer, r, g, b, 255);
  return SDL_RenderClear(m_renderer) == 0;
}

bool Renderer::Present() {
  if (!m_renderer) return false;
  SDL_SetRenderTarget(m_renderer, nullptr);
  SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
  SDL_RenderClear(m_renderer);
  const bool ok = SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, nullptr) == 0;
  SDL_RenderPresent(m_renderer);
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  return ok;
}

}  // namespace platform
