#pragma once
#include <cstdint>
#include <memory>

#include "engine/gfx.h"
#include "world/fileio/fileio_odf.h"  // FrameTiming

class CTexture;

constexpr int32_t KIND_NONE = 666;      // no object / free slot
constexpr int32_t KIND_LOOP_ALL = 71;   // a level object that loops over its whole sheet
constexpr uint32_t TEXTURE_NAME_SIZE = 64;

// The rectangle a drawable hands to the camera. The third word is carried and never written.
struct BoundingRect {
  BoundingRect() = default;
  BoundingRect(float l, float t, float r, float b) : left(l), top(t), right(r), bottom(b) {}
  float left = 0.0f;
  float top = 0.0f;
  int32_t spare;
  float right = 0.0f;
  float bottom = 0.0f;
};

// The cell of one frame on a sheet whose frames run down each column, then on to the next
// column. False when the sheet holds no whole row of cells (it has no valid cell), or when the
// cell would reach past the 32-bit pixel range.
bool ComputeFrameRect(uint32_t frame, uint32_t cellWidth, uint32_t cellHeight, int32_t sheetHeight,
                      Rect& out);

// Everything one draw of a frame hands to the sprite object: the transform to set, the cell,
// the point of the cell placed at the position, and the colour (alpha 255 and the tint).
struct FramePlacement {
  Transform2D transform;
  Rect source;
  Vec3 centre;
  Vec3 position;
  ColorARGB colour = kOpaqueWhite;
};

// The drawable base of every object of the world: a frame of an animated sprite sheet, drawn
// mirrored, scaled, rotated and tinted.
class DisplayInfo {
 public:
  DisplayInfo();
  DisplayInfo(const DisplayInfo& other);
  DisplayInfo& operator=(const DisplayInfo& other);
  ~DisplayInfo();

  void Init(uint32_t numFrames, float x, float y, float z, uint32_t cellWidth, uint32_t cellHeight, int32_t kind,
            bool expired);
  // Every field 0 and no frame table: what a loader starts from before filling a drawable.
  void ClearWhole();

  void SetNumFrames(uint32_t n);
  void SetFrameTiming(uint32_t i, int32_t moveTime, int32_t frameTime);
  const FrameTiming* GetFrameTiming(uint32_t i) const;
  void SetAnimationRange(uint32_t first, uint32_t last);
  void SetCurrentFrame(uint32_t i);
  void Animate(uint32_t dt);

  // False when there is no texture or its sheet holds no whole cell.
  bool GetFrameRect(Rect& out) const;
  void GetBoundingRect(BoundingRect& out) const;
  // Draws the current frame through the sprite object: its top left corner on the draw offset,
  // mirrored about the cell's centre when facing left, scaled and turned about that centre.
  // The transform stays set on the sprite object.
  void Draw(SpriteBatch* sprite, float scaleX, float scaleY, float rotationDegrees) const;
  // The placement of the current frame on the given sheet height; false when nothing is drawn.
  bool ComputePlacement(int32_t sheetHeight, float scaleX, float scaleY, float rotationDegrees,
                        FramePlacement& out) const;

  void SetPosition(float x, float y, float z) { m_pos = {x, y, z}; }
  void SetDrawOffset(float x, float y, float z) { m_drawOffset = {x, y, z}; }
  void SetCellSize(uint32_t w, uint32_t h) {
    m_cellWidth = w;
    m_cellHeight = h;
  }
  void SetTint(int32_t r, int32_t g, int32_t b) {
    m_tint[0] = r;
    m_tint[1] = g;
    m_tint[2] = b;
  }
  void SetKind(int32_t kind) { m_kind = kind; }
  void SetExpired(bool expired) { m_expired = expired ? 1 : 0; }
  void SetFacing(uint32_t facing) { m_facing = facing; }
  // Stores the sheet's file name, cut to what the field holds.
  void SetTextureName(const char* name);

  uint32_t GetNumFrames() const { return m_numFrames; }
  uint32_t GetCurrentFrame() const { return m_frame; }
  uint32_t GetCellWidth() const { return m_cellWidth; }
  uint32_t GetCellHeight() const { return m_cellHeight; }
  CTexture* GetTexture() const { return m_texture; }
  bool HasFrameTable() const { return m_frames != nullptr; }

  int32_t m_kind = KIND_NONE;
  uint8_t m_expired = 0;
  CTexture* m_texture = nullptr;
  uint32_t m_facing = 0;  // 1 = facing left
  int32_t m_tint[3] = {255, 255, 255};
  char m_textureName[TEXTURE_NAME_SIZE] = {};
  void* m_owner = nullptr;
  uint32_t m_numFrames = 0;
  uint32_t m_frame = 0;
  Vec3 m_pos;
  Vec3 m_drawOffset;  // screen position of the cell's top left, written by the camera
  float m_rotation = 0.0f;
  uint32_t m_cellWidth = 0;
  uint32_t m_cellHeight = 0;
  uint32_t m_firstFrame = 0;
  uint32_t m_lastFrame = 0;
  uint8_t m_atLastFrame = 0;
  std::unique_ptr<FrameTiming[]> m_frames;
  uint32_t m_msInFrame = 0;
  uint32_t m_lastUpdate = 0;

 protected:
  // The fields both copy forms share; the owner and the rotation are the callers' business.
  void CopyDrawable(const DisplayInfo& other);
};
