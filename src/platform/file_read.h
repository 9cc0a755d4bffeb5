#pragma once
// Reading whole files that come from outside the program: data files, pictures, sounds, music
// and the key bindings all come through here, so one rule holds for every one of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The largest file read whole: room for the largest picture the game decodes (16M pixels of
// 4 bytes) with its header, and far beyond any sound or data file.
constexpr std::size_t kMaxReadFileBytes = std::size_t{80} << 20;

// Reads a whole regular file of at most maxBytes into `out`. False, with `out` empty, when the
// path names no such file (missing, a folder, a pipe or device, larger than maxBytes) or it
// cannot be read. Never waits: a pipe or device named by a path is refused, not read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes = kMaxReadFileBytes);

// The path with every '\' turned into '/'.
std::string PortablePath(const std::string& path);

}  // namespace platform
