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

}  // namespace

std::string PortablePath(const std::string& path) {
  std::string result = path;
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& out, std::size_t maxBytes) {
  out.clear();
  // Opening without waiting keeps a pipe with no writer from holding the program here; what is
  // opened is then read only when it is a regular file, so a device cannot be read for ever.
  const FileHandle file(::open(PortablePath(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.Get() < 0) return false;
  struct stat info {};
  if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0 ||
      static_cast<uint64_t>(info.st_size) > maxBytes)
    return false;
  // The size is where reading starts, not a promise: the file may have changed since.
  std::vector<uint8_t> bytes(static_cast<std::size_t>(info.st_size));
  const int64_t got = ReadUpTo(file.Get(), bytes.data(), bytes.size());
  if (got < 0) return false;
  bytes.resize(static_cast<std::size_t>(got));
  if (bytes.size() == static_cast<std::size_t>(info.st_size)) {
    uint8_t chunk[65536];
    for (;;) {
      const int64_t more = ReadUpTo(file.Get(), chunk, sizeof chunk);
      if (more < 0 || bytes.size() + static_cast<std::size_t>(more) > maxBytes) return false;
      bytes.insert(bytes.end(), chunk, chunk + more);
      if (more < static_cast<int64_t>(sizeof chunk)) break;
    }
  }
  out = std::move(bytes);
  return true;
}

}  // namespace platform
