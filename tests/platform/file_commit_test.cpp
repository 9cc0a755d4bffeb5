// Files replaced together (a makedata run) or alone (a save), on disks that do and do not swap two
// names or give a file a second name, with any one step of the replacing or of the putting back
// failing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/file_write.h"

namespace {

namespace fs = std::filesystem;

// A disk as the set sees it: it swaps two names in one step or not, gives a file a second name or
// not, and fails the steps numbered `first` and `second` (from 1, every call a step; 0 for none)
// with an I/O error: a second failure may strike while the first is being undone.
class Disk : public platform::NameCalls {
 public:
  Disk(bool swaps, bool links, int first, int second)
      : m_swaps(swaps), m_links(links), m_first(first), m_second(second) {
    m_before = platform::UseNameCalls(this);
  }
  ~Disk() override { platform::UseNameCalls(m_before); }
  Disk(const Disk&) = delete;
  Disk& operator=(const Disk&) = delete;

  int Swap(const char* from, const char* to) override {
    if (Fails()) return -1;
    return m_swaps ? NameCalls::Swap(from, to) : Refuse(EINVAL);
  }
  int RenameNew(const char* from, const char* to) override {
    if (Fails()) return -1;
    return m_swaps ? NameCalls::RenameNew(from, to) : Refuse(EINVAL);
  }
  int Rename(const char* from, const char* to) override { return Fails() ? -1 : NameCalls::Rename(from, to); }
  int Link(const char* from, const char* to) override {
    if (Fails()) return -1;
    return m_links ? NameCalls::Link(from, to) : Refuse(EPERM);
  }
  int Unlink(const char* path) override { return Fails() ? -1 : NameCalls::Unlink(path); }

  int Steps() const { return m_step; }

 private:
  bool Fails() {
    ++m_step;
    if (m_step != m_first && m_step != m_second) return false;
    errno = EIO;
    return true;
  }
  static int Refuse(int error) {
    errno = error;
    return -1;
  }

  bool m_swaps, m_links;
  int m_first, m_second;
  int m_step = 0;
  platform::NameCalls* m_before = nullptr;
};

std::string Text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return in ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : "(none)";
}

void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// True when no part of the path below `dir` is hidden: no writer's clearing reaches it.
bool Visible(const std::string& dir, const std::string& path) {
  for (const fs::path& part : fs::path(path).lexically_relative(dir))
    if (part.string().empty() || part.string()[0] == '.') return false;
  return true;
}

// Where the old bytes are: at the file's name, or at a visible name the reason gives.
std::string WhereKept(const std::string& dir, const std::string& path, const std::string& old,
                      const std::string& reason) {
  if (Text(path) == old) return path;
  std::istringstream words(reason);
  for (std::string word; words >> word;) {
    while (!word.empty() && (word.back() == ';' || word.back() == ',' || word.back() == '.')) word.pop_back();
    if (word != path && word.rfind(dir + "/", 0) == 0 && Visible(dir, word) && Text(word) == old) return word;
  }
  return "";
}

// Every step of giving a set its names failing in turn on each kind of disk, and with each one
// every later step (putting the old files back, clearing up) failing too: the set is whole, or
// every old file keeps its bytes at its name or at a visible name the reason gives, which a later
// save in the folder (a minute on, when what killed runs left is cleared) leaves alone. Without a
// failure every disk takes the whole set. A save is a set of one.
TEST(FileSet, NoStepThatFailsLosesAnOldFileOnAnyDisk) {
  struct DiskKind {
    const char* name;
    bool swaps, links;
  } disks[] = {{"swaps names", true, true}, {"links only", false, true}, {"neither", false, false}};
  struct SetSize {
    const char* name;
    std::vector<std::string> old;    // files that stand, in folders of the set, one of a name near the longest
    std::vector<std::string> fresh;  // files made new
  } sizes[] = {{"a save", {"story.txt"}, {}},
               {"a set", {std::string(253, 'a'), "sfx/dodge.wav", "story.txt"}, {"sfx/new.wav", "ip.cfg"}}};
  for (const DiskKind& disk : disks) {
    for (const SetSize& size : sizes) {
      for (int first = 1, second = 0; first < 100; second = second == 0 ? first + 1 : second + 1) {
        SCOPED_TRACE(std::string(disk.name) + ", " + size.name + ", steps " + std::to_string(first) + " and " +
                     std::to_string(second) + " failing");
        fixtures::TempDir dir;
        fs::create_directory(dir / "sfx");
        for (const std::string& name : size.old) Write(dir / name, "old " + name);
        std::string reason;
        platform::WriteResult result{};
        int steps = 0;
        {
          Disk faulty(disk.swaps, disk.links, first, second);
          if (size.fresh.empty()) {
            result = platform::WriteWholeFile(dir / size.old[0], {'n', 'e', 'w'}, &reason);
          } else {
            platform::FileSet set(".makedata-");
            for (const auto* names : {&size.old, &size.fresh})
              for (const std::string& name : *names)
                ASSERT_EQ(set.Stage(dir / name, {'n', 'e', 'w'}, &reason), platform::WriteResult::Ok) << reason;
            result = set.Commit(&reason);
          }
          steps = faulty.Steps();
        }
        const bool failed = steps >= first;
        if (!failed) EXPECT_EQ(result, platform::WriteResult::Ok) << reason;
        if (result == platform::WriteResult::Ok) {
          for (const auto* names : {&size.old, &size.fresh})
            for (const std::string& name : *names) EXPECT_EQ(Text(dir / name), "new") << name;
        } else {
          EXPECT_FALSE(reason.empty());
          // A new file left at its name is one the reason speaks of.
          for (const std::string& name : size.fresh)
            if (fs::exists(dir / name)) EXPECT_NE(reason.find(dir / name), std::string::npos) << name << ": " << reason;
        }
        std::vector<std::string> kept;
        for (const std::string& name : size.old) {
          if (result == platform::WriteResult::Ok) continue;
          kept.push_back(WhereKept(dir.Path(), dir / name, "old " + name, reason));
          EXPECT_NE(kept.back(), "") << name << " is lost: " << reason;
        }
        // A minute on, a save in each folder clears what the run left, and only that.
        for (const auto& entry : fs::recursive_directory_iterator(dir.Path())) fixtures::MakeOld(entry.path());
        ASSERT_EQ(platform::WriteWholeFile(dir / "later.txt", {'x'}), platform::WriteResult::Ok);
        ASSERT_EQ(platform::WriteWholeFile(dir / "sfx/later.txt", {'x'}), platform::WriteResult::Ok);
        for (std::size_t i = 0; i < kept.size(); ++i)
          if (!kept[i].empty()) EXPECT_EQ(Text(kept[i]), "old " + size.old[i]) << "cleared later: " << reason;
        if (!failed) break;
        if (steps < second) {
          ++first;
          second = -1;  // none, next
        }
      }
    }
  }
}

}  // namespace
