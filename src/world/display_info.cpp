/*
 * Keeps a world object's sprite-sheet state and turns it into a draw. The frame table holds
 * timings for each frame, Animate steps the current frame through the first-to-last range as
 * milliseconds pass, ComputeFrameRect maps that frame to a cell on the sheet, and ComputePlacement
 * builds the mirrored, scaled and rotated transform that Draw hands to the sprite batch. Each
 * drawable owns its frame table, and copies get their own table. Frame indices given to
 * SetAnimationRange and SetCurrentFrame are clamped to the table size, and Animate clamps again
 * before indexing.
 */
#include "world/display_info.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "engine/texture.h"
#include "world/float_convert.h"

namespace {

// A count of 0 gives no table rather than an empty array, so HasFrameTable is false and the timing
// accessors and Animate return early.
std::unique_ptr<FrameTiming[]> MakeFrameTable(uint32_t n) {
  if (n == 0) return nullptr;
  return std::make_unique<FrameTiming[]>(n);
}

}  // namespace

bool ComputeFrameRect(uint32_t frame, uint32_t cellWidth, uint32_t cellHeight, int32_t sheetHeight,
                      Rect& out) {
  // A cell height of 0 gives an infinite (or undefined) row count: no whole cell either way.
  const int32_t rows = TruncToInt32(static_cast<float>(sheetHeight) / static_cast<float>(cellHeight));
  if (rows <= 0) return false;
  // Frames fill a column top to bottom, then move right. With sheetHeight 256 and cellHeight 64
  // there are 4 rows, so frame 6 is column 1, row 2: its top is 128 and its left is one cell
  // width.
  const uint32_t column = frame / static_cast<uint32_t>(rows);
  const uint32_t row = frame % static_cast<uint32_t>(rows);
  // A cell that reaches past the 32-bit pixel range lies on no sheet either.
  const int64_t left = int64_t{column} * cellWidth;
  const int64_t top = int64_t{row} * cellHeight;
  // Both products and sums are taken in 64 bits, so they cannot wrap before the comparison.
  if (left + cellWidth > INT32_MAX || top + cellHeight > INT32_MAX) return false;
  out.left = static_cast<int32_t>(left);
  out.top = static_cast<int32_t>(top);
  out.right = static_cast<int32_t>(left + cellWidth);
  out.bottom = static_cast<int32_t>(top + cellHeight);
  return true;
}

DisplayInfo::DisplayInfo() = default;

DisplayInfo::DisplayInfo(const DisplayInfo& other) { CopyDrawable(other); }

DisplayInfo& DisplayInfo::operator=(const DisplayInfo& other) {
  if (this != &other) {
    CopyDrawable(other);
    m_owner = other.m_owner;
  }
  return *this;
}

DisplayInfo::~DisplayInfo() = default;

void DisplayInfo::CopyDrawable(const DisplayInfo& other) {
  m_kind = other.m_kind;
  m_expired = other.m_expired;
  m_numFrames = other.m_numFrames;
  // The frame table is copied deeply. A source without a table gives this copy none, even when its
  // frame count is nonzero.
  m_frames = MakeFrameTable(other.m_frames ? other.m_numFrames : 0);
  if (m_frames) std::memcpy(m_frames.get(), other.m_frames.get(), sizeof(FrameTiming) * m_numFrames);
  m_frame = other.m_frame;
  m_firstFrame = other.m_firstFrame;
  m_lastFrame = other.m_lastFrame;
  m_atLastFrame = other.m_atLastFrame;
  m_cellWidth = other.m_cellWidth;
  m_cellHeight = other.m_cellHeight;
  m_pos = other.m_pos;
  m_drawOffset = other.m_drawOffset;
  m_msInFrame = other.m_msInFrame;
  m_lastUpdate = other.m_lastUpdate;
  std::memcpy(m_tint, other.m_tint, sizeof(m_tint));
  std::memcpy(m_textureName, other.m_textureName, sizeof(m_textureName));
  m_texture = other.m_texture;
  m_facing = other.m_facing;
}

void DisplayInfo::Init(uint32_t numFrames, float x, float y, float z, uint32_t cellWidth, uint32_t cellHeight,
                       int32_t kind, bool expired) {
  // The frame table is replaced with a fresh one, so earlier timings are dropped. Texture, tint,
  // facing and name keep their values.
  SetNumFrames(numFrames);
  m_pos = {x, y, z};
  m_cellWidth = cellWidth;
  m_cellHeight = cellHeight;
  m_kind = kind;
  m_expired = expired ? 1 : 0;
  m_frame = 0;
  m_firstFrame = 0;
  m_lastFrame = 0;
  m_msInFrame = 0;
  m_lastUpdate = 0;
}

void DisplayInfo::ClearWhole() {
  m_kind = 0;
  m_expired = 0;
  m_texture = nullptr;
  m_facing = 0;
  m_tint[0] = m_tint[1] = m_tint[2] = 0;
  std::memset(m_textureName, 0, sizeof(m_textureName));
  m_owner = nullptr;
  m_numFrames = 0;
  m_frame = 0;
  m_pos = {};
  m_drawOffset = {};
  m_rotation = 0.0f;
  m_cellWidth = 0;
  m_cellHeight = 0;
  m_firstFrame = 0;
  m_lastFrame = 0;
  m_atLastFrame = 0;
  m_frames.reset();
  m_msInFrame = 0;
  m_lastUpdate = 0;
}

void DisplayInfo::SetNumFrames(uint32_t n) {
  m_frames = MakeFrameTable(n);
  m_numFrames = n;
}

void DisplayInfo::SetFrameTiming(uint32_t i, int32_t moveTime, int32_t frameTime) {
  if (!m_frames || i >= m_numFrames) return;
  m_frames[i].frameTimeInterval = frameTime;
  m_frames[i].moveTimeInterval = moveTime;
}

const FrameTiming* DisplayInfo::GetFrameTiming(uint32_t i) const {
  if (!m_frames || i >= m_numFrames) return nullptr;
  return &m_frames[i];
}

void DisplayInfo::SetAnimationRange(uint32_t first, uint32_t last) {
  // An index outside the table falls back to frame 0 instead of being rejected.
  m_firstFrame = first < m_numFrames ? first : 0;
  m_lastFrame = last < m_numFrames ? last : 0;
  // A first frame past the sheet (a short sheet, a frame from the network) starts at the
  // clamped first frame instead of indexing past the frame table.
  m_frame = m_firstFrame;
  m_msInFrame = 0;
  m_atLastFrame = 0;
}

void DisplayInfo::SetCurrentFrame(uint32_t i) { m_frame = i < m_numFrames ? i : 0; }

void DisplayInfo::Animate(uint32_t dt) {
  if (!m_frames) return;
  // The frame count may have shrunk under the current frame (SetNumFrames): start the loop over.
  if (m_frame >= m_numFrames) m_frame = m_firstFrame < m_numFrames ? m_firstFrame : 0;
  m_msInFrame += dt;
  const uint32_t frameTime = static_cast<uint32_t>(m_frames[m_frame].frameTimeInterval);
  // The frame moves on only once the time spent is strictly greater than its interval, and the
  // surplus carries over. With an interval of 100 and 90 ms already spent, a dt of 30 reaches 120,
  // moves on one frame and keeps 20.
  if (m_msInFrame <= frameTime) return;
  // The flag becomes 1 when the last frame is left and 0 when the first frame is left. So it reads
  // 1 while the loop sits on its first frame after a full pass.
  if (m_frame == m_lastFrame) {
    m_atLastFrame = 1;
  } else if (m_frame == m_firstFrame) {
    m_atLastFrame = 0;
  }
  m_msInFrame -= frameTime;
  ++m_frame;
  if (m_frame > m_lastFrame) m_frame = m_firstFrame;
}

bool DisplayInfo::GetFrameRect(Rect& out) const {
  if (!m_texture) return false;
  return ComputeFrameRect(m_frame, m_cellWidth, m_cellHeight, static_cast<int32_t>(m_texture->m_height), out);
}

void DisplayInfo::Draw(SpriteBatch* sprite, float scaleX, float scaleY, float rotationDegrees) const {
  if (!sprite || !m_texture) return;
  FramePlacement p;
  if (!ComputePlacement(static_cast<int32_t>(m_texture->m_height), scaleX, scaleY, rotationDegrees, p)) return;
  sprite->SetTransform(p.transform);
  sprite->Draw(m_texture->m_texture, &p.source, &p.centre, &p.position, p.colour);
}

void DisplayInfo::GetBoundingRect(BoundingRect& out) const {
  // The rectangle spans one cell from the position and ignores scale, rotation and draw offset.
  out.left = m_pos.x;
  out.top = m_pos.y;
  out.right = m_pos.x + static_cast<float>(m_cellWidth);
  out.bottom = m_pos.y + static_cast<float>(m_cellHeight);
}

bool DisplayInfo::ComputePlacement(int32_t sheetHeight, float scaleX, float scaleY, float rotationDegrees,
                                   FramePlacement& out) const {
  if (!ComputeFrameRect(m_frame, m_cellWidth, m_cellHeight, sheetHeight, out.source)) return false;
  // Adding 0.5 before TruncToInt32 rounds non-negative offsets and half sizes to the nearest whole
  // pixel; a cell width of 33 gives a half width of 17.
  const float ox = static_cast<float>(TruncToInt32(m_drawOffset.x + 0.5));
  const float oy = static_cast<float>(TruncToInt32(m_drawOffset.y + 0.5));
  const float hw = static_cast<float>(TruncToInt32(m_cellWidth * 0.5 + 0.5));
  const float hh = static_cast<float>(TruncToInt32(m_cellHeight * 0.5 + 0.5));
  const float cx = ox + hw;
  const float cy = oy + hh;
  // Facing left negates both the horizontal scale and the rotation, so the turn is mirrored along
  // with the sprite.
  const float s = m_facing == 1 ? -1.0f : 1.0f;

  // The cell centre is moved to the origin, the cell is scaled and rotated, and the centre is
  // moved back. 0.0174533 converts degrees to radians.
  out.transform = Transform2D::Translation(-cx, -cy) * Transform2D::Scaling(s * scaleX, scaleY) *
                  Transform2D::RotationZ(s * rotationDegrees * 0.0174533f) * Transform2D::Translation(cx, cy);

  out.centre = {hw, hh, 0.0f};
  out.position = {cx, cy, 0.0f};
  // Alpha is always 255; the tint gives red, green and blue.
  out.colour = MakeColor(255, static_cast<uint32_t>(m_tint[0]), static_cast<uint32_t>(m_tint[1]),
                         static_cast<uint32_t>(m_tint[2]));
  return true;
}

void DisplayInfo::SetTextureName(const char* name) {
  std::memset(m_textureName, 0, sizeof(m_textureName));
  // The buffer is zeroed first and at most size - 1 bytes are copied, so the name always ends in a
  // zero. Longer names are cut to 63 characters.
  if (name) std::strncpy(m_textureName, name, sizeof(m_textureName) - 1);
}
