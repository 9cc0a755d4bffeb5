#include "world/fileio/binary_io.h"

#include <bit>
#include <cstdio>
#include <cstring>

#include "platform/file_read.h"

namespace fileio {

std::uint8_t BinaryReader::ReadU8() {
  std::uint8_t value = 0;
  ReadBytes(&value, 1);
  return value;
}

std::uint32_t BinaryReader::ReadU32() {
  std::uint8_t b[4];
  ReadBytes(b, 4);
  return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
         static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

float BinaryReader::ReadF32() { return std::bit_cast<float>(ReadU32()); }

void BinaryReader::ReadBytes(void* out, std::size_t count) {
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

bool ReadFileBytes(std::string_view path, std::vector<std::uint8_t>& bytes) {
  return platform::ReadWholeFile(std::string(path), bytes);
}

bool CreateEmptyFile(std::string_view path) {
  std::FILE* file = std::fopen(NormalizePath(path).c_str(), "wb");
  if (!file) return false;
  return std::fclose(file) == 0;
}

WriteResult WriteFileBytes(std::string_view path, const std::vector<std::uint8_t>& bytes) {
  std::FILE* file = std::fopen(NormalizePath(path).c_str(), "wb");
  if (!file) return WriteResult::OpenFailed;
  const bool written = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  const bool closed = std::fclose(file) == 0;
  return written && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

}  // namespace fileio
