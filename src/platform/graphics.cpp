#include "platform/graphics.h"

#include <SDL.h>

#include "platform/image.h"
#include "platform/window.h"

namespace platform {

Texture::~Texture() {
  if (m_owner) m_owner->m_textures.erase(this);
  if (m_texture) SDL_DestroyTexture(m_texture);
}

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
  m_lost = false;
  SDL_AddEventWatch(&Renderer::WatchEvents, this);
  return true;
}

int Renderer::WatchEvents(void* self, SDL_Event* event) {
  if (event->type == SDL_RENDER_DEVICE_RESET) static_cast<Renderer*>(self)->m_lost = true;
  return 0;
}

void Renderer::Release() {
  if (m_renderer) SDL_DelEventWatch(&Renderer::WatchEvents, this);
  for (Texture* texture : m_textures) {
    if (texture->m_texture) SDL_DestroyTexture(texture->m_texture);
    texture->m_texture = nullptr;
    texture->m_owner = nullptr;
  }
  m_textures.clear();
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
  const bool lost = m_lost;
  m_lost = false;
  return ok && !lost;
}

std::unique_ptr<Texture> Renderer::CreateTexture(const Image& image) {
  if (!m_renderer || image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return nullptr;
  }
  SDL_Texture* handle =
      SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
  if (!handle) return nullptr;
  if (SDL_UpdateTexture(handle, nullptr, image.rgba.data(), image.width * 4) != 0) {
    SDL_DestroyTexture(handle);
    return nullptr;
  }
  SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(handle, SDL_ScaleModeLinear);
  std::unique_ptr<Texture> texture(new Texture);
  texture->m_owner = this;
  texture->m_texture = handle;
  texture->m_width = image.width;
  texture->m_height = image.height;
  m_textures.insert(texture.get());
  return texture;
}

bool Renderer::DrawTriangles(const Texture& texture, const std::vector<Vertex>& vertices,
                             const std::vector<int>& indices) {
  if (!m_renderer || !texture.m_texture || texture.m_owner != this || vertices.empty()) return false;
  static_assert(sizeof(Vertex) == 20, "vertex layout is handed to SDL field by field");
  const int stride = static_cast<int>(sizeof(Vertex));
  const Vertex* v = vertices.data();
  return SDL_RenderGeometryRaw(m_renderer, texture.m_texture, &v->x, stride,
                               reinterpret_cast<const SDL_Color*>(&v->r), stride, &v->u, stride,
                               static_cast<int>(vertices.size()), indices.data(), static_cast<int>(indices.size()),
                               static_cast<int>(sizeof(int))) == 0;
}

std::vector<uint32_t> Renderer::ReadPixels(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  if (!m_renderer || width <= 0 || height <= 0) return pixels;
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  const SDL_Rect rect{x, y, width, height};
  if (SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
    pixels.clear();
  }
  return pixels;
}

const char* Renderer::DriverName() const {
  SDL_RendererInfo info;
  if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) return "";
  return info.name;
}

}  // namespace platform
