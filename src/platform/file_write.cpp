#include "platform/file_write.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <utility>

namespace platform {

namespace {

WriteResult Fail(WriteResult result, std::string* reason, const std::string& text) {
  if (reason) *reason = text;
  return result;
}

// A new file in the folder, under a hidden name of fixed length so that a target of any legal
// name has one, and named so no other file is taken: -1 with errno when none can be made.
int CreateTemporary(const std::string& folder, std::string& temporary) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + TemporaryName(".save-", ".new");
    // The new file takes the user's usual permissions (the umask applies).
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd >= 0) MarkInUse(fd);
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

constexpr char kAccessList[] = "system.posix_acl_access";

// The value of one extended attribute of the file at the path: false, with errno, when it cannot
// be read.
bool ReadAttribute(const std::string& path, const char* name, std::vector<char>& value) {
  for (;;) {
    const ssize_t size = ::getxattr(path.c_str(), name, nullptr, 0);
    if (size < 0) return false;
    value.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::getxattr(path.c_str(), name, value.data(), value.size());
    if (got >= 0) {
      value.resize(static_cast<std::size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;  // else it grew meanwhile: again
  }
}

// An access list with nothing for the file's owning group: given to a file whose group is not
// the old one's, so that its new group gains nothing. The list is a 4-byte version, then entries
// of a 2-byte tag, 2-byte permissions and 4-byte id, little-endian.
void ClearOwningGroup(std::vector<char>& list) {
  constexpr uint16_t kOwningGroup = 0x04;
  for (std::size_t at = 4; at + 8 <= list.size(); at += 8) {
    const uint16_t tag = static_cast<uint16_t>(static_cast<uint8_t>(list[at]) | static_cast<uint8_t>(list[at + 1]) << 8);
    if (tag == kOwningGroup) list[at + 2] = list[at + 3] = 0;
  }
}

// Gives the new file the old one's extended attributes: its access list (who else may read or
// write it) and the user's own attributes. One of those that cannot be kept fails the save (the
// error, with its name in `failed`), so that the file never stands without its list and with the
// list's mask in the group bits of its mode. Others (a security label) go where they may; file
// capabilities never, as a write drops them.
int CopyAttributes(const std::string& from, int to, bool groupKept, std::string& failed) {
  std::vector<char> names;
  for (;;) {
    const ssize_t size = ::listxattr(from.c_str(), nullptr, 0);
    if (size < 0 && (errno == ENOTSUP || errno == ENOSYS)) return 0;  // a disk without them
    if (size < 0) return errno;
    names.resize(static_cast<std::size_t>(size));
    const ssize_t got = ::listxattr(from.c_str(), names.data(), names.size());
    if (got >= 0) {
      names.resize(static_cast<std::size_t>(got));
      break;
    }
    if (errno != ERANGE) return errno;
  }
  for (std::size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const std::string name = names.data() + at;
    if (name.empty() || name == "security.capability") continue;
    const bool needed = name.rfind("user.", 0) == 0 || name.rfind("system.", 0) == 0;
    std::vector<char> value;
    int error = 0;
    if (!ReadAttribute(from, name.c_str(), value)) error = errno;
    if (name == kAccessList && !groupKept) ClearOwningGroup(value);
    if (!error && ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0) error = errno;
    if (error && needed) {
      failed = name;
      return error;
    }
  }
  return 0;
}

// Gives the new file the old one's owner and group as far as this user may give them (root
// always), then its permissions, then its extended attributes; the permissions it is to keep go
// to `mode`. A group not kept gets nothing (the old group's rights are not its), and as with the
// system's own change of owner, a file whose owner or group is not kept loses its setuid or setgid
// bit. The access list the folder handed the new file down goes first: the old file had its own
// or none, and the room the folder's takes may be what the old file's attributes need.
int KeepAccess(const std::string& old, const struct stat& info, int fd, mode_t& mode, std::string& failed) {
  if (::fremovexattr(fd, kAccessList) != 0 && errno != ENODATA && errno != ENOTSUP) {
    failed = kAccessList;
    return errno;
  }
  const bool groupKept =
      ::fchown(fd, info.st_uid, info.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), info.st_gid) == 0;
  struct stat made {};
  if (::fstat(fd, &made) != 0) return errno;
  mode = info.st_mode & 07777;
  if (made.st_uid != info.st_uid) mode &= ~static_cast<mode_t>(S_ISUID);
  if (!groupKept) mode &= ~static_cast<mode_t>(S_ISGID | S_IRWXG);
  if (::fchmod(fd, mode) != 0) return errno;
  return CopyAttributes(old, fd, groupKept, failed);
}

// A write by anyone but root takes the setuid and setgid bits off the file: those it is to keep
// go back on.
int KeepSpecialBits(int fd, mode_t mode) {
  constexpr mode_t kSpecial = S_ISUID | S_ISGID;
  struct stat now {};
  if ((mode & kSpecial) == 0) return 0;
  if (::fstat(fd, &now) != 0) return errno;
  if ((now.st_mode & kSpecial) == (mode & kSpecial)) return 0;
  return ::fchmod(fd, (now.st_mode & 07777 & ~kSpecial) | (mode & kSpecial)) == 0 ? 0 : errno;
}

// The check a name of a writer's carries: of the rest of the name, mixed so that a name a person
// gives carries it only by a chance of one in four thousand million.
uint32_t NameCheck(const std::string& rest) {
  uint32_t hash = 0x9e3779b9u;  // FNV-1a from a basis of this program's own
  for (const char c : rest) hash = (hash ^ static_cast<uint8_t>(c)) * 16777619u;
  hash = (hash ^ (hash >> 16)) * 0x7feb352du;
  hash = (hash ^ (hash >> 15)) * 0x846ca68bu;
  return hash ^ (hash >> 16);
}

std::string Hex8(uint32_t value) {
  char text[9];
  std::snprintf(text, sizeof text, "%08x", value);
  return text;
}

// Removes the folder `name` in `parent` and what it holds, as far as that is this user's own files
// and folders: a link, a pipe or another user's file stays, and so do the folders that hold it.
// True when the folder is gone.
bool RemoveOwn(int parent, const char* name) {
  const int fd = ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return false;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) names.push_back(entry->d_name);
  bool whole = true;
  for (const std::string& inner : names) {
    struct stat info {};
    bool gone = false;
    if (::fstatat(fd, inner.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 && info.st_uid == ::geteuid()) {
      if (S_ISDIR(info.st_mode)) gone = RemoveOwn(fd, inner.c_str());
      if (S_ISREG(info.st_mode)) gone = ::unlinkat(fd, inner.c_str(), 0) == 0;
    }
    whole = whole && gone;
  }
  ::closedir(listing);
  return whole && ::unlinkat(parent, name, AT_REMOVEDIR) == 0;
}

}  // namespace

std::string TemporaryName(const std::string& lead, const std::string& tail) {
  static std::atomic<uint32_t> made{0};
  uint32_t salt = 0;
  if (::getrandom(&salt, sizeof salt, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof salt))
    salt = (static_cast<uint32_t>(::getpid()) * 2654435761u) ^ static_cast<uint32_t>(::time(nullptr)) ^ (made++ * 40503u);
  const std::string random = Hex8(salt);
  return lead + random + Hex8(NameCheck(lead + random + tail)) + tail;
}

bool IsTemporaryName(const std::string& name) {
  // The mark: eight hex digits at random and eight of their check, after the lead's last '-'.
  constexpr std::size_t kMark = 16;
  const std::size_t at = name.rfind('-') + 1;
  if (at == 0 || name.size() < at + kMark || name[0] != '.') return false;
  for (std::size_t i = at; i < at + kMark; ++i)
    if (!std::isdigit(static_cast<unsigned char>(name[i])) && (name[i] < 'a' || name[i] > 'f')) return false;
  const std::string rest = name.substr(0, at + kMark / 2) + name.substr(at + kMark);
  return name.compare(at + kMark / 2, kMark / 2, Hex8(NameCheck(rest))) == 0;
}

std::string ErrorText(int error) {
  char text[256];
  // The GNU form: the text may be a constant of the library's rather than `text`.
  return ::strerror_r(error, text, sizeof text);
}

namespace {

int SwapNames(const char* from, const char* to) { return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_EXCHANGE); }
int RenameToNew(const char* from, const char* to) {
  return ::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
}

}  // namespace

int NameCalls::Swap(const char* from, const char* to) { return SwapNames(from, to); }
int NameCalls::RenameNew(const char* from, const char* to) { return RenameToNew(from, to); }
int NameCalls::Rename(const char* from, const char* to) { return ::rename(from, to); }
int NameCalls::Link(const char* from, const char* to) { return ::link(from, to); }
int NameCalls::Unlink(const char* path) { return ::unlink(path); }

namespace {

std::atomic<NameCalls*> g_calls{nullptr};

// The calls of a set: a test's stand-in where one is in place, else the system's own, called
// directly. The system's path makes no virtual call: the sanitizers' check of an object's type
// may want a free file descriptor, and a set is also committed when none is left.
class SetCalls {
 public:
  int Swap(const char* from, const char* to) const { return m_standIn ? m_standIn->Swap(from, to) : SwapNames(from, to); }
  int RenameNew(const char* from, const char* to) const {
    return m_standIn ? m_standIn->RenameNew(from, to) : RenameToNew(from, to);
  }
  int Rename(const char* from, const char* to) const {
    return m_standIn ? m_standIn->Rename(from, to) : ::rename(from, to);
  }
  int Link(const char* from, const char* to) const { return m_standIn ? m_standIn->Link(from, to) : ::link(from, to); }
  int Unlink(const char* path) const { return m_standIn ? m_standIn->Unlink(path) : ::unlink(path); }

 private:
  NameCalls* m_standIn = g_calls.load();
};

SetCalls Calls() { return SetCalls{}; }

}  // namespace

NameCalls* UseNameCalls(NameCalls* calls) { return g_calls.exchange(calls); }

void ClearAbandoned(const std::string& folder) {
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  DIR* listing = ::fdopendir(fd);
  if (!listing) {
    ::close(fd);
    return;
  }
  const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing))
    if (IsTemporaryName(entry->d_name)) names.push_back(entry->d_name);
  for (const std::string& name : names) {
    struct stat info {};
    if (!Abandoned(prefix + name) || ::fstatat(fd, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (S_ISDIR(info.st_mode)) RemoveOwn(fd, name.c_str());
    else ::unlinkat(fd, name.c_str(), 0);
  }
  ::closedir(listing);
}

bool MarkInUse(int fd) { return ::flock(fd, LOCK_EX | LOCK_NB) == 0; }

bool Abandoned(const std::string& path) {
  constexpr time_t kSettled = 60;  // seconds: far beyond the moment from making to locking
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  if (!S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode)) return false;
  if (info.st_mtime > ::time(nullptr) - kSettled) return false;
  const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
  int fd = ::open(path.c_str(), O_RDONLY | flags);
  if (fd < 0 && S_ISREG(info.st_mode)) fd = ::open(path.c_str(), O_WRONLY | flags);  // a file made write-only
  if (fd < 0) return false;
  struct stat opened {};
  const bool free = ::fstat(fd, &opened) == 0 && opened.st_ino == info.st_ino && opened.st_dev == info.st_dev &&
                    ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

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

namespace {

// After new names went into the folder: clears what saves killed there left, and puts the
// names on the disk.
void SettleFolder(const std::string& folder) {
  ClearAbandoned(folder);
  const int folderFd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folderFd >= 0) {
    ::fsync(folderFd);
    ::close(folderFd);
  }
}

// The checks a save makes before anything is written: the name the bytes are to take
// (the file a link at the path names) and what stands there now.
WriteResult CheckTarget(const std::string& path, std::string& target, struct stat& info, bool& exists,
                        std::string* reason) {
  if (path.empty()) return Fail(WriteResult::CannotOpen, reason, "No file name");
  // Writing through a link replaces the file it names, not the link, and makes that file when
  // it does not exist yet.
  target = path;
  if (!FollowLinks(target)) return Fail(WriteResult::CannotOpen, reason, path + ": " + ErrorText(errno));
  exists = ::stat(target.c_str(), &info) == 0;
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
  return WriteResult::Ok;
}

// A disk without room (or inodes) for what a save makes, or failing at it, failed the write: the
// name itself may be had.
WriteResult ResultOfError(int error) {
  return error == ENOSPC || error == EDQUOT || error == EIO ? WriteResult::WriteFailed : WriteResult::CannotOpen;
}

WriteResult CannotMakeIn(const std::string& folder, std::string* reason) {
  const int error = errno;
  return Fail(ResultOfError(error), reason,
              "No file can be made in " + (folder.empty() ? std::string("./") : folder) + ": " + ErrorText(error));
}

// Writes the bytes into the new file `fd` that is to take the target's name, giving it the old
// file's access when one `exists` (described by `info`), and puts them on the disk.
WriteResult FillNewFile(int fd, const std::string& target, bool exists, const struct stat& info,
                        const std::vector<uint8_t>& bytes, std::string* reason) {
  int error = 0;
  std::string attribute;  // the one that could not be kept
  mode_t mode = 0;
  if (exists) error = KeepAccess(target, info, fd, mode, attribute);
  if (!error && !WriteAll(fd, bytes)) error = errno;
  if (!error && exists) error = KeepSpecialBits(fd, mode);
  if (!error && ::fsync(fd) != 0) error = errno;
  if (!error) return WriteResult::Ok;
  if (!attribute.empty())
    return Fail(WriteResult::WriteFailed, reason, "Its extended attribute " + attribute + " cannot be kept: " + ErrorText(error));
  return Fail(WriteResult::WriteFailed, reason, "Writing failed: " + ErrorText(error));
}

}  // namespace

WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  FileSet save(".save-");
  const WriteResult staged = save.Stage(path, bytes, reason);
  return staged == WriteResult::Ok ? save.Commit(reason) : staged;
}

FileSet::~FileSet() {
  for (const Entry& entry : m_entries)
    if (!entry.aside.empty() && entry.aside != entry.temporary) Calls().Unlink(entry.aside.c_str());
  for (const std::unique_ptr<Folder>& folder : m_folders) {
    for (const std::string& name : folder->names) Calls().Unlink(name.c_str());
    ::rmdir(folder->path.c_str());
    ::close(folder->fd);
  }
}

FileSet::Folder* FileSet::FolderFor(const std::string& target) {
  const std::string parent = FolderOf(target);
  for (const std::unique_ptr<Folder>& folder : m_folders)
    if (folder->parent == parent) return folder.get();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string path = parent + TemporaryName(m_lead);
    if (::mkdir(path.c_str(), 0700) != 0) {
      if (errno == EEXIST) continue;
      return nullptr;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      const int error = errno;
      ::rmdir(path.c_str());
      errno = error;
      return nullptr;
    }
    MarkInUse(fd);
    m_folders.push_back(std::make_unique<Folder>(Folder{parent, path + "/", fd, {}}));
    return m_folders.back().get();
  }
  errno = EEXIST;
  return nullptr;
}

WriteResult FileSet::Stage(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason) {
  std::string target;
  struct stat info {};
  bool exists = false;
  const WriteResult checked = CheckTarget(path, target, info, exists, reason);
  if (checked != WriteResult::Ok) return checked;
  std::string temporary;
  int fd = -1;
  {
    const std::lock_guard lock(m_mutex);
    Folder* folder = FolderFor(target);
    if (!folder) return CannotMakeIn(FolderOf(target), reason);
    fd = CreateTemporary(folder->path, temporary);
    if (fd < 0) return CannotMakeIn(FolderOf(target), reason);
    folder->names.push_back(temporary);
  }
  const WriteResult filled = FillNewFile(fd, target, exists, info, bytes, reason);
  struct stat made {};
  const int unknown = ::fstat(fd, &made) == 0 ? 0 : errno;  // the new file is told by these at its name
  ::close(fd);  // the set's folder holds the lock
  if (filled != WriteResult::Ok) return filled;
  if (unknown) return Fail(WriteResult::WriteFailed, reason, "Writing failed: " + ErrorText(unknown));
  const std::lock_guard lock(m_mutex);
  m_entries.push_back(Entry{path, target, temporary, {}, exists, made.st_dev, made.st_ino});
  return WriteResult::Ok;
}

namespace {

// Errors of a disk that has no such call: another way is tried.
bool NotOnThisDisk(int error) { return error == EINVAL || error == ENOSYS || error == ENOTSUP || error == EOPNOTSUPP; }

// Errors of a disk (or a file) that cannot give a file a second name.
bool NoSecondName(int error) { return NotOnThisDisk(error) || error == EPERM || error == EMLINK; }

bool IsFile(const std::string& path, dev_t device, ino_t inode) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 && info.st_dev == device && info.st_ino == inode;
}

bool SameFile(const std::string& a, const std::string& b) {
  struct stat info {};
  return ::lstat(a.c_str(), &info) == 0 && IsFile(b, info.st_dev, info.st_ino);
}

// Moves the file at `from` to the name `to`, which no file may hold: false, with errno, when that
// cannot be done or a file stands there.
bool MoveToFreeName(const std::string& from, const std::string& to) {
  const SetCalls calls = Calls();
  if (calls.RenameNew(from.c_str(), to.c_str()) == 0) return true;
  if (!NotOnThisDisk(errno)) return false;
  if (calls.Link(from.c_str(), to.c_str()) == 0) {
    if (SameFile(from, to)) calls.Unlink(from.c_str());  // else it stays, a second name the set clears
    return true;
  }
  if (!NoSecondName(errno)) return false;
  struct stat info {};
  if (::lstat(to.c_str(), &info) == 0 || errno != ENOENT) {
    errno = EEXIST;
    return false;
  }
  return calls.Rename(from.c_str(), to.c_str()) == 0;
}

// An old file that cannot go back to its name moves beside it, to a visible name of its own that
// no writer's clearing ever takes ("story.txt.old", "story.txt.old-2", ...; a name near the longest
// gives up its last bytes to the mark): the name, or empty when no move can be made.
std::string KeepBeside(const std::string& aside, const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string name = target.substr(folder.size());
  for (int number = 1; number <= 100; ++number) {
    const std::string mark = ".old" + (number == 1 ? std::string() : "-" + std::to_string(number));
    std::size_t length = std::min(name.size(), std::size_t{NAME_MAX} - mark.size());
    while (length < name.size() && (static_cast<uint8_t>(name[length]) & 0xC0) == 0x80) --length;  // whole characters
    const std::string kept = folder + name.substr(0, length) + mark;
    if (MoveToFreeName(aside, kept)) return kept;
    if (errno != EEXIST) return "";
  }
  return "";
}

}  // namespace

// Gives the entry's new file its name. An old file there steps aside into the set's folder, still
// whole, to be put back should a later file of the set fail; the last file of the set needs no way
// back and replaces its old one in one step. Three kinds of disk: one that swaps the two names in
// one step; one that cannot but gives the old file a second name first, so its name never stands
// empty; one with neither (exFAT), where the old file steps aside before the new one takes the
// name. False, with errno, when the name cannot be had; `aside` then names where the old file is
// when it may have left its name.
bool FileSet::TakeName(Entry& entry, bool last) {
  const SetCalls calls = Calls();
  const char* temporary = entry.temporary.c_str();
  const char* target = entry.target.c_str();
  if (!entry.replaces) return MoveToFreeName(entry.temporary, entry.target);  // a file come meanwhile stays
  if (last) return calls.Rename(temporary, target) == 0;
  if (calls.Swap(temporary, target) == 0) {
    entry.aside = entry.temporary;
    return true;
  }
  if (!NotOnThisDisk(errno)) return false;
  const std::string aside = entry.temporary + ".old";
  if (calls.Link(target, aside.c_str()) == 0) {
    entry.aside = aside;
    return calls.Rename(temporary, target) == 0;
  }
  if (!NoSecondName(errno)) return false;
  if (calls.Rename(target, aside.c_str()) != 0) return false;
  entry.aside = aside;
  return calls.Rename(temporary, target) == 0;
}

// Undoes what TakeName did for the entry: its old file back at its name, or a new file that took a
// name taken away again. Never removes the last name of an old file: one that cannot go back is
// kept beside its name. Empty, or the words for the reason saying what could not be undone.
std::string FileSet::PutBack(Entry& entry) {
  const SetCalls calls = Calls();
  if (!entry.replaces) {
    if (!IsFile(entry.target, entry.device, entry.inode) || calls.Unlink(entry.target.c_str()) == 0) return "";
    return "; " + entry.path + " cannot be taken away: " + ErrorText(errno);
  }
  if (entry.aside.empty()) return "";  // its old file never left its name
  if (SameFile(entry.aside, entry.target)) return "";  // a second name of the old file, at its name still
  if (calls.Rename(entry.aside.c_str(), entry.target.c_str()) == 0) {
    entry.aside.clear();
    return "";
  }
  std::string text = "; " + entry.path + " cannot be put back: " + ErrorText(errno);
  const std::string aside = std::exchange(entry.aside, std::string());
  for (const std::unique_ptr<Folder>& folder : m_folders)  // the set must not remove it
    folder->names.erase(std::remove(folder->names.begin(), folder->names.end(), aside), folder->names.end());
  const std::string kept = KeepBeside(aside, entry.target);
  return text + ", the old file is " + (kept.empty() ? "still at " + aside : "kept as " + kept);
}

WriteResult FileSet::Commit(std::string* reason) {
  std::sort(m_entries.begin(), m_entries.end(), [](const Entry& a, const Entry& b) { return a.path < b.path; });
  std::size_t given = 0;
  int error = 0;
  for (; given < m_entries.size(); ++given) {
    if (!TakeName(m_entries[given], given + 1 == m_entries.size())) {
      error = errno;
      break;
    }
  }
  std::string text;
  if (given < m_entries.size()) {
    text = m_entries[given].path + ": " + ErrorText(error);
    // Each old file back at its name, in reverse order, the one that failed first: its old file
    // may have stepped aside. The new files go with the set's folder.
    if (m_entries[given].replaces) text += PutBack(m_entries[given]);
    while (given-- > 0) text += PutBack(m_entries[given]);
  }
  for (const std::unique_ptr<Folder>& folder : m_folders) SettleFolder(folder->parent);
  return text.empty() ? WriteResult::Ok : Fail(ResultOfError(error), reason, text);
}

}  // namespace platform
