#pragma once
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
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
// in horizontal bands on several threads. Every band draws the whole list clipped to its rows,
// so the order of the drawing holds and no two threads write one pixel; the pixels come out as
// drawing the list in one pass would make them.
class DrawList {
 public:
  explicit DrawList(int threads = DefaultThreads());
  // As many threads as the machine has cores, up to eight.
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
  void DrawBand(const PixelBuffer& target, int rowBegin, int rowEnd) const;
  // Runs of quads in one colour over a texture smaller than what they cover are drawn in white
  // from a copy of the texture in that colour: the tint is worked out once a texel, not a pixel.
  void BakeTints();

  BandWorkers m_workers;
  bool m_clear = false;
  uint32_t m_clearColour = 0;
  std::vector<Batch> m_batches;
  std::vector<Vertex> m_corners;
  std::vector<RowSpan> m_rows;  // one a quad
  std::vector<std::vector<uint32_t>> m_baked;  // tinted textures of this frame
};

}  // namespace platform
