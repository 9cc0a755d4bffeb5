#include "platform/file_write.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_read.h"

namespace platform {

WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // Opening without waiting: a pipe with no reader fails at once, one with a reader opens and is
  // then refused below with every other file that is not a regular one. Emptying touches only
  // regular files, so nothing else is changed by the attempt.
  const int fd = ::open(PortablePath(path).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_CLOEXEC | O_NOCTTY,
                        0666);
  if (fd < 0) return errno == ENXIO ? WriteResult::NotRegular : WriteResult::CannotOpen;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return WriteResult::NotRegular;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  return done == bytes.size() && closed ? WriteResult::Ok : WriteResult::WriteFailed;
}

}  // namespace platform
