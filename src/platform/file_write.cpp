#include "platform/file_write.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <system_error>

namespace platform {

namespace {

WriteResult Fail(WriteResult result, std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return result;
}

std::string ErrorText(int error) { return std::error_code(error, std::generic_category()).message(); }

// A new file in the folder, under a hidden name of fixed length so that a target of any legal
// name has one, and named so no other file is taken: -1 with errno when none can be made.
int CreateTemporary(const std::string& folder, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    uint32_t salt = 0;
    if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof salt))
      salt = static_cast<uint32_t>(::getpid()) * 2654435761u + static_cast<uint32_t>(attempt);
    char name[24];
    std::snprintf(name, sizeof name, ".save-%08x.new", salt);
    temporary = folder + name;
    // The new file takes the user's usual permissions (the umask applies).
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// The folder part of a path, up to and with its last '/'; empty for a bare name.
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The system's rule for links in a folder everybody may write and only owners may delete from
// (/tmp): one there is followed only when it is the user's own or the folder owner's.
bool MayFollow(const std::string& link, const struct stat& linkInfo) {
  const std::string folder = FolderOf(link);
  struct stat info {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &info) != 0) return true;
  const bool shared = (info.st_mode & S_ISVTX) && (info.st_mode & S_IWOTH);
  return !shared || linkInfo.st_uid == ::geteuid() || linkInfo.st_uid == info.st_uid;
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

bool FollowLinks(std::string& path) {
  for (int followed = 0;; ++followed) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    if (followed == 40) {  // the system's own limit for one path
      errno = ELOOP;
      return false;
    }
    if (!MayFollow(path, info)) {
      errno = EACCES;
      return false;
    }
    char text[PATH_MAX];
    const ssize_t n = ::readlink(path.c_str(), text, sizeof text);
    if (n < 0) return false;
    if (n == static_cast<ssize_t>(sizeof text)) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(text, static_cast<std::size_t>(n));
    path = !next.empty() && next.front() == '/' ? next : FolderOf(path) + next;
  }
}

WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  if (path.empty()) return Fail(WriteResult::CannotOpen, reason, "No file name");
  // Writing through a link replaces the file it names, not the link, and makes that file when
  // it does not exist yet.
  std::string target = path;
  if (!FollowLinks(target)) return Fail(WriteResult::CannotOpen, reason, path + ": " + ErrorText(errno));
  struct stat info {};
  const bool exists = ::stat(target.c_str(), &info) == 0;
  if (exists && S_ISDIR(info.st_mode)) return Fail(WriteResult::CannotOpen, reason, "A folder stands at that name");
  if (exists && !S_ISREG(info.st_mode)) {
    return Fail(WriteResult::NotRegular, reason, "Not a regular file: a folder, pipe or device");
  }
  // A file its owner made read-only is refused, as opening it for writing would refuse it (root
  // may write it all the same).
  if (exists && ::faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return Fail(WriteResult::CannotOpen, reason, path + ": " + ErrorText(errno));
  }

  const std::string folder = FolderOf(target);
  if (folder.size() == target.size()) return Fail(WriteResult::CannotOpen, reason, "No file name");
  std::string temporary;
  const int fd = CreateTemporary(folder, temporary);
  if (fd < 0) {
    return Fail(WriteResult::CannotOpen, reason,
                "No file can be made in " + (folder.empty() ? std::string("./") : folder) + ": " + ErrorText(errno));
  }
  int error = 0;
  if (exists) {
    // The replacement keeps the old file's owner and group as far as this user may give them
    // (root always), then its permissions, which a change of owner may have cut.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) != 0) {
      // Neither is this user's to give: the file becomes the user's own, as a new one would.
    }
    if (::fchmod(fd, info.st_mode & 07777) != 0) error = errno;
  }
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
    return Fail(WriteResult::CannotOpen, reason, path + ": " + ErrorText(renameError));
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
