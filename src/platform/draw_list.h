#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/raster.h"

namespace platform {

// Textured quads for a picture in memory, drawn in horizontal bands on several threads, a few
// bands a thread so that a busy band does not hold up the rest. Each band draws, in order, the
// quads that reach its rows, clipped to them, so the order of the drawing holds and no two
// threads write one pixel; the pixels come out as drawing the list in one pass would make them.
// Told its picture beforehand, the list hands the quads to the other threads a stretch at a
// time while more are queued, so most of the drawing is done by the time the picture is wanted.
class DrawList {
 public:
  explicit DrawList(int threads = DefaultThreads());
  ~DrawList();
  DrawList(const DrawList&) = delete;
  DrawList& operator=(const DrawList&) = delete;
  // As many threads as the cores the process may run on, up to eight.
  static int DefaultThreads();

  // The picture the quads queued from now on are drawn into as they come; it must stay until
  // drawn into or replaced. An empty one draws nothing ahead.
  void DrawAhead(const PixelBuffer& target);
  // Forgets what is queued: the picture becomes the colour (0xAARRGGBB).
  void Clear(uint32_t colour);
  // Queues quads of four corners each; `texture` must stay as it is until drawn or discarded.
  void AddQuads(const ConstPixelBuffer& texture, const Vertex* corners, std::size_t quads);
  bool Empty() const { return !m_clear && m_rows.empty(); }
  // Draws what is queued into `target`, then forgets it. Given a `copy` with pixels, each band
  // once drawn is copied into it as well (its rows `copy.width` pixels apart).
  void Draw(const PixelBuffer& target, const PixelBuffer& copy = {});
  // Forgets what is queued (what was drawn ahead stays drawn).
  void Discard();

 private:
  // The rows a quad can touch, with room to spare.
  struct RowSpan {
    int32_t top = 0;
    int32_t bottom = 0;
  };
  // Rows of the picture, and how far the queue is drawn in them; a cache line each.
  struct alignas(64) Band {
    int rowBegin = 0;
    int rowEnd = 0;
    std::size_t drawn = 0;  // quads
    bool cleared = false;
    bool copied = false;
    bool busy = false;  // a thread is drawing in it
  };
  // Where the bands find the queue: the calling thread's vectors themselves change with every
  // quad queued.
  struct Handed {
    const Vertex* corners = nullptr;
    const RowSpan* rows = nullptr;
    const uint32_t* textureOf = nullptr;
    const ConstPixelBuffer* textures = nullptr;
  };

  // A texture in one colour: kept from frame to frame while it is drawn, when the texture has
  // a name, as the tiles of a tinted level are.
  struct Tinted {
    bool drawn = false;  // in the frame being drawn
    std::vector<uint32_t> texels;
  };
  struct TintKey {
    uint64_t texture;
    uint32_t colour;
    bool operator==(const TintKey&) const = default;
  };
  struct TintKeyHash {
    std::size_t operator()(const TintKey& key) const {
      return std::hash<uint64_t>()(key.texture * 0x9E3779B97F4A7C15u ^ key.colour);
    }
  };

  // Bands over the target, none drawn in yet. Only while no band is busy.
  void SetBands(const PixelBuffer& target);
  // Tints the quads queued since the last hand-over, then hands them to the bands.
  void HandOver();
  void StartHelpers();
  // The bands draw up to quad `end` of the queue. Under the lock.
  void HandUpTo(std::size_t end);
  // Runs of quads in one colour over a texture much smaller than what they cover are drawn in
  // white from a copy of the texture in that colour: the tint is worked out once a texel, not
  // a pixel. The copy is made on one thread while the drawing is shared, so the run must cover
  // the texels, and what a copy costs besides, once a thread (and twice at least). Quads first
  // to end, not yet handed over.
  void BakeTints(std::size_t first, std::size_t end);
  // The copy of the texture in the colour for the run of quads first to end when they cover
  // `enough` pixels (kept from before, or made), else none.
  const uint32_t* TintedCopy(const ConstPixelBuffer& texture, const Vertex& colour, std::size_t first,
                             std::size_t end, std::size_t enough);
  // Room for `quads` more quads and `textures` more textures. Moving what the bands read waits
  // until none is busy.
  void MakeRoom(std::size_t quads, std::size_t textures);
  // Draws the quads handed over in one band that has some waiting, on thread number `thread`
  // (0 the caller's); false when no band has. Called with the lock held, which it leaves held.
  bool DrawSome(std::unique_lock<std::mutex>& lock, int thread);
  void DrawBand(const Band& band, const Handed& queue, std::size_t first, std::size_t end, bool clear) const;
  bool Waiting(const Band& band) const;
  bool AllDrawn() const;
  void WaitUntilNoneBusy(std::unique_lock<std::mutex>& lock);
  // Forgets the queue and every band's progress. Only while no band is busy.
  void Forget();
  void Help(int thread);  // a helper thread's life

  const int m_threads;
  std::vector<std::thread> m_helpers;  // started at the first hand-over
  alignas(64) std::mutex m_mutex;
  std::condition_variable m_work;  // helpers wait for quads handed over
  std::condition_variable m_rest;  // no band is being drawn in
  bool m_stop = false;

  // Shared with the helpers under the mutex.
  PixelBuffer m_ahead;  // told beforehand
  PixelBuffer m_target;  // the bands'
  PixelBuffer m_copy;  // where the bands go once all is drawn, if anywhere
  Handed m_queue;
  std::vector<Band> m_bands;
  std::size_t m_handed = 0;  // quads handed over
  int m_busy = 0;  // bands being drawn in
  bool m_clear = false;
  uint32_t m_clearColour = 0;

  // The queue, written by the calling thread at its end only; the bands read what was handed
  // over, which stays as it is. (Apart from the state the helpers write: one cache line
  // written by two cores is passed to and fro on every write.)
  alignas(64) std::vector<Vertex> m_corners;
  std::vector<RowSpan> m_rows;  // one a quad
  std::vector<uint32_t> m_textureOf;  // one a quad, in m_textures
  std::vector<ConstPixelBuffer> m_textures;
  std::unordered_map<TintKey, Tinted, TintKeyHash> m_tinted;  // copies in a colour
  std::vector<std::vector<uint32_t>> m_unnamed;  // copies of textures without a name, for this frame
  const std::vector<uint32_t>* m_lastTinted = nullptr;  // the copy the last run was drawn from
  TintKey m_lastTintKey{};
};

}  // namespace platform
