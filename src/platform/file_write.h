#pragma once
// Writing whole files at paths that come from outside the program (the user's save names, the
// server history, the key bindings): a path naming a pipe or device is refused, never waited on.
#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace platform {

enum class WriteResult {
  Ok,
  CannotOpen,   // the file may not be written, no file can be made in the folder, or none under that name
  NotRegular,   // a folder, pipe, device or socket: nothing is written
  WriteFailed,  // the bytes did not all reach the disk (a full disk, no inode left, an I/O error)
};

// Puts the bytes at the path whole or not at all: they go to a new file in a folder of the save's
// own (".save-" and a TemporaryName's mark) in the same folder, reach the disk, and only then take
// the old file's name (and its owner, group, permissions, access list and extended attributes, as
// far as this user may give them: a group not kept gets nothing). The path is taken as it stands
// ('\' is a character of a name), a link is written through to the file it names, and a file
// opening for writing would refuse (read-only to this user) is refused. The file keeps the setuid
// and setgid bits only with its owner and group. On any failure the file at the path is as it was
// and nothing else is left in the folder; `reason`, when given, then says why in a line for a
// message. A save clears what writers killed part way left in its folder (ClearAbandoned). A save
// is a FileSet of one file, replaced by the same rule.
WriteResult WriteWholeFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

// Files and folders a writer makes on its way to a whole one take a TemporaryName: `lead` (a
// hidden name's start that ends in '-'), eight hex digits at random, eight of a check that only
// these names carry, and `tail` (without '-'). IsTemporaryName tells such a name by its check, so
// that no name a user gives is taken for one.
std::string TemporaryName(const std::string& lead, const std::string& tail = "");
bool IsTemporaryName(const std::string& name);

// Many files replaced together, all or none. Each one's new bytes wait whole, as a save writes
// them, in a folder of the set's own (a TemporaryName from `lead`) in the folder of the name they
// are to take: one such folder for each folder the names lie in, held locked while the set lives,
// so that the set holds a descriptor per folder and none per file. The folders go with the
// object, and with them what is staged unless committed.
class FileSet {
 public:
  explicit FileSet(std::string lead) : m_lead(std::move(lead)) {}
  FileSet(const FileSet&) = delete;
  FileSet& operator=(const FileSet&) = delete;
  ~FileSet();

  // WriteWholeFile's checks, refusals and reasons, for one more file of the set. Several threads
  // may stage at once.
  WriteResult Stage(const std::string& path, const std::vector<uint8_t>& bytes, std::string* reason = nullptr);

  // Gives every staged file its name, in the order of their paths. An old file steps aside whole
  // into the set's folder as its new one takes the name, and waits there until every file has its
  // name; on a disk that can, in the same step (swapping the names) or after a second name of its
  // own, so that the name never stands empty. The last file replaces its old one in one step. When
  // one cannot take its name (another user's file in a folder only owners delete from, an
  // append-only or immutable file, a name the system will not give up, a failing disk), every file
  // replaced before is put back, in reverse order: CannotOpen with `reason` naming the file and
  // why. No step removes the last name of an old file: one that cannot be put back is kept beside
  // its name as "<name>.old" (or "<name>.old-2", ...), which nothing clears, and the reason says
  // where. Killed part way, the set leaves the names it gave, and its folders with the old files
  // of those and the new files of the rest.
  WriteResult Commit(std::string* reason = nullptr);

 private:
  struct Folder {
    std::string parent;              // the folder it lies in, as FolderOf gives it
    std::string path;                // the set's folder, ending in '/'
    int fd = -1;                     // holding its lock
    std::vector<std::string> names;  // of the files made in it, to remove
  };
  struct Entry {
    std::string path;       // as the caller named it
    std::string target;     // the name the bytes take: the file a link names
    std::string temporary;  // where they wait
    std::string aside;      // where the old file waits once the new one has its name
    bool replaces = false;  // a file stood at the target when staged
    dev_t device = 0;       // the new file's, to know it at its name
    ino_t inode = 0;
  };
  // The set's folder in the folder of `target`, made on first use: nullptr, with errno, when none
  // can be made.
  Folder* FolderFor(const std::string& target);
  bool TakeName(Entry& entry, bool last);
  std::string PutBack(Entry& entry);

  std::string m_lead;
  std::mutex m_mutex;  // over the two lists, for Stage on several threads
  std::vector<std::unique_ptr<Folder>> m_folders;
  std::vector<Entry> m_entries;
};

// The calls that give files their names while a set is committed and put back. The system's own
// serve unless a test stands in others, to play a disk that cannot swap two names or give a file a
// second name, or one that fails at a chosen step.
class NameCalls {
 public:
  virtual ~NameCalls() = default;
  virtual int Swap(const char* from, const char* to);       // the two names exchanged in one step
  virtual int RenameNew(const char* from, const char* to);  // refused where a file stands at `to`
  virtual int Rename(const char* from, const char* to);
  virtual int Link(const char* from, const char* to);
  virtual int Unlink(const char* path);
};

// From now on the set's calls are `calls` (nullptr: the system's own); gives those they were.
NameCalls* UseNameCalls(NameCalls* calls);

// A writer holds what it makes with a lock while it lives: MarkInUse takes that lock on the
// descriptor (false when the disk has no locks). Abandoned: this user's own file or folder (never
// a link), not changed for a minute (so never one just made and not locked yet), and nobody holds
// its lock: its writer ended without finishing (killed).
bool MarkInUse(int fd);
bool Abandoned(const std::string& path);

// Removes from the folder what writers killed part way left there: the files and folders under a
// TemporaryName that are Abandoned; of such a folder only this user's own files and folders inside
// go (a link, or another user's file, stays, and so does the folder that holds it). Nothing else
// in the folder is touched.
void ClearAbandoned(const std::string& folder);

// The system's words for an error number, for the reason a message gives.
std::string ErrorText(int error);

// Follows the links at the end of the path to the name a save there would write, whether a file
// stands there yet or not. False, with errno, for links that never end (ELOOP), that a save does
// not follow (EACCES: another user's link in a folder everybody may write) or that cannot be read.
bool FollowLinks(std::string& path);

}  // namespace platform
