#include "platform/file_write.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <system_error>

#include "platform/file_read.h"

namespace platform {

namespace {

WriteResult Fail(WriteResult result, std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return result;
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A new file beside the target, named so no other file is taken: -1 with errno when none can be made.
int CreateTemporary(const std::string& folder, const std::string& name, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint32_t salt = 0;
    if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof salt))
      salt = static_cast<uint32_t>(::getpid()) * 2654435761u + static_cast<uint32_t>(attempt);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, ".%08x.new", salt);
    temporary = folder + "." + name + suffix;
    // The new file takes the user's usual permissions (the umask applies).
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  std::string target = PortablePath(path);
  if (target.empty()) return Fail(WriteResult::CannotOpen, reason, "No file name");
  // Writing through a link replaces the file it names, not the link.
  struct stat info {};
  if (::lstat(target.c_str(), &info) == 0 && S_ISLNK(info.st_mode)) {
    std::unique_ptr<char, decltype(&::free)> resolved(::realpath(target.c_str(), nullptr), &::free);
    if (resolved) target = resolved.get();
  }
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return Fail(WriteResult::CannotOpen, reason, "A folder stands at that name");
  if (exists && !S_ISREG(info.st_mode)) {
    return Fail(WriteResult::NotRegular, reason, "Not a regular file: a folder, pipe or device");
  }

  const std::size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  const std::string name = target.substr(slash == std::string::npos ? 0 : slash + 1);
  if (name.empty()) return Fail(WriteResult::CannotOpen, reason, "No file name");
  std::string temporary;
  const int fd = CreateTemporary(folder, name, temporary);
  if (fd < 0) {
    return Fail(WriteResult::CannotOpen, reason,
                "No file can be made in " + (folder.empty() ? std::string("./") : folder) + ": " + ErrorText(errno));
  }
  // The replacement keeps the old file's permissions.
  int error = exists && ::fchmod(fd, info.st_mode & 07777) != 0 ? errno : 0;
  if (!error && !WriteAll(fd, bytes)) error = errno;
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    return Fail(WriteResult::WriteFailed, reason, "Writing failed: " + ErrorText(error));
  }
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int renameError = errno;
    ::unlink(temporary.c_str());
    return Fail(WriteResult::CannotOpen, reason, "The old file cannot be replaced: " + ErrorText(renameError));
  }
  // The new name reaches the disk with the folder.
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
  return WriteResult::Ok;
}

}  // namespace platform
