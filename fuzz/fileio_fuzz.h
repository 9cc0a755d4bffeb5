#pragma once
// Shared checks of the data-file fuzz targets: a file that loads must save back to its own bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "shell/error_message.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"

namespace fileio_fuzz {

// Bytes the loader ignores may follow a file; what it read must come back unchanged.
inline void RequirePrefix(const std::vector<std::uint8_t>& saved, const std::uint8_t* data, std::size_t size) {
  if (saved.size() > size || std::memcmp(saved.data(), data, saved.size()) != 0) std::abort();
}

inline int ObjectFile(const std::uint8_t* data, std::size_t size) {
  CFileioODF odf;
  try {
    odf.LoadFromBytes(std::span(data, size));
  } catch (const ErrorMessage&) {
    return 0;
  }
  RequirePrefix(odf.SaveToBytes(), data, size);
  return 0;
}

inline int CollisionFile(const std::uint8_t* data, std::size_t size) {
  CFileioCDF cdf;
  try {
    cdf.LoadFromBytes(std::span(data, size), "fuzz.cdf");
  } catch (const ErrorMessage&) {
    return 0;
  }
  RequirePrefix(cdf.SaveToBytes(), data, size);
  return 0;
}

inline int LevelFile(const std::uint8_t* data, std::size_t size) {
  CFileioLDF ldf;
  try {
    ldf.LoadFromBytes(std::span(data, size), "fuzz.ldf");
  } catch (const ErrorMessage&) {
    return 0;
  }
  std::vector<std::uint8_t> saved = ldf.SaveToBytes();
  // A file without a graph section saves with a node count of 0.
  if (saved.size() == size + 4) {
    if (saved[size] | saved[size + 1] | saved[size + 2] | saved[size + 3]) std::abort();
    saved.resize(size);
  }
  RequirePrefix(saved, data, size);
  return 0;
}

}  // namespace fileio_fuzz
