#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

#include "platform/frame_record.h"

struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace platform {

class Window;
class Renderer;
class DrawList;
struct Image;

// Texels from (left, top) up to (not including) (right, bottom).
struct TexelRect {
  int left = 0;
  int top = 0;
  int right = INT32_MAX;
  int bottom = INT32_MAX;
};

// A picture on the renderer. It dies with the renderer that made it: after the renderer is
// released the object stays but holds nothing, and drawing it draws nothing.
class Texture {
 public:
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  bool IsAlive() const { return m_alive; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  friend class Renderer;
  Texture() = default;
  Renderer* m_owner = nullptr;
  bool m_alive = false;
  SDL_Texture* m_texture = nullptr;    // on an accelerated renderer
  std::vector<uint32_t> m_pixels;      // 0xAARRGGBB, for our own drawing on the software renderer
  TexelRect m_visible;                 // outside it every one of them is clear
  uint64_t m_id = 0;                   // its name among the renderer's pictures
  int m_width = 0;
  int m_height = 0;
};

// One corner of a textured triangle: screen position, colour, texture position in 0..1.
struct Vertex {
  float x, y;
  uint8_t r, g, b, a;
  float u, v;
};

// The renderer behind the game's device: an 800 x 600 back buffer stretched to the window's
// client area when presented, never waiting for the retrace. On an accelerated renderer the
// back buffer is a render target drawn with SDL's geometry; on SDL's software renderer, whose
// geometry is far too slow for a busy frame, it is a picture in memory that we draw ourselves,
// the frame's quads queued and drawn on several threads when it is presented or read.
// A frame that asks for just what the picture on screen was drawn from (a still menu) is
// neither drawn nor presented; what it asks is held back until it differs.
class Renderer {
 public:
  Renderer();
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Accelerated first, then the software renderer. False when neither can be made.
  bool Create(Window& window, int width, int height, bool windowed);
  // Tests draw through SDL's geometry on the software renderer too, to compare the two ways.
  static void UseSdlGeometryForTest(bool use);
  bool DrawsInMemory() const { return !m_memory.empty(); }
  // Every texture made on the renderer dies here.
  void Release();
  bool IsCreated() const { return m_renderer != nullptr; }
  bool Clear(uint8_t r, uint8_t g, uint8_t b);
  // False when the picture could not be shown or the device was lost since the last call:
  // the textures are then gone and the renderer must be made again.
  bool Present();
  // The window may have lost what it showed: the next frame is drawn and presented, whatever it
  // asks. Every event of a window (uncovered, restored, resized, another display) does this.
  void MarkPictureStale() { m_stale = true; }
  // Frames drawn and presented since the renderer was made (a frame like the last is not).
  uint64_t FramesPresented() const { return m_presented; }
  // Frames in a row since then that asked for the picture shown and were not presented.
  uint32_t FramesUnchanged() const { return m_unchanged; }

  // Uploads a decoded picture; null when the renderer refuses it (too large, no memory).
  std::unique_ptr<Texture> CreateTexture(const Image& image);
  // Draws textured quads, four corners each in turn around the quad, alpha-blended, each in the
  // colour of its first corner. A dead texture draws nothing.
  bool DrawQuads(const Texture& texture, const std::vector<Vertex>& corners);

  // The back buffer's pixels in the rectangle, as 0xAARRGGBB, row by row.
  std::vector<uint32_t> ReadPixels(int x, int y, int width, int height);
  // The next Present reports a lost device, as leaving full screen can make it.
  void LoseDeviceForTest() { m_lost = true; }
  const char* DriverName() const;

  // Draws what is queued for the back buffer in memory; presenting and reading do it themselves.
  void FinishDrawing();
  // How many threads draw the back buffer in memory (as many as the machine has cores, up to
  // eight, unless set); benchmarks measure one alone.
  void SetDrawThreads(int threads);

  SDL_Renderer* Handle() const { return m_renderer; }
  SDL_Texture* BackBuffer() const { return m_backBuffer; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }

 private:
  friend class Texture;
  static int WatchEvents(void* self, SDL_Event* event);
  bool ClearNow(uint32_t colour);
  bool DrawQuadsNow(const Texture& texture, const Vertex* corners, std::size_t quads);
  // Draws what the frame held back; from then on the frame is drawn as it comes.
  bool SendHeld();

  Window* m_window = nullptr;
  SDL_Renderer* m_renderer = nullptr;
  SDL_Texture* m_backBuffer = nullptr;
  int m_width = 0;
  int m_height = 0;
  bool m_lost = false;
  std::unordered_set<Texture*> m_textures;
  std::vector<uint32_t> m_memory;  // the back buffer when we draw it ourselves
  std::unique_ptr<DrawList> m_drawList;  // what is still to be drawn into it
  std::optional<uint32_t> m_uniformColour;  // the one colour of all of it once drawn, if so
  bool m_changedSinceShown = false;  // it differs from the texture presented
  std::vector<int> m_quadIndices;  // two triangles a quad, for SDL's geometry
  uint64_t m_texturesMade = 0;  // names the pictures
  FrameRecord m_frame;  // what the frame being made asks, from its clear on
  FrameRecord m_shown;  // what the picture on screen (and in the back buffer) was drawn from
  bool m_holding = false;  // the frame so far asks what m_shown did and none of it is drawn yet
  bool m_backBufferShown = false;  // nothing was drawn into the back buffer since it was shown
  bool m_stale = true;  // the window may not show what was presented last
  uint64_t m_presented = 0;
  uint32_t m_unchanged = 0;
};

}  // namespace platform
