#include "platform/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

namespace {

class FileHandle {
 public:
  explicit FileHandle(int fd) : m_fd(fd) {}
  ~FileHandle() {
    if (m_fd >= 0) ::close(m_fd);
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  int Get() const { return m_fd; }

 private:
  int m_fd;
};

// Reads up to `count` bytes, fewer only at the end of the file; -1 on a read error.
int64_t ReadUpTo(int fd, uint8_t* into, std::size_t count) {
  std::size_t got = 0;
  while (got < count) {
    const ssize_t n = ::read(fd, into + got, count - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<int64_t>(got);
}

enum class PastLimit { Refuse, Cut };

ReadResult ReadRegular(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes, PastLimit past,
                       PathOrigin origin) {
  out.clear();
  // Opening without waiting keeps a pipe with no writer from holding the program here; what is
  // opened is then read only when it is a regular file, so a device cannot be read for ever.
  const std::string name = origin == PathOrigin::DataFile ? PortablePath(path) : path;
  const FileHandle file(::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return ReadResult::Missing;
    return errno == ENXIO || errno == ENODEV ? ReadResult::NotRegular : ReadResult::Unreadable;
  }
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || info.st_size < 0) return ReadResult::Unreadable;
  if (!S_ISREG(info.st_mode)) return ReadResult::NotRegular;
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  if (size > maxBytes && past == PastLimit::Refuse) return ReadResult::TooLarge;
  // The size is where reading starts, not a promise: the file may have changed since.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(size < maxBytes ? size : maxBytes));
  const int64_t got = ReadUpTo(file.Get(), bytes.data(), bytes.size());
  if (got < 0) return ReadResult::Unreadable;
  bytes.resize(static_cast<std::size_t>(got));
  if (bytes.size() == size) {
    // A file that grew since is read on to its end, or to the limit: one byte past the limit
    // tells a file that is too large.
    uint8_t chunk[65536];
    for (;;) {
      const std::size_t room = maxBytes - bytes.size();
      if (room == 0 && past == PastLimit::Cut) break;
      const std::size_t want = room < sizeof chunk ? room + 1 : sizeof chunk;
      const int64_t more = ReadUpTo(file.Get(), chunk, want);
      if (more < 0) return ReadResult::Unreadable;
      const std::size_t n = static_cast<std::size_t>(more);
      if (n > room) {
        if (past == PastLimit::Refuse) return ReadResult::TooLarge;
        bytes.insert(bytes.end(), chunk, chunk + room);
        break;
      }
      bytes.insert(bytes.end(), chunk, chunk + n);
      if (n < want) break;
    }
  }
  out = std::move(bytes);
  return ReadResult::Ok;
}

}  // namespace

std::string PortablePath(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

ReadResult ReadRegularFile(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes,
                           PathOrigin origin) {
  return ReadRegular(path, out, maxBytes, PastLimit::Refuse, origin);
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes, PathOrigin origin) {
  return ReadRegularFile(path, out, maxBytes, origin) == ReadResult::Ok;
}

ReadResult ReadFileStart(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes) {
  return ReadRegular(path, out, maxBytes, PastLimit::Cut, PathOrigin::DataFile);
}

std::string NotReadHeading(std::string_view notFoundText, ReadResult problem) {
  std::string heading(notFoundText);
  constexpr std::string_view kMissing = "File Not Found";
  if (problem != ReadResult::Unreadable) return heading;
  if (const std::size_t at = heading.find(kMissing); at != std::string::npos)
    heading.replace(at, kMissing.size(), "File Not Readable");
  return heading;
}

std::string ReadFailureDetail(ReadResult problem, std::size_t maxBytes) {
  switch (problem) {
    case ReadResult::Ok:
    case ReadResult::Missing: return "";
    case ReadResult::NotRegular: return "Not a regular file: a folder, pipe or device";
    case ReadResult::TooLarge: return "Too large: over " + std::to_string(maxBytes) + " bytes";
    case ReadResult::Unreadable: return "The file cannot be opened or read";
  }
  return "";
}

}  // namespace platform
