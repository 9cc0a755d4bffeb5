#pragma once
#include <atomic>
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

// A few threads that share out numbered jobs with the thread that hands them over. The caller
// waits only for jobs begun, never for a helper that has not woken yet: on a busy machine it
// may do every job itself.
class BandWorkers {
 public:
  // `helpers` threads besides the caller; none draws everything on the caller's thread.
  explicit BandWorkers(int helpers);
  ~BandWorkers();
  BandWorkers(const BandWorkers&) = delete;
  BandWorkers& operator=(const BandWorkers&) = delete;

  int Helpers() const { return m_helpers; }
  // Runs job(0) .. job(jobs - 1), each once, and returns when all have ended.
  void Run(int jobs, const std::function<void(int)>& job);

 private:
  void Work();
  // Takes the next job of `round` into `job`; false when it has none left (or has ended).
  bool Claim(uint32_t round, int jobs, int& job);
  void Finished(int jobs);

  const int m_helpers;
  std::mutex m_mutex;
  std::condition_variable m_start;
  std::condition_variable m_finished;
  const std::function<void(int)>* m_job = nullptr;
  int m_jobs = 0;
  int m_done = 0;  // jobs of the current round ended
  uint32_t m_round = 0;
  std::atomic<uint64_t> m_next{0};  // the round above, the next job below
  bool m_stop = false;
  std::vector<std::thread> m_threads;  // started by the first round that needs them
};

// Textured quads for a picture in memory, kept in order until the picture is wanted, then drawn
// in horizontal bands on several threads, a few bands a thread so that a busy band does not
// hold up the rest. Each band draws, in order, the quads that reach its rows, clipped to them,
// so the order of the drawing holds and no two threads write one pixel; the pixels come out as
// drawing the list in one pass would make them.
class DrawList {
 public:
  explicit DrawList(int threads = DefaultThreads());
  // As many threads as the cores the process may run on, up to eight.
  static int DefaultThreads();

  // Forgets what is queued: the picture becomes the colour (0xAARRGGBB).
  void Clear(uint32_t colour);
  // Queues quads of four corners each; `texture` must stay as it is until drawn or discarded.
  void AddQuads(const ConstPixelBuffer& texture, const Vertex* corners, std::size_t quads);
  bool Empty() const { return !m_clear && m_batches.empty(); }
  // Draws what is queued into `target`, then forgets it.
  void Draw(const PixelBuffer& target);
  void Discard();

 private:
  struct Batch {
    ConstPixelBuffer texture;
    std::size_t first = 0;  // index of its first quad
    std::size_t quads = 0;
  };
  // The rows a quad can touch, with room to spare.
  struct RowSpan {
    int32_t top = 0;
    int32_t bottom = 0;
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
  void DrawBand(const PixelBuffer& target, int rowBegin, int rowEnd) const;
  // Runs of quads in one colour over a texture much smaller than what they cover are drawn in
  // white from a copy of the texture in that colour: the tint is worked out once a texel, not
  // a pixel. The copy is made on one thread while the drawing is shared, so the run must cover
  // the texels once a thread (and twice at least). Then notes each quad's batch.
  void BakeTints();
  // The copy of the texture in the colour for the run of quads first to end when they cover
  // `enough` pixels (kept from before, or made), else none.
  const uint32_t* TintedCopy(const ConstPixelBuffer& texture, const Vertex& colour, std::size_t first, std::size_t end,
                           std::size_t enough);

  BandWorkers m_workers;
  bool m_clear = false;
  uint32_t m_clearColour = 0;
  std::vector<Batch> m_batches;
  std::vector<Vertex> m_corners;
  std::vector<RowSpan> m_rows;  // one a quad
  std::unordered_map<TintKey, Tinted, TintKeyHash> m_tinted;  // copies in a colour
  std::vector<std::vector<uint32_t>> m_unnamed;  // copies of textures without a name, for this frame
  std::vector<Batch> m_scratch;  // the batches as BakeTints rebuilds them
  std::vector<uint32_t> m_batchOf;  // one a quad: its batch
};

}  // namespace platform
