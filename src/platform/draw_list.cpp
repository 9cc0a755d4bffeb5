#include "platform/draw_list.h"

#include <sched.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this many quads a frame is drawn on the calling thread: waking the others costs more.
constexpr std::size_t kQuadsWorthSharing = 64;
// Bands a thread, and the fewest rows a band has.
constexpr int kBandsPerThread = 4;
constexpr int kLeastBandRows = 8;

}  // namespace

BandWorkers::BandWorkers(int helpers) : m_helpers(std::max(0, helpers)) {}

BandWorkers::~BandWorkers() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stop = true;
  }
  m_start.notify_all();
  for (std::thread& thread : m_threads) thread.join();
}

void BandWorkers::Run(int jobs, const std::function<void(int)>& job) {
  if (m_helpers == 0 || jobs <= 1) {
    for (int i = 0; i < jobs; ++i) job(i);
    return;
  }
  uint32_t round = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    while (static_cast<int>(m_threads.size()) < m_helpers) m_threads.emplace_back(&BandWorkers::Work, this);
    round = ++m_round;
    m_job = &job;
    m_jobs = jobs;
    m_done = 0;
    m_next.store(uint64_t{round} << 32, std::memory_order_release);
  }
  m_start.notify_all();
  for (int i = 0; Claim(round, jobs, i);) {
    job(i);
    Finished(jobs);
  }
  std::unique_lock<std::mutex> lock(m_mutex);
  m_finished.wait(lock, [&] { return m_done == jobs; });
  m_job = nullptr;
}

bool BandWorkers::Claim(uint32_t round, int jobs, int& job) {
  uint64_t next = m_next.load(std::memory_order_acquire);
  for (;;) {
    if (next >> 32 != round || static_cast<int>(next & 0xFFFFFFFFu) >= jobs) return false;
    if (m_next.compare_exchange_weak(next, next + 1, std::memory_order_acq_rel)) {
      job = static_cast<int>(next & 0xFFFFFFFFu);
      return true;
    }
  }
}

void BandWorkers::Finished(int jobs) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (++m_done == jobs) m_finished.notify_one();
}

void BandWorkers::Work() {
  uint32_t seen = 0;
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    m_start.wait(lock, [&] { return m_stop || m_round != seen; });
    if (m_stop) return;
    seen = m_round;
    // A job claimed in this round keeps the round, and so the job function, alive until it ends.
    const std::function<void(int)>* job = m_job;
    const int jobs = m_jobs;
    lock.unlock();
    for (int i = 0; Claim(seen, jobs, i);) {
      (*job)(i);
      Finished(jobs);
    }
    lock.lock();
  }
}

DrawList::DrawList(int threads) : m_workers(threads - 1) {}

int DrawList::DefaultThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                        ? CPU_COUNT(&cores)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(count, 1, 8);
}

void DrawList::Clear(uint32_t colour) {
  Discard();
  m_clear = true;
  m_clearColour = colour;
}

void DrawList::AddQuads(const ConstPixelBuffer& texture, const Vertex* corners, std::size_t quads) {
  if (quads == 0) return;
  if (m_batches.empty() || m_batches.back().texture.pixels != texture.pixels) {
    m_batches.push_back({texture, m_rows.size(), 0});
  }
  m_batches.back().quads += quads;
  m_corners.insert(m_corners.end(), corners, corners + quads * 4);
  for (std::size_t q = 0; q < quads; ++q) {
    const Vertex* c = corners + q * 4;
    const float top = std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    const float bottom = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y));
    RowSpan rows{INT32_MIN, INT32_MAX};  // corners that are not numbers: every band decides alone
    if (std::isfinite(top) && std::isfinite(bottom)) {
      // Whole rows, a little beyond either way (converting drops the fraction towards zero).
      rows.top = static_cast<int32_t>(std::clamp(top, -1e9f, 1e9f)) - 2;
      rows.bottom = static_cast<int32_t>(std::clamp(bottom, -1e9f, 1e9f)) + 2;
    }
    m_rows.push_back(rows);
  }
}

void DrawList::DrawBand(const PixelBuffer& target, int rowBegin, int rowEnd) const {
  if (m_clear) {
    std::fill(target.pixels + static_cast<std::size_t>(rowBegin) * target.width,
              target.pixels + static_cast<std::size_t>(rowEnd) * target.width, m_clearColour);
  }
  PixelBuffer band = target;
  band.rowBegin = rowBegin;
  band.rowEnd = rowEnd;
  // A stretch of the list at a time: the quads that reach the band's rows picked out without a
  // branch to guess, their corners fetched ahead (another thread wrote them), then drawn.
  constexpr std::size_t kStretch = 256;
  uint32_t picked[kStretch];
  for (std::size_t begin = 0; begin < m_rows.size(); begin += kStretch) {
    const std::size_t end = std::min(m_rows.size(), begin + kStretch);
    std::size_t count = 0;
    for (std::size_t q = begin; q < end; ++q) {
      picked[count] = static_cast<uint32_t>(q);
      count += static_cast<std::size_t>(m_rows[q].bottom >= rowBegin) &
               static_cast<std::size_t>(m_rows[q].top < rowEnd);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const Vertex* corners = &m_corners[std::size_t{picked[k]} * 4];
      __builtin_prefetch(corners);
      __builtin_prefetch(corners + 3);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const uint32_t q = picked[k];
      RasterQuad(band, m_batches[m_batchOf[q]].texture, &m_corners[std::size_t{q} * 4]);
    }
  }
}

const uint32_t* DrawList::TintedCopy(const ConstPixelBuffer& texture, const Vertex& colour, std::size_t first,
                                     std::size_t end, std::size_t enough) {
  // The area the run covers, counted until it is enough.
  float covered = 0;
  for (std::size_t k = first; k < end && covered < static_cast<float>(enough); ++k) {
    const Vertex* c = &m_corners[k * 4];
    const float w = std::max(std::max(c[0].x, c[1].x), std::max(c[2].x, c[3].x)) -
                    std::min(std::min(c[0].x, c[1].x), std::min(c[2].x, c[3].x));
    const float h = std::max(std::max(c[0].y, c[1].y), std::max(c[2].y, c[3].y)) -
                    std::min(std::min(c[0].y, c[1].y), std::min(c[2].y, c[3].y));
    covered += std::min(w * h, 1e7f);
  }
  if (covered < static_cast<float>(enough)) return nullptr;
  const std::size_t texels = static_cast<std::size_t>(texture.width) * texture.height;
  if (!texture.id) {
    std::vector<uint32_t>& copy = m_unnamed.emplace_back(texels);
    TintTexels(texture.pixels, copy.data(), texels, colour);
    return copy.data();
  }
  const uint32_t argb = uint32_t{colour.a} << 24 | uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
  const TintKey key{texture.id, argb};
  auto [kept, made] = m_tinted.try_emplace(key);
  kept->second.drawn = true;
  if (made) {
    kept->second.texels.resize(texels);
    TintTexels(texture.pixels, kept->second.texels.data(), texels, colour);
  }
  return kept->second.texels.data();
}

void DrawList::BakeTints() {
  const std::size_t worth = static_cast<std::size_t>(std::max(2, m_workers.Helpers() + 1));
  m_scratch.clear();
  for (const Batch& batch : m_batches) {
    const std::size_t end = batch.first + batch.quads;
    const std::size_t texels = static_cast<std::size_t>(batch.texture.width) * batch.texture.height;
    for (std::size_t q = batch.first; q < end;) {
      const Vertex& colour = m_corners[q * 4];
      const auto sameColour = [&](std::size_t k) {
        const Vertex& c = m_corners[k * 4];
        return c.r == colour.r && c.g == colour.g && c.b == colour.b && c.a == colour.a;
      };
      std::size_t runEnd = q + 1;
      for (; runEnd < end && sameColour(runEnd); ++runEnd) {
      }
      const uint32_t* copy = nullptr;
      if (colour.a != 0 && (colour.r & colour.g & colour.b & colour.a) != 255 && batch.texture.pixels) {
        copy = TintedCopy(batch.texture, colour, q, runEnd, worth * texels);
      }
      if (copy) {
        for (std::size_t k = q * 4; k < runEnd * 4; ++k) {
          Vertex& v = m_corners[k];
          v.r = v.g = v.b = v.a = 255;
        }
        ConstPixelBuffer texture = batch.texture;
        texture.pixels = copy;
        texture.id = 0;
        m_scratch.push_back({texture, q, runEnd - q});
      } else if (!m_scratch.empty() && m_scratch.back().texture.pixels == batch.texture.pixels &&
                 m_scratch.back().first + m_scratch.back().quads == q) {
        m_scratch.back().quads += runEnd - q;
      } else {
        m_scratch.push_back({batch.texture, q, runEnd - q});
      }
      q = runEnd;
    }
  }
  std::swap(m_batches, m_scratch);
  m_batchOf.resize(m_rows.size());
  for (std::size_t b = 0; b < m_batches.size(); ++b) {
    std::fill_n(m_batchOf.begin() + static_cast<std::ptrdiff_t>(m_batches[b].first), m_batches[b].quads,
                static_cast<uint32_t>(b));
  }
}

void DrawList::Draw(const PixelBuffer& target) {
  if (Empty() || !target.pixels || target.width <= 0 || target.height <= 0) {
    Discard();
    return;
  }
  BakeTints();
  const int threads = m_rows.size() < kQuadsWorthSharing ? 1 : m_workers.Helpers() + 1;
  const int split = threads == 1 ? 1 : threads * kBandsPerThread;
  const int bandHeight = std::max(std::min(kLeastBandRows, target.height), (target.height + split - 1) / split);
  const int bands = (target.height + bandHeight - 1) / bandHeight;
  m_workers.Run(bands, [&](int band) {
    DrawBand(target, band * bandHeight, std::min(target.height, (band + 1) * bandHeight));
  });
  // Copies drawn in this frame stay for the next while their texture has a name.
  std::erase_if(m_tinted, [](const auto& tinted) { return !tinted.second.drawn; });
  for (auto& [key, tinted] : m_tinted) tinted.drawn = false;
  m_unnamed.clear();
  Discard();
}

void DrawList::Discard() {
  m_clear = false;
  m_batches.clear();
  m_corners.clear();
  m_rows.clear();
}

}  // namespace platform
