/*
 * Loads and saves collision data. The layout is the tag "CDF" with its zero (four bytes), the
 * frame count n and rects per frame m as 32-bit integers, then n times m records of five 32-bit
 * integers, frame by frame. Loading parses into a local table and commits only once every read has
 * succeeded. Saving commits only once the file is written, so a failure leaves the object as it
 * was. Messages for the editor leave out the file name.
 */
#include "world/fileio/fileio_cdf.h"

#include <cstring>
#include <string>

#include "shell/error_message.h"
#include "world/fileio/binary_io.h"

using fileio::BinaryReader;
using fileio::BinaryWriter;

namespace {

constexpr const char* kSaveError = "(CFileioCDF::Save) File Not Found";
constexpr const char* kSaveBadTable = "(CFileioCDF::Save) Collision Table Too Small";
constexpr const char* kWriteError = "(CFileioCDF::Save) Error Saving File";
constexpr const char* kBadSize = "(CFileioCDF::AllocateTable) Invalid Table Size";
constexpr const char* kCopyBadTable = "(CFileioCDF::CopyTable) Collision Table Too Small";

// Whether a table covers a numFrames by numRects block from its top left. A 10 by 4 table holds 3
// by 2 but not 11 by 1; with zero frames the rect count is not checked.
bool Holds(const CollisionTable& table, std::int32_t numFrames, std::int32_t numRects) {
  return numFrames >= 0 && numRects >= 0 && numFrames <= table.NumFrames() &&
         (numFrames == 0 || numRects <= table.NumRects());
}

}  // namespace

CollisionTable::CollisionTable(std::int32_t numFrames, std::int32_t numRects)
    : m_numFrames(numFrames), m_numRects(numRects) {
  // Negative counts are refused before the product is taken, because casting them to size_t would
  // ask for a huge vector.
  if (numFrames < 0 || numRects < 0) throw MakeErrorMessage(kBadSize);
  m_rects.resize(static_cast<std::size_t>(numFrames) * static_cast<std::size_t>(numRects));
}

void CFileioCDF::Load(std::string_view fileName) {
  std::vector<std::uint8_t> bytes;
  if (const platform::ReadResult problem = fileio::ReadFileBytes(fileName, bytes, m_program);
      problem != platform::ReadResult::Ok) {
    if (m_program == FileioProgram::Editor) throw fileio::NotReadMessage("(CFileioCDF::Load) File Not Found", problem);
    throw fileio::NotReadMessage("(CFileioCDF::Load) File Not Found: " + std::string(fileName), problem);
  }
  LoadFromBytes(bytes, fileName);
}

void CFileioCDF::LoadFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  const auto invalid = [&] {
    if (m_program == FileioProgram::Editor) return MakeErrorMessage("(CFileioCDF::Load) Invalid CDF");
    return MakeErrorMessage("(CFileioCDF::Load) Invalid CDF: " + std::string(fileName));
  };
  BinaryReader in(bytes.data(), bytes.size());
  std::array<char, 5> tag{};
  in.ReadBytes(tag.data(), 4);
  const std::int32_t n = in.ReadI32();
  const std::int32_t m = in.ReadI32();
  // The compare covers all four bytes, the tag's terminating zero included.
  if (in.Failed() || std::memcmp(tag.data(), "CDF", 4) != 0) throw invalid();
  // Every count is checked against the rest of the file before anything is allocated.
  // n x m fits in 64 bits; times the record size it may not, so divide instead.
  if (n < 0 || m < 0 ||
      static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(m) > in.Remaining() / kCollisionRectFileSize)
    throw invalid();

  CollisionTable table(n, m);
  // When m is 0 the frame loop is skipped, since there are no rects to read.
  for (std::int32_t frame = 0; frame < n && m > 0; ++frame) {
    for (CollisionRect& rect : table.Row(frame)) {
      rect.startX = in.ReadI32();
      rect.startY = in.ReadI32();
      rect.endX = in.ReadI32();
      rect.endY = in.ReadI32();
      rect.type = in.ReadI32();
    }
  }
  // A short read leaves zeros behind; this one check after the loop catches it.
  if (in.Failed()) throw invalid();

  m_tag = tag;
  m_numFrames = n;
  m_numRects = m;
  m_rects = std::move(table);
}

void CFileioCDF::Save(std::string_view fileName, std::int32_t numFrames, std::int32_t numRects,
                      const CollisionTable& table) {
  // The given table may be larger than what is saved. Only the numFrames by numRects block is
  // copied, into a table of exactly that size, and that table is written.
  if (!Holds(table, numFrames, numRects)) throw MakeErrorMessage(kSaveBadTable);
  CollisionTable written = AllocateTable(numFrames, numRects);
  CopyTable(table, written, numFrames, numRects);

  // A separate object builds the bytes, so this one keeps its old contents until the write
  // succeeds.
  CFileioCDF saved(m_program);
  std::memcpy(saved.m_tag.data(), "CDF", 4);
  saved.m_numFrames = numFrames;
  saved.m_numRects = numRects;
  saved.m_rects = std::move(written);
  const std::vector<std::uint8_t> bytes = saved.SaveToBytes();

  std::string reason;
  switch (fileio::WriteFileBytes(fileName, bytes, &reason)) {
    case fileio::WriteResult::OpenFailed: throw MakeErrorMessage(kSaveError, reason);
    case fileio::WriteResult::WriteFailed: throw MakeErrorMessage(kWriteError, reason);
    case fileio::WriteResult::Ok: break;
  }
  m_tag = saved.m_tag;
  m_numFrames = numFrames;
  m_numRects = numRects;
  m_rects = std::move(saved.m_rects);
}

std::vector<std::uint8_t> CFileioCDF::SaveToBytes() const {
  BinaryWriter out;
  out.WriteBytes("CDF", 4);
  out.WriteI32(m_numFrames);
  out.WriteI32(m_numRects);
  for (std::int32_t frame = 0; frame < m_numFrames && m_numRects > 0; ++frame) {
    for (const CollisionRect& rect : m_rects.Row(frame)) {
      out.WriteI32(rect.startX);
      out.WriteI32(rect.startY);
      out.WriteI32(rect.endX);
      out.WriteI32(rect.endY);
      out.WriteI32(rect.type);
    }
  }
  return out.Take();
}

CollisionTable CFileioCDF::AllocateTable(std::int32_t numFrames, std::int32_t numRects) {
  return CollisionTable(numFrames, numRects);
}

void CFileioCDF::CopyTable(const CollisionTable& source, CollisionTable& destination,
                           std::int32_t numFrames, std::int32_t numRects) {
  // Both tables must cover the block, so neither index goes out of range.
  if (!Holds(source, numFrames, numRects) || !Holds(destination, numFrames, numRects))
    throw MakeErrorMessage(kCopyBadTable);
  for (std::int32_t frame = 0; frame < numFrames && numRects > 0; ++frame)
    for (std::int32_t slot = 0; slot < numRects; ++slot) destination[frame][slot] = source[frame][slot];
}
