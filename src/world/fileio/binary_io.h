#pragma once
// Little-endian, packed reading and writing of the game's data files, field by field.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_read.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_program.h"

namespace fileio {

// A text field stored as N bytes in a file. In memory it carries one more byte that is always
// zero, so the text is terminated even when a file fills all N bytes; the N bytes themselves are
// kept as read (also behind the first zero), so a file saves back byte for byte.
template <std::size_t N>
struct FixedText {
  static constexpr std::size_t kFileSize = N;
  std::array<char, N + 1> bytes{};

  const char* c_str() const { return bytes.data(); }
  std::string_view view() const { return std::string_view(bytes.data()); }
  bool empty() const { return bytes[0] == '\0'; }
  // Stores at most N - 1 characters and zero-fills the rest, so what we write always ends in zero.
  // Returns false when the text had to be cut.
  bool Set(std::string_view text) {
    bytes.fill('\0');
    const std::size_t n = text.size() < N ? text.size() : N - 1;
    text.copy(bytes.data(), n);
    return n == text.size();
  }
  bool operator==(const FixedText&) const = default;
};

// Reads from a byte range. Reading past the end reads zeros and marks the reader failed; loaders
// check the counts of a file against Remaining() before they allocate, then check Failed().
class BinaryReader {
 public:
  BinaryReader(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}

  std::size_t Remaining() const { return m_size - m_pos; }
  std::size_t Position() const { return m_pos; }
  bool Failed() const { return m_failed; }

  std::uint8_t ReadU8();
  std::uint32_t ReadU32();
  std::int32_t ReadI32() { return static_cast<std::int32_t>(ReadU32()); }
  float ReadF32();
  void ReadBytes(void* out, std::size_t count);
  template <std::size_t N>
  void ReadText(FixedText<N>& text) {
    ReadBytes(text.bytes.data(), N);
    text.bytes[N] = '\0';
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  bool m_failed = false;
};

class BinaryWriter {
 public:
  void WriteU8(std::uint8_t value) { m_bytes.push_back(value); }
  void WriteU32(std::uint32_t value);
  void WriteI32(std::int32_t value) { WriteU32(static_cast<std::uint32_t>(value)); }
  void WriteF32(float value);
  void WriteBytes(const void* data, std::size_t count);
  template <std::size_t N>
  void WriteText(const FixedText<N>& text) {
    WriteBytes(text.bytes.data(), N);
  }

  const std::vector<std::uint8_t>& Bytes() const { return m_bytes; }
  std::vector<std::uint8_t> Take() { return std::move(m_bytes); }

 private:
  std::vector<std::uint8_t> m_bytes;
};

// Paths may use '\' as separator; it becomes '/'.
std::string NormalizePath(std::string_view path);
// Reads a whole regular file (see platform::ReadRegularFile); Ok, or what kept it from being read.
platform::ReadResult ReadFileBytes(std::string_view path, std::vector<std::uint8_t>& bytes,
                                   FileioProgram program = FileioProgram::Game);
// A loader's message for a file it could not read: the text, and below it what is wrong when
// something other than a missing file stands at the path (a folder, a pipe, a file too large);
// a file that cannot be read is headed "File Not Readable" (see platform::NotReadHeading).
ErrorMessage NotReadMessage(std::string_view text, platform::ReadResult problem);
enum class WriteResult { Ok, OpenFailed, WriteFailed };
// Puts the bytes at the path whole or not at all (see platform::WriteWholeFile): a failed save
// leaves the old file as it was. A path naming anything but a regular file (a pipe, a device)
// cannot be opened. A disk without room for one more file, or failing to make it, fails the write
// (it is not that the file cannot be had). The path is taken as it stands ('\' included): no data
// file names a file to write. On failure `reason` says why, as a line for the message.
WriteResult WriteFileBytes(std::string_view path, const std::vector<std::uint8_t>& bytes, std::string* reason = nullptr);

}  // namespace fileio
