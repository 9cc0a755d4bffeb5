/*
 * Records what one frame asks of the renderer so that two frames can be compared. Start opens a
 * record with its clear colour. Add appends each call's run and copies its corners into one shared
 * corner array. SameRun and SameAs compare two records, colour first and then run by run.
 */
#include "platform/frame_record.h"

#include <cstring>

#include "platform/graphics.h"

namespace platform {

void FrameRecord::Start(uint32_t colour) {
  m_started = true;
  m_colour = colour;
  m_runs.clear();
  m_corners.clear();
}

void FrameRecord::Forget() {
  m_started = false;
  m_runs.clear();
  m_corners.clear();
}

void FrameRecord::Add(const Texture& texture, uint64_t textureId, const Vertex* corners, std::size_t quads) {
  if (!m_started) return;
  // firstCorner is the corner count before this insert, so each run indexes its own slice of
  // m_corners. For example, after runs of 2 and 3 quads, a third run starts at corner 20.
  m_runs.push_back({&texture, textureId, m_corners.size(), quads * 4});
  m_corners.insert(m_corners.end(), corners, corners + quads * 4);
}

const Vertex* FrameRecord::Corners(const Run& run) const { return m_corners.data() + run.firstCorner; }

bool FrameRecord::SameRun(const FrameRecord& other, std::size_t index) const {
  if (!m_started || !other.m_started || m_colour != other.m_colour) return false;
  if (index >= m_runs.size() || index >= other.m_runs.size()) return false;
  const Run& a = m_runs[index];
  const Run& b = other.m_runs[index];
  // Bit for bit: equal corners are drawn alike, whatever they hold.
  return a.textureId == b.textureId && a.corners == b.corners &&
         std::memcmp(Corners(a), other.Corners(b), a.corners * sizeof(Vertex)) == 0;
}

bool FrameRecord::SameAs(const FrameRecord& other) const {
  // The run counts are checked here because the loop only walks this record's runs, so a longer
  // `other` would otherwise pass.
  if (!m_started || !other.m_started || m_colour != other.m_colour || m_runs.size() != other.m_runs.size()) {
    return false;
  }
  for (std::size_t i = 0; i < m_runs.size(); ++i) {
    if (!SameRun(other, i)) return false;
  }
  return true;
}

}  // namespace platform
