/*
 * Helpers shared by the data-file tests. They provide a scratch folder per test, whole-file byte
 * reads and writes, and a little-endian 32-bit patch for corrupting saved bytes. A catcher turns a
 * thrown ErrorMessage into its text, so messages can be compared with EXPECT_EQ.
 */
#pragma once
// Scratch files for the data-file tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

#include "shell/error_message.h"

namespace fileio_test {

using Bytes = std::vector<std::uint8_t>;

// A fresh directory per test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and the test's suite and name keep separate runs and separate tests out of
    // each other's folders.
    m_path = std::filesystem::temp_directory_path() /
             ("quorvale_fileio_" + std::to_string(::getpid()) + "_" + info->test_suite_name() + "_" + info->name());
    // Anything left from an earlier run with the same name is removed before the folder is made.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~ScratchDir() { std::filesystem::remove_all(m_path); }
  std::string File(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void PutU32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
  // Writes the lowest byte first, so 0x12345678 becomes 78 56 34 12 starting at offset. offset + 4
  // must not exceed bytes.size().
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// Runs the call and returns the text of the ErrorMessage it throws ("" when it throws none).
template <typename F>
std::string ThrownText(F&& call) {
  // Only ErrorMessage is caught, so any other exception passes through and fails the test.
  try {
    call();
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "";
}

}  // namespace fileio_test
