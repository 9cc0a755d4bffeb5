#pragma once
// Collision data files (.cdf): for each of n animation frames, m typed rectangle slots.
// Layout, little-endian and packed: tag "CDF" + zero byte, int32 n, int32 m,
// CollisionRect[n][m] frame by frame (12 + 20nm bytes).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "world/fileio/fileio_program.h"

// Kinds of collision boxes; a file's free slot becomes Empty in the game.
enum class BoxKind : std::int32_t { Body = 0, Attack = 1, Food = 2, Solid = 3, Out = 4, Empty = 5 };

struct CollisionRect {
  std::int32_t startX = 0;  // pixels from the left of the frame's cell
  std::int32_t startY = 0;  // pixels from the top of the cell
  std::int32_t endX = 0;    // 0 marks a free slot
  std::int32_t endY = 0;
  std::int32_t type = 0;  // BoxKind as stored (files may hold any value)
  bool operator==(const CollisionRect&) const = default;
};

constexpr std::size_t kCollisionRectFileSize = 20;

// A table of frames x slots collision rectangles. It knows its shape, so nothing reads past it.
class CollisionTable {
 public:
  CollisionTable() = default;
  // A zeroed table; negative counts throw.
  CollisionTable(std::int32_t numFrames, std::int32_t numRects);

  std::int32_t NumFrames() const { return m_numFrames; }
  std::int32_t NumRects() const { return m_numRects; }
  bool IsEmpty() const { return m_rects.empty(); }
  // Row of one frame: NumRects() records (frame below NumFrames()).
  CollisionRect* operator[](std::int32_t frame) { return m_rects.data() + Offset(frame); }
  const CollisionRect* operator[](std::int32_t frame) const { return m_rects.data() + Offset(frame); }
  std::span<CollisionRect> Row(std::int32_t frame) { return {(*this)[frame], Width()}; }
  std::span<const CollisionRect> Row(std::int32_t frame) const { return {(*this)[frame], Width()}; }
  bool operator==(const CollisionTable&) const = default;

 private:
  std::size_t Width() const { return static_cast<std::size_t>(m_numRects); }
  std::size_t Offset(std::int32_t frame) const { return static_cast<std::size_t>(frame) * Width(); }

  std::int32_t m_numFrames = 0;
  std::int32_t m_numRects = 0;
  std::vector<CollisionRect> m_rects;
};

class CFileioCDF {
 public:
  explicit CFileioCDF(FileioProgram program = FileioProgram::Game) : m_program(program) {}

  // Reads a whole file. A bad file (bad tag, counts beyond the file's end, a file cut short) is
  // refused and changes nothing.
  void Load(std::string_view fileName);
  // The same from the bytes of a file in memory; fileName only names it in messages.
  void LoadFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName);

  // Writes n frames of m rectangles from the table and keeps a copy of what was written.
  // Counts that are negative or larger than the table's shape are refused before the file is
  // opened; a smaller m writes the first m slots of each frame.
  void Save(std::string_view fileName, std::int32_t numFrames, std::int32_t numRects,
            const CollisionTable& table);
  // The file the object holds now, as bytes.
  std::vector<std::uint8_t> SaveToBytes() const;

  // A new zeroed table of n frames with m slots each; the caller owns it.
  static CollisionTable AllocateTable(std::int32_t numFrames, std::int32_t numRects);
  // Copies n x m records; both tables must hold at least n frames of m slots (else it throws).
  static void CopyTable(const CollisionTable& source, CollisionTable& destination,
                        std::int32_t numFrames, std::int32_t numRects);
  static void FreeTable(CollisionTable& table) { table = CollisionTable(); }

  const char* GetTag() const { return m_tag.data(); }
  std::int32_t GetNumFrames() const { return m_numFrames; }
  std::int32_t GetNumRects() const { return m_numRects; }
  const CollisionTable& GetRects() const { return m_rects; }

 private:
  FileioProgram m_program;
  std::array<char, 5> m_tag{};
  std::int32_t m_numFrames = 0;
  std::int32_t m_numRects = 0;
  CollisionTable m_rects;
};
