#include "platform/draw_list.h"

#include <sched.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Below this many quads a frame is drawn on the calling thread: waking the others costs more.
constexpr std::size_t kQuadsWorthSharing = 64;
// Quads handed to the bands at a time while more are queued.
constexpr std::size_t kStretch = 512;
// What making a tinted copy costs besides its texels, in texels: finding room and keeping it.
constexpr std::size_t kCopyCost = 2048;
// Bands a thread, and the fewest rows a band has.
constexpr int kBandsPerThread = 4;
constexpr int kLeastBandRows = 8;

bool SameTarget(const PixelBuffer& a, const PixelBuffer& b) {
  return a.pixels == b.pixels && a.width == b.width && a.height == b.height;
}

}  // namespace

DrawList::DrawList(int threads) : m_threads(std::max(1, threads)) {}

DrawList::~DrawList() {
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    WaitUntilNoneBusy(lock);
    m_stop = true;
  }
  m_work.notify_all();
  for (std::thread& helper : m_helpers) helper.join();
}

int DrawList::DefaultThreads() {
  cpu_set_t cores;
  CPU_ZERO(&cores);
  const int count = sched_getaffinity(0, sizeof cores, &cores) == 0
                        ? CPU_COUNT(&cores)
                        : static_cast<int>(std::thread::hardware_concurrency());
  return std::clamp(count, 1, 8);
}

void DrawList::DrawAhead(const PixelBuffer& target) {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_ahead = target.pixels && target.width > 0 && target.height > 0 ? target : PixelBuffer{};
  if (SameTarget(m_ahead, m_target)) return;
  // What was drawn ahead went elsewhere: the new picture gets all of the queue.
  WaitUntilNoneBusy(lock);
  SetBands(m_ahead);
}

void DrawList::SetBands(const PixelBuffer& target) {
  m_target = target;
  m_bands.clear();
  if (!target.pixels || target.width <= 0 || target.height <= 0) return;
  const int split = m_threads == 1 ? 1 : m_threads * kBandsPerThread;
  const int rows = std::max(std::min(kLeastBandRows, target.height), (target.height + split - 1) / split);
  for (int row = 0; row < target.height; row += rows) m_bands.push_back({row, std::min(target.height, row + rows)});
}

void DrawList::Clear(uint32_t colour) {
  std::unique_lock<std::mutex> lock(m_mutex);
  WaitUntilNoneBusy(lock);
  Forget();
  m_clear = true;
  m_clearColour = colour;
}

void DrawList::MakeRoom(std::size_t quads, std::size_t textures) {
  const bool moves = m_rows.size() + quads > m_rows.capacity() || m_corners.size() + quads * 4 > m_corners.capacity() ||
                     m_textureOf.size() + quads > m_textureOf.capacity() ||
                     m_textures.size() + textures > m_textures.capacity();
  if (!moves) return;
  std::unique_lock<std::mutex> lock(m_mutex);
  WaitUntilNoneBusy(lock);  // and none starts while the lock is held
  const auto grow = [](auto& list, std::size_t more) {
    if (list.size() + more > list.capacity()) list.reserve(std::max(list.capacity() * 2, list.size() + more));
  };
  grow(m_rows, quads);
  grow(m_corners, quads * 4);
  grow(m_textureOf, quads);
  grow(m_textures, textures);
  HandUpTo(m_handed);  // what was handed over has moved
}

void DrawList::AddQuads(const ConstPixelBuffer& texture, const Vertex* corners, std::size_t quads) {
  if (quads == 0) return;
  MakeRoom(quads, 1);
  if (m_textures.empty() || m_textures.back().pixels != texture.pixels) m_textures.push_back(texture);
  m_textureOf.insert(m_textureOf.end(), quads, static_cast<uint32_t>(m_textures.size() - 1));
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
  if (m_threads > 1 && m_ahead.pixels && m_rows.size() - m_handed >= kStretch) HandOver();
}

void DrawList::HandOver() {
  BakeTints(m_handed, m_rows.size());
  StartHelpers();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    HandUpTo(m_rows.size());
  }
  m_work.notify_all();
}

void DrawList::StartHelpers() {
  if (m_helpers.empty()) {
    for (int i = 1; i < m_threads; ++i) m_helpers.emplace_back(&DrawList::Help, this, i);
  }
}

void DrawList::HandUpTo(std::size_t end) {
  m_queue = {m_corners.data(), m_rows.data(), m_textureOf.data(), m_textures.data()};
  m_handed = end;
}

void DrawList::DrawBand(const Band& band, const Handed& queue, std::size_t first, std::size_t end, bool clear) const {
  if (clear) {
    std::fill(m_target.pixels + static_cast<std::size_t>(band.rowBegin) * m_target.width,
              m_target.pixels + static_cast<std::size_t>(band.rowEnd) * m_target.width, m_clearColour);
  }
  PixelBuffer rows = m_target;
  rows.rowBegin = band.rowBegin;
  rows.rowEnd = band.rowEnd;
  // A stretch of the queue at a time: the quads that reach the band's rows picked out without a
  // branch to guess, their corners fetched ahead (another thread wrote them), then drawn.
  constexpr std::size_t kPick = 256;
  uint32_t picked[kPick];
  for (std::size_t begin = first; begin < end; begin += kPick) {
    const std::size_t stop = std::min(end, begin + kPick);
    std::size_t count = 0;
    for (std::size_t q = begin; q < stop; ++q) {
      picked[count] = static_cast<uint32_t>(q);
      count += static_cast<std::size_t>(queue.rows[q].bottom >= band.rowBegin) &
               static_cast<std::size_t>(queue.rows[q].top < band.rowEnd);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const Vertex* corners = queue.corners + std::size_t{picked[k]} * 4;
      __builtin_prefetch(corners);
      __builtin_prefetch(corners + 3);
    }
    for (std::size_t k = 0; k < count; ++k) {
      const uint32_t q = picked[k];
      RasterQuad(rows, queue.textures[queue.textureOf[q]], queue.corners + std::size_t{q} * 4);
    }
  }
}

bool DrawList::DrawSome(std::unique_lock<std::mutex>& lock, int thread) {
  // A thread's own bands first, every m_threads-th from its number, then any: the rows it drew
  // before are still in its cache.
  const std::size_t count = m_bands.size(), own = static_cast<std::size_t>(thread);
  const std::size_t ownBands = own < count ? (count - own + m_threads - 1) / m_threads : 0;
  for (std::size_t k = 0; k < ownBands + count; ++k) {
    Band& band = m_bands[k < ownBands ? own + k * m_threads : (own + k - ownBands) % count];
    if (!Waiting(band)) continue;
    band.busy = true;
    ++m_busy;
    const std::size_t first = band.drawn, end = m_handed;
    const bool clear = m_clear && !band.cleared;
    const Handed queue = m_queue;
    const PixelBuffer copy = m_copy;  // set once everything is handed over
    lock.unlock();
    DrawBand(band, queue, first, end, clear);  // only its owner changes the band
    if (copy.pixels) {
      for (int row = band.rowBegin; row < std::min(band.rowEnd, copy.height); ++row) {
        std::copy_n(m_target.pixels + static_cast<std::size_t>(row) * m_target.width,
                    std::min(m_target.width, copy.width), copy.pixels + static_cast<std::size_t>(row) * copy.width);
      }
    }
    lock.lock();
    band.drawn = end;
    band.cleared = true;
    band.copied = copy.pixels != nullptr;
    band.busy = false;
    if (--m_busy == 0) m_rest.notify_all();  // what anyone waits for comes about only then
    return true;
  }
  return false;
}

bool DrawList::Waiting(const Band& band) const {
  return !band.busy && (band.drawn < m_handed || (m_clear && !band.cleared) || (m_copy.pixels && !band.copied));
}

bool DrawList::AllDrawn() const {
  return m_busy == 0 && std::none_of(m_bands.begin(), m_bands.end(), [&](const Band& band) { return Waiting(band); });
}

void DrawList::WaitUntilNoneBusy(std::unique_lock<std::mutex>& lock) {
  m_rest.wait(lock, [&] { return m_busy == 0; });
}

void DrawList::Help(int thread) {
  std::unique_lock<std::mutex> lock(m_mutex);
  while (!m_stop) {
    if (!DrawSome(lock, thread)) m_work.wait(lock);
  }
}

void DrawList::Draw(const PixelBuffer& target, const PixelBuffer& copy) {
  if (Empty() || !target.pixels || target.width <= 0 || target.height <= 0) {
    Discard();
    return;
  }
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    if (!SameTarget(target, m_target)) {
      WaitUntilNoneBusy(lock);
      SetBands(target);
    }
  }
  const bool share = m_threads > 1 && (m_handed > 0 || m_rows.size() >= kQuadsWorthSharing);
  BakeTints(m_handed, m_rows.size());
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    HandUpTo(m_rows.size());
    m_copy = copy.pixels && copy.width > 0 && copy.height > 0 ? copy : PixelBuffer{};
  }
  if (share) {
    StartHelpers();
    m_work.notify_all();
  }
  {
    // This thread draws too, then waits for the bands the others are finishing.
    std::unique_lock<std::mutex> lock(m_mutex);
    while (DrawSome(lock, 0)) {
    }
    m_rest.wait(lock, [&] { return AllDrawn(); });
    Forget();
    // Only the picture told beforehand is drawn into before Draw.
    if (!SameTarget(m_target, m_ahead)) SetBands(m_ahead);
  }
  // Copies drawn in this frame stay for the next while their texture has a name.
  std::erase_if(m_tinted, [](const auto& tinted) { return !tinted.second.drawn; });
  for (auto& [key, tinted] : m_tinted) tinted.drawn = false;
  m_unnamed.clear();
  m_lastTinted = nullptr;
}

void DrawList::Discard() {
  std::unique_lock<std::mutex> lock(m_mutex);
  WaitUntilNoneBusy(lock);
  Forget();
}

void DrawList::Forget() {
  for (Band& band : m_bands) band.drawn = 0, band.cleared = band.copied = false;
  m_handed = 0;
  m_copy = {};
  m_clear = false;
  m_corners.clear();
  m_rows.clear();
  m_textureOf.clear();
  m_textures.clear();
}

const uint32_t* DrawList::TintedCopy(const ConstPixelBuffer& texture, const Vertex& colour, std::size_t first,
                                     std::size_t end, std::size_t enough) {
  const uint32_t argb = uint32_t{colour.a} << 24 | uint32_t{colour.r} << 16 | uint32_t{colour.g} << 8 | colour.b;
  const TintKey key{texture.id, argb};
  // The run goes on from the last one (cut where the queue was handed over).
  if (m_lastTinted && texture.id && key == m_lastTintKey) return m_lastTinted->data();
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
  auto [kept, made] = m_tinted.try_emplace(key);
  kept->second.drawn = true;
  if (made) {
    kept->second.texels.resize(texels);
    TintTexels(texture.pixels, kept->second.texels.data(), texels, colour);
  }
  m_lastTinted = &kept->second.texels;
  m_lastTintKey = key;
  return kept->second.texels.data();
}

void DrawList::BakeTints(std::size_t first, std::size_t end) {
  const std::size_t worth = static_cast<std::size_t>(std::max(2, m_threads));
  for (std::size_t q = first; q < end;) {
    const Vertex colour = m_corners[q * 4];
    const uint32_t textureOf = m_textureOf[q];
    const auto sameRun = [&](std::size_t k) {
      const Vertex& c = m_corners[k * 4];
      return m_textureOf[k] == textureOf && c.r == colour.r && c.g == colour.g && c.b == colour.b && c.a == colour.a;
    };
    std::size_t runEnd = q + 1;
    for (; runEnd < end && sameRun(runEnd); ++runEnd) {
    }
    const ConstPixelBuffer texture = m_textures[textureOf];
    const bool tinted = colour.a != 0 && (colour.r & colour.g & colour.b & colour.a) != 255 && texture.pixels;
    const std::size_t texels = static_cast<std::size_t>(texture.width) * texture.height;
    const std::size_t enough = worth * (texels + kCopyCost);
    if (const uint32_t* copy = tinted ? TintedCopy(texture, colour, q, runEnd, enough) : nullptr) {
      MakeRoom(0, 1);
      ConstPixelBuffer inColour = texture;
      inColour.pixels = copy;
      inColour.id = 0;
      m_textures.push_back(inColour);
      const uint32_t copied = static_cast<uint32_t>(m_textures.size() - 1);
      std::fill(m_textureOf.begin() + static_cast<std::ptrdiff_t>(q),
                m_textureOf.begin() + static_cast<std::ptrdiff_t>(runEnd), copied);
      for (std::size_t k = q * 4; k < runEnd * 4; ++k) {
        Vertex& v = m_corners[k];
        v.r = v.g = v.b = v.a = 255;
      }
    }
    q = runEnd;
  }
}

}  // namespace platform
