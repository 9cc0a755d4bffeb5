#pragma once
#include <cstdint>

struct SDL_Renderer;
struct SDL_Texture;

namespace platform {

class Window;

// The renderer behind the game's device: an 800 x 600 back buffer (a render target texture)
// stretched to the window's client area when presented, never waiting for the retrace.
class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Accelerated first, then the software renderer. False when neither can be made.
  bool Create(Window& window, int width, int height, bool windowed);
  void Release();
  bool IsCreated() const { return m_renderer != nullptr; }
  bool Clear(uint8_t r, uint8_t g, uint8_t b);
  bool Present();
  SDL_Renderer* Handle() const { return m_renderer; }
  SDL_Texture* BackBuffer() const { return m_backBuffer; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_backBuffer = nullptr;
  int m_width = 0;
  int m_height = 0;
};

}  // namespace platform
