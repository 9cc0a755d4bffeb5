/*
 * Turns data-file fields into little-endian bytes and back, and moves whole files to and from disk
 * through the platform layer. A reader that runs short fills with zeros and stays failed, so a
 * loader can read a whole record and check once. The writer only appends to its byte vector.
 */
#include "world/fileio/binary_io.h"

#include <bit>
#include <cstring>

#include "platform/file_read.h"
#include "platform/file_write.h"

namespace fileio {

std::uint8_t BinaryReader::ReadU8() {
  std::uint8_t value = 0;
  ReadBytes(&value, 1);
  return value;
}

std::uint32_t BinaryReader::ReadU32() {
  std::uint8_t b[4];
  ReadBytes(b, 4);
  // Byte 0 is the lowest, so the bytes 01 00 00 00 read as 1 whatever the host's byte order.
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

// The 32 bits are reinterpreted, not converted, so a float loads exactly as it was saved.
float BinaryReader::ReadF32() { return std::bit_cast<float>(ReadU32()); }

void BinaryReader::ReadBytes(void* out, std::size_t count) {
  // A short read zeroes the whole output and jumps to the end. Every later read then also fails
  // instead of reading from the middle of a record.
  if (count > Remaining()) {
    std::memset(out, 0, count);
    m_pos = m_size;
    m_failed = true;
    return;
  }
  if (count > 0) std::memcpy(out, m_data + m_pos, count);
  m_pos += count;
}

void BinaryWriter::WriteU32(std::uint32_t value) {
  const std::uint8_t b[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                             static_cast<std::uint8_t>(value >> 16),
                             static_cast<std::uint8_t>(value >> 24)};
  m_bytes.insert(m_bytes.end(), b, b + 4);
}

void BinaryWriter::WriteF32(float value) { WriteU32(std::bit_cast<std::uint32_t>(value)); }

void BinaryWriter::WriteBytes(const void* data, std::size_t count) {
  const auto* p = static_cast<const std::uint8_t*>(data);
  m_bytes.insert(m_bytes.end(), p, p + count);
}

std::string NormalizePath(std::string_view path) { return platform::PortablePath(std::string(path)); }

platform::ReadResult ReadFileBytes(std::string_view path, std::vector<std::uint8_t>& bytes, FileioProgram program) {
  // Paths from the editor count as chosen by the user; paths from the game count as named by a
  // data file.
  return platform::ReadRegularFile(std::string(path), bytes, platform::kMaxReadFileBytes,
                                   program == FileioProgram::Editor ? platform::PathOrigin::User
                                                                    : platform::PathOrigin::DataFile);
}

ErrorMessage NotReadMessage(std::string_view text, platform::ReadResult problem) {
  return MakeErrorMessage(platform::NotReadHeading(text, problem), platform::ReadFailureDetail(problem));
}

WriteResult WriteFileBytes(std::string_view path, const std::vector<std::uint8_t>& bytes, std::string* reason) {
  switch (platform::WriteWholeFile(std::string(path), bytes, reason)) {
    case platform::WriteResult::Ok: return WriteResult::Ok;
    case platform::WriteResult::WriteFailed: return WriteResult::WriteFailed;
    // Both ways a path can fail to open are reported as OpenFailed.
    case platform::WriteResult::CannotOpen:
    case platform::WriteResult::NotRegular: break;
  }
  return WriteResult::OpenFailed;
}

}  // namespace fileio
