#pragma once
// Writing whole files at paths that come from outside the program (the user's save names, the
// server history, the key bindings): a path naming a pipe or device is refused, never waited on.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

enum class WriteResult {
  Ok,
  CannotOpen,   // the file cannot be created or opened for writing
  NotRegular,   // a folder, pipe, device or socket: nothing is written
  WriteFailed,  // opened, but the bytes did not all reach it
};

// Creates or empties the regular file at the path and writes the bytes ('\' reads as '/').
WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace platform
