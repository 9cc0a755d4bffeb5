#pragma once
// Reading whole files that come from outside the program: data files, pictures, sounds, music,
// texts and the key bindings all come through here, so one rule holds for every one of them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The largest file read whole: room for the largest picture the game decodes (16M pixels of
// 4 bytes) with its header, and far beyond any sound or data file.
constexpr std::size_t kMaxReadFileBytes = std::size_t{80} << 20;

// How a read went: Ok, or what kept the file from being read.
enum class ReadResult {
  Ok,
  Missing,     // nothing at the path
  NotRegular,  // a folder, pipe, device or socket
  TooLarge,    // more bytes than the reader takes
  Unreadable,  // there, but it cannot be opened or read (permissions, an I/O error)
};

// Where a path comes from. The names data files carry use '\' as their separator, which reads as
// '/'; a name the user typed or chose, or a folder of the user's, is taken as it stands.
enum class PathOrigin { DataFile, User };

// Reads a whole regular file of at most maxBytes into `out`. False, with `out` empty, when the
// path names no such file (missing, a folder, a pipe or device, larger than maxBytes) or it
// cannot be read. Never waits: a pipe or device named by a path is refused, not read.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes = kMaxReadFileBytes,
                   PathOrigin origin = PathOrigin::DataFile);

// The same, telling why a file was not read.
ReadResult ReadRegularFile(const std::string& path, std::vector<uint8_t>& out,
                           std::size_t maxBytes = kMaxReadFileBytes, PathOrigin origin = PathOrigin::DataFile);

// The first maxBytes of a regular file: a longer file is cut there rather than refused. For
// texts that are read only up to a length of their own.
ReadResult ReadFileStart(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes);

// A reader's heading for a file it could not read: the text as it stands, or, for a file that is
// there but cannot be read (no permission for it or for a folder on its path), with its "File Not
// Found" made "File Not Readable": such a file is not missing, and the user looks at permissions.
std::string NotReadHeading(std::string_view notFoundText, ReadResult problem);
// What is wrong, as a line for a message under a loader's "not found" text ("Not a regular
// file: a folder, pipe or device"); empty for Ok and Missing, which that text already says.
// maxBytes is the limit the read was given.
std::string ReadFailureDetail(ReadResult problem, std::size_t maxBytes = kMaxReadFileBytes);

// The path with every '\' turned into '/'.
std::string PortablePath(const std::string& path);

}  // namespace platform
