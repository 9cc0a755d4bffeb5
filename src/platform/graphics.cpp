/*
 * Drives an SDL renderer. Create prefers an accelerated renderer. On the software one the back
 * buffer is kept as memory, filled through a DrawList and copied into a streaming texture on
 * Present. Clear and DrawQuads record each frame in m_frame. When a frame clears to the colour of
 * the frame last shown and the back buffer still holds that picture, drawing is held back, and
 * SendHeld replays it once a run differs, so Present can skip a frame that matches. Present swaps
 * m_frame into m_shown. Textures register with the renderer that made them, and Release empties
 * them.
 */
#include "platform/graphics.h"

#include <SDL.h>

#include <algorithm>

#include "platform/draw_list.h"
#include "platform/image.h"
#include "platform/raster.h"
#include "platform/window.h"

namespace platform {

namespace {
// Process-wide, and read only by Create: when set, a software renderer draws with SDL's geometry
// into a target texture instead of into memory.
bool g_sdlGeometryOnSoftware = false;
}  // namespace

void Renderer::UseSdlGeometryForTest(bool use) { g_sdlGeometryOnSoftware = use; }

Texture::~Texture() {
  if (m_owner) {
    m_owner->FinishDrawing();  // quads queued with it are drawn while it is there
    // Leaving the owner's set keeps Release from touching this texture after it is freed.
    m_owner->m_textures.erase(this);
  }
  if (m_texture) SDL_DestroyTexture(m_texture);
}

Renderer::Renderer() = default;
Renderer::~Renderer() { Release(); }

bool Renderer::Create(Window& window, int width, int height, bool windowed) {
  // Release comes first so that creating again frees the old renderer and its textures. Forgetting
  // both records and setting m_stale means the first frame cannot be held back.
  Release();
  m_frame.Forget();
  m_shown.Forget();
  m_holding = m_backBufferShown = false;
  m_stale = true;
  m_unchanged = 0;
  if (!window.Handle()) return false;
  m_window = &window;
  window.SetFullscreen(!windowed);
  if (WantsAcceleration()) {
    m_renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  }
  if (!m_renderer) m_renderer = SDL_CreateRenderer(window.Handle(), -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
  if (!m_renderer) return false;
  SDL_RendererInfo info;
  // If the renderer's info cannot be read, it is treated as accelerated.
  const bool software = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
  const bool inMemory = software && !g_sdlGeometryOnSoftware;
  // In memory its alpha byte is left out: the layout of a window's own pixels, so that showing
  // it is a plain copy.
  m_backBuffer = SDL_CreateTexture(m_renderer, inMemory ? SDL_PIXELFORMAT_RGB888 : SDL_PIXELFORMAT_ARGB8888,
                                   inMemory ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_TARGET, width, height);
  if (!m_backBuffer) {
    Release();
    return false;
  }
  // The back buffer covers the whole window and is shown as it is.
  SDL_SetTextureBlendMode(m_backBuffer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
  if (inMemory) {
    // The memory starts opaque black and m_uniformColour records this, so a first clear to black
    // costs no pass.
    m_memory.assign(static_cast<std::size_t>(width) * height, 0xFF000000u);
    m_uniformColour = 0xFF000000u;
    m_changedSinceShown = true;
    // Release only empties the draw list, so a list made by SetDrawThreads survives re-creation.
    // It is given the new memory here.
    if (!m_drawList) m_drawList = std::make_unique<DrawList>();
    m_drawList->DrawAhead({m_memory.data(), width, height});
  }
  else SDL_SetRenderTarget(m_renderer, m_backBuffer);
  m_width = width;
  m_height = height;
  m_lost = false;
  SDL_AddEventWatch(&Renderer::WatchEvents, this);
  return true;
}

int Renderer::WatchEvents(void* self, SDL_Event* event) {
  auto* renderer = static_cast<Renderer*>(self);
  switch (event->type) {
    case SDL_RENDER_DEVICE_RESET:
      // A lost device also makes the picture stale, so the next Present cannot take the
      // unchanged-frame shortcut and reports the loss.
      renderer->m_lost = true;
      renderer->m_stale = true;
      break;
    case SDL_RENDER_TARGETS_RESET:  // the back buffer lost its pixels
    // Any window event, even one that changes nothing on screen, forces the next frame to be
    // drawn.
    case SDL_WINDOWEVENT:
      renderer->m_stale = true;
      break;
    default:
      break;
  }
  return 0;
}

void Renderer::Release() {
  if (m_renderer) SDL_DelEventWatch(&Renderer::WatchEvents, this);
  // The drawing threads may still be reading the textures' texels.
  if (m_drawList) {
    m_drawList->Discard();
    m_drawList->DrawAhead({});
  }
  // Each texture object stays but is emptied and left ownerless, so its destructor later neither
  // flushes nor erases from this set.
  for (Texture* texture : m_textures) {
    if (texture->m_texture) SDL_DestroyTexture(texture->m_texture);
    texture->m_texture = nullptr;
    texture->m_pixels.clear();
    texture->m_pixels.shrink_to_fit();
    texture->m_alive = false;
    texture->m_owner = nullptr;
  }
  m_textures.clear();
  m_uniformColour.reset();
  if (m_backBuffer) {
    SDL_DestroyTexture(m_backBuffer);
    m_backBuffer = nullptr;
  }
  if (m_renderer) {
    SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
  }
  m_memory.clear();
  m_memory.shrink_to_fit();
  m_width = m_height = 0;
}

bool Renderer::Clear(uint8_t r, uint8_t g, uint8_t b) {
  if (!m_renderer) return false;
  // For example, r=0x12, g=0x34, b=0x56 give 0xFF123456, the form m_memory stores and the records
  // compare.
  const uint32_t colour = 0xFF000000u | uint32_t{r} << 16 | uint32_t{g} << 8 | b;
  m_frame.Start(colour);
  // The back buffer holds the picture shown: while the frame asks what that was drawn from,
  // drawing it again would change nothing.
  m_holding = m_backBufferShown && !m_stale && m_shown.Started() && m_shown.Colour() == colour;
  // While holding, nothing is cleared, and success is reported because the back buffer already
  // holds the picture.
  return m_holding || ClearNow(colour);
}

bool Renderer::ClearNow(uint32_t colour) {
  // Any drawing marks the back buffer as differing from what was shown, which stops the next Clear
  // from holding.
  m_backBufferShown = false;
  if (DrawsInMemory()) {
    // A picture of that colour alone, with nothing queued, stays as it is: a still screen
    // costs no pass over the memory.
    if (m_drawList->Empty() && m_uniformColour == colour) return true;
    m_drawList->Clear(colour);
    m_uniformColour = colour;
    m_changedSinceShown = true;
    return true;
  }
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  SDL_SetRenderDrawColor(m_renderer, colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF, 255);
  return SDL_RenderClear(m_renderer) == 0;
}

bool Renderer::SendHeld() {
  if (!m_holding) return true;
  m_holding = false;
  bool ok = ClearNow(m_frame.Colour());
  for (const FrameRecord::Run& run : m_frame.Runs()) {
    // DrawQuadsNow is called before `&& ok`, so every run is still drawn after one fails.
    ok = DrawQuadsNow(*run.texture, m_frame.Corners(run), run.corners / 4) && ok;
  }
  return ok;
}

bool Renderer::Present() {
  if (!m_renderer) return false;
  // Nothing is copied or presented, m_shown stays as it was, and the window keeps the old picture.
  // A lost device still reports failure.
  if (m_holding && !m_stale && m_frame.SameAs(m_shown)) {
    m_holding = false;
    ++m_unchanged;
    const bool lost = m_lost;
    m_lost = false;
    return !lost;
  }
  // A held frame that cannot be skipped, such as one with fewer runs than the shown frame, is
  // drawn now in full.
  SendHeld();
  // What the window system reports from here on spoils this picture.
  m_stale = false;
  if (DrawsInMemory()) {
    // The drawing threads copy their rows into the texture shown as they finish them.
    void* shown = nullptr;
    int pitch = 0;
    // If nothing is queued or the lock fails, FinishDrawing draws into memory, and the whole of it
    // is uploaded below.
    if (!m_drawList->Empty() && SDL_LockTexture(m_backBuffer, nullptr, &shown, &pitch) == 0) {
      m_drawList->Draw({m_memory.data(), m_width, m_height}, {static_cast<uint32_t*>(shown), pitch / 4, m_height});
      SDL_UnlockTexture(m_backBuffer);
      m_changedSinceShown = false;
    }
    FinishDrawing();
    // The pitch is m_width * 4 bytes because the rows of memory have no padding.
    if (m_changedSinceShown) SDL_UpdateTexture(m_backBuffer, nullptr, m_memory.data(), m_width * 4);
    m_changedSinceShown = false;
  }
  SDL_SetRenderTarget(m_renderer, nullptr);
  const bool ok = SDL_RenderCopy(m_renderer, m_backBuffer, nullptr, nullptr) == 0;
  SDL_RenderPresent(m_renderer);
  if (!DrawsInMemory()) SDL_SetRenderTarget(m_renderer, m_backBuffer);
  const bool lost = m_lost;
  m_lost = false;
  ++m_presented;
  m_unchanged = 0;
  // The shown frame becomes m_shown. Forgetting the old record clears it in place, so its vectors'
  // storage is reused.
  std::swap(m_shown, m_frame);
  m_frame.Forget();
  m_backBufferShown = true;
  // After a failed copy or a lost device, the next frame cannot be held back.
  if (!ok || lost) m_stale = true;
  return ok && !lost;
}

std::unique_ptr<Texture> Renderer::CreateTexture(const Image& image) {
  // The pixel data must match the size exactly; for example, a 2x3 image needs 24 bytes.
  if (!m_renderer || image.width <= 0 || image.height <= 0 ||
      image.rgba.size() != static_cast<std::size_t>(image.width) * image.height * 4) {
    return nullptr;
  }
  std::unique_ptr<Texture> texture(new Texture);
  if (DrawsInMemory()) {
    texture->m_pixels.resize(static_cast<std::size_t>(image.width) * image.height);
    for (std::size_t i = 0; i < texture->m_pixels.size(); ++i) {
      const uint8_t* p = &image.rgba[i * 4];
      // RGBA bytes become 0xAARRGGBB: bytes 10 20 30 40 give 0x40102030.
      texture->m_pixels[i] = uint32_t{p[3]} << 24 | uint32_t{p[0]} << 16 | uint32_t{p[1]} << 8 | p[2];
    }
    texture->m_visible = VisibleTexels(texture->m_pixels.data(), image.width, image.height);
  } else {
    SDL_Texture* handle =
        SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (!handle) return nullptr;
    if (SDL_UpdateTexture(handle, nullptr, image.rgba.data(), image.width * 4) != 0) {
      SDL_DestroyTexture(handle);
      return nullptr;
    }
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(handle, SDL_ScaleModeNearest);
    texture->m_texture = handle;
  }
  // Ids start at 1, and neither Release nor Create resets the counter, so an id is never reused
  // even when an address is.
  texture->m_id = ++m_texturesMade;
  texture->m_owner = this;
  texture->m_alive = true;
  texture->m_width = image.width;
  texture->m_height = image.height;
  m_textures.insert(texture.get());
  return texture;
}

bool Renderer::DrawQuads(const Texture& texture, const std::vector<Vertex>& corners) {
  // Corners beyond a multiple of four are dropped: 10 corners draw 2 quads.
  if (!m_renderer || !texture.m_alive || texture.m_owner != this || corners.size() < 4) return false;
  const std::size_t quads = corners.size() / 4;
  // The run is recorded even when drawn at once, so the next frame can be compared with this one.
  m_frame.Add(texture, texture.m_id, corners.data(), quads);
  if (m_holding) {
    // While each run matches the shown frame's run at the same index, drawing stays deferred. The
    // first mismatch replays everything, this run included, because it is already in m_frame.
    if (m_frame.SameRun(m_shown, m_frame.Runs().size() - 1)) return true;
    return SendHeld();
  }
  return DrawQuadsNow(texture, corners.data(), quads);
}

bool Renderer::DrawQuadsNow(const Texture& texture, const Vertex* corners, std::size_t quads) {
  m_backBufferShown = false;
  if (DrawsInMemory()) {
    const ConstPixelBuffer source{texture.m_pixels.data(), texture.m_width, texture.m_height, texture.m_visible,
                                  texture.m_id};
    m_drawList->AddQuads(source, corners, quads);
    // After quads are queued, the memory no longer holds a single colour.
    m_uniformColour.reset();
    m_changedSinceShown = true;
    return true;
  }
  // The index list only grows and is reused across calls. For quad 2, the first corner is 8,
  // giving 8,9,10,8,10,11.
  while (m_quadIndices.size() < quads * 6) {
    const int first = static_cast<int>(m_quadIndices.size() / 6 * 4);
    for (int i : {0, 1, 2, 0, 2, 3}) m_quadIndices.push_back(first + i);
  }
  static_assert(sizeof(Vertex) == 20, "vertex layout is handed to SDL field by field");
  const int stride = static_cast<int>(sizeof(Vertex));
  const Vertex* v = corners;
  // SDL_Color is four bytes r,g,b,a, matching the vertex's colour bytes, so position, colour and
  // texture coordinates share one stride.
  return SDL_RenderGeometryRaw(m_renderer, texture.m_texture, &v->x, stride, reinterpret_cast<const SDL_Color*>(&v->r),
                               stride, &v->u, stride, static_cast<int>(quads * 4), m_quadIndices.data(),
                               static_cast<int>(quads * 6), static_cast<int>(sizeof(int))) == 0;
}

std::vector<uint32_t> Renderer::ReadPixels(int x, int y, int width, int height) {
  std::vector<uint32_t> pixels;
  if (!m_renderer || width <= 0 || height <= 0) return pixels;
  SendHeld();  // the frame so far, not the picture shown
  pixels.assign(static_cast<std::size_t>(width) * height, 0);
  if (DrawsInMemory()) {
    // Queued quads must reach m_memory before it is read.
    FinishDrawing();
    for (int row = 0; row < height; ++row) {
      for (int col = 0; col < width; ++col) {
        const int sx = x + col, sy = y + row;
        // Pixels outside the back buffer stay 0.
        if (sx >= 0 && sy >= 0 && sx < m_width && sy < m_height) {
          pixels[static_cast<std::size_t>(row) * width + col] = m_memory[static_cast<std::size_t>(sy) * m_width + sx];
        }
      }
    }
    return pixels;
  }
  SDL_SetRenderTarget(m_renderer, m_backBuffer);
  const SDL_Rect rect{x, y, width, height};
  if (SDL_RenderReadPixels(m_renderer, &rect, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) != 0) {
    // On failure an empty vector is returned, as for a size of zero.
    pixels.clear();
  }
  return pixels;
}

void Renderer::SetDrawThreads(int threads) {
  FinishDrawing();
  // At least one thread. The new list has no buffer until it is given the memory below.
  m_drawList = std::make_unique<DrawList>(std::max(1, threads));
  if (DrawsInMemory()) m_drawList->DrawAhead({m_memory.data(), m_width, m_height});
}

void Renderer::FinishDrawing() {
  // Held quads are sent first so that they join the queue drawn next.
  if (m_renderer) SendHeld();
  if (DrawsInMemory() && !m_drawList->Empty()) m_drawList->Draw({m_memory.data(), m_width, m_height});
}

const char* Renderer::DriverName() const {
  SDL_RendererInfo info;
  // An empty name is returned when there is no renderer or its info cannot be read.
  if (!m_renderer || SDL_GetRendererInfo(m_renderer, &info) != 0) return "";
  return info.name;
}

}  // namespace platform
