#include "platform/draw_list.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this many quads a frame is drawn on the calling thread: waking the others costs more.
constexpr std::size_t kQuadsWorthSharing = 64;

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
  const unsigned cores = std::thread::hardware_concurrency();
  return static_cast<int>(std::clamp(cores, 1u, 8u));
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
      rows.top = static_cast<int32_t>(std::clamp(std::floor(top) - 1.0f, -1e9f, 1e9f));
      rows.bottom = static_cast<int32_t>(std::clamp(std::ceil(bottom) + 1.0f, -1e9f, 1e9f));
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
  for (const Batch& batch : m_batches) {
    for (std::size_t q = batch.first; q < batch.first + batch.quads; ++q) {
      if (m_rows[q].bottom < rowBegin || m_rows[q].top >= rowEnd) continue;
      RasterQuad(band, batch.texture, &m_corners[q * 4]);
    }
  }
}

void DrawList::BakeTints() {
  std::vector<Batch> batches;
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
      double covered = 0;
      for (; runEnd < end && sameColour(runEnd); ++runEnd) {
      }
      const bool tinted = colour.a != 0 && (colour.r & colour.g & colour.b & colour.a) != 255;
      if (tinted && batch.texture.pixels) {
        for (std::size_t k = q; k < runEnd; ++k) {
          const Vertex* c = &m_corners[k * 4];
          const auto [minX, maxX] = std::minmax({c[0].x, c[1].x, c[2].x, c[3].x});
          const auto [minY, maxY] = std::minmax({c[0].y, c[1].y, c[2].y, c[3].y});
          covered += std::min(static_cast<double>(maxX - minX) * (maxY - minY), 1e7);
        }
      }
      if (tinted && batch.texture.pixels && covered >= 2.0 * static_cast<double>(texels)) {
        std::vector<uint32_t>& baked = m_baked.emplace_back(texels);
        TintTexels(batch.texture.pixels, baked.data(), texels, colour);
        for (std::size_t k = q * 4; k < runEnd * 4; ++k) {
          Vertex& v = m_corners[k];
          v.r = v.g = v.b = v.a = 255;
        }
        batches.push_back({{baked.data(), batch.texture.width, batch.texture.height}, q, runEnd - q});
      } else if (!batches.empty() && batches.back().texture.pixels == batch.texture.pixels &&
                 batches.back().first + batches.back().quads == q) {
        batches.back().quads += runEnd - q;
      } else {
        batches.push_back({batch.texture, q, runEnd - q});
      }
      q = runEnd;
    }
  }
  m_batches = std::move(batches);
}

void DrawList::Draw(const PixelBuffer& target) {
  if (Empty() || !target.pixels || target.width <= 0 || target.height <= 0) {
    Discard();
    return;
  }
  BakeTints();
  const int bands = m_rows.size() < kQuadsWorthSharing ? 1 : std::min(m_workers.Helpers() + 1, target.height);
  m_workers.Run(bands, [&](int band) {
    DrawBand(target, target.height * band / bands, target.height * (band + 1) / bands);
  });
  Discard();
}

void DrawList::Discard() {
  m_clear = false;
  m_batches.clear();
  m_corners.clear();
  m_rows.clear();
  m_baked.clear();
}

}  // namespace platform
