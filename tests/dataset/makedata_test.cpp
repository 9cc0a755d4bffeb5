// makedata as a user starts it: what it refuses, and what a run that fails leaves behind.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/filter.h>
#include <linux/fs.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "dataset/dataset_fixture.h"
#include "fixtures/forked_run.h"
#include "fixtures/look_alikes.h"
#include "fixtures/other_user.h"
#include "fixtures/small_disk.h"
#include "fixtures/spawn.h"
#include "fixtures/temp_dir.h"
#include "platform/file_write.h"

namespace {

namespace fs = std::filesystem;

const std::string kMakeData = std::string(QUORVALE_BINARY_DIR) + "/makedata";
// Room for a whole run on a busy machine: a run that waits for ever fails here instead.
constexpr std::chrono::minutes kRunLimit{5};

struct Outcome {
  int status;        // the exit code; -1 when it had not ended within the limit
  std::string said;  // its stderr
};

// Runs makedata on `outDir` in the working folder `cwd`; its stderr goes to the file `log`. `setUp`
// runs in the child first.
Outcome RunMakeData(const std::string& outDir, const std::string& cwd, const std::string& log,
                    const std::function<void()>& setUp = {}) {
  const pid_t pid = fixtures::Spawn([&] {
    const int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || dup2(fd, STDERR_FILENO) < 0 || chdir(cwd.c_str()) != 0) _exit(126);
    if (setUp) setUp();
    execl(kMakeData.c_str(), "makedata", outDir.c_str(), static_cast<char*>(nullptr));
  });
  const int status = pid < 0 ? -1 : fixtures::WaitFor(pid, kRunLimit);
  std::ifstream in(log);
  return {status, std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())};
}

// Every entry below the folder, one a line in order: folders end in '/', pipes in '|', devices
// in '!', links give their target and files their size.
std::string Listing(const std::string& dir) {
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string line = e.path().lexically_relative(dir).string();
    if (e.is_symlink()) {
      line += " -> " + fs::read_symlink(e.path()).string();
    } else if (e.is_directory()) {
      line += "/";
    } else if (e.is_fifo()) {
      line += "|";
    } else if (e.is_character_file() || e.is_block_file()) {
      line += "!";
    } else {
      line += " " + std::to_string(e.file_size());
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

void WriteText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// An empty name is no folder: nothing is made, neither in the working folder nor at the root.
TEST(MakeData, RefusesAnEmptyFolderName) {
  fixtures::TempDir cwd, logs;
  const Outcome run = RunMakeData("", cwd.Path(), logs / "stderr");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.said.find("no folder named"), std::string::npos) << run.said;
  EXPECT_EQ(Listing(cwd.Path()), "");
}

// A pipe at one of the set's names is refused with its name, never waited on, and nothing of the
// set goes in beside it; the user's file in the folder stays.
TEST(MakeData, RefusesAPipeAtOneOfItsNames) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "data";
  fs::create_directories(data + "/images/level");
  ASSERT_EQ(mkfifo((data + "/story.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((data + "/images/level/bgtiles.bmp").c_str(), 0600), 0);
  WriteText(data + "/ip.cfg", "10.0.0.7\n");
  const std::string before = Listing(dir.Path());
  const Outcome run = RunMakeData(data, dir.Path(), logs / "stderr");
  EXPECT_EQ(run.status, 1) << run.said;
  EXPECT_NE(run.said.find("Not a regular file"), std::string::npos) << run.said;
  EXPECT_TRUE(run.said.find(data + "/story.txt") != std::string::npos ||
              run.said.find(data + "/images/level/bgtiles.bmp") != std::string::npos)
      << run.said;
  EXPECT_EQ(Listing(dir.Path()), before);
}

// Anything but a folder at one of the set's folder names (a file, a pipe, a device, a link to
// nothing, a file at the top folder's name), or a link at a file's name into no folder, fails the
// run with that name before any file of the set goes in: the folder holds what it held.
TEST(MakeData, ANonFolderAtAFolderNameLeavesTheFolderAsItWas) {
  struct Case {
    const char* at;
    const char* kind;
  } cases[] = {
      {"datafiles/pdf", "file"}, {"sfx", "pipe"}, {"music", "dangling link"}, {"datafiles/ldf", "device"},
      {"datafiles", "file"},     {"images/level", "link to a file"},   {"story.txt", "link into no folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " at " + c.at);
    if (std::string(c.kind) == "device" && geteuid() != 0) continue;  // only root makes devices
    fixtures::TempDir dir, logs;
    const std::string data = dir / "data";
    const std::string at = data + "/" + c.at;
    fs::create_directories(fs::path(at).parent_path());
    fs::create_directories(data + "/images/interface");
    WriteText(data + "/ip.cfg", "10.0.0.7\n");
    WriteText(data + "/story.txt", "the old story\n");
    const std::string kind = c.kind;
    if (kind == "file") WriteText(at, "x\n");
    if (kind == "pipe") ASSERT_EQ(mkfifo(at.c_str(), 0600), 0);
    if (kind == "dangling link") fs::create_symlink(dir / "nothing", at);
    if (kind == "device") ASSERT_EQ(mknod(at.c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
    if (kind == "link to a file") fs::create_symlink(data + "/ip.cfg", at);
    if (kind == "link into no folder") {
      fs::remove(at);
      fs::create_symlink(dir / "gone/story.txt", at);
    }
    const std::string before = Listing(dir.Path());
    const Outcome run = RunMakeData(data, dir.Path(), logs / "stderr");
    EXPECT_EQ(run.status, 1) << run.said;
    EXPECT_NE(run.said.find(at + ":"), std::string::npos) << run.said;
    EXPECT_EQ(Listing(dir.Path()), before);
  }
}

// A folder whose name holds '\' is the user's own name: a link among the set's names there is
// written through (read back from the made set as it stands) and the whole set goes in.
TEST(MakeData, FillsAFolderWithABackslashInItsNameThroughALink) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "my\\data";
  fs::create_directories(data);
  WriteText(dir / "credits.mine", "old\n");
  fs::create_symlink(dir / "credits.mine", data + "/credits.txt");
  const Outcome run = RunMakeData(data, dir.Path(), logs / "stderr");
  ASSERT_EQ(run.status, 0) << run.said;
  EXPECT_TRUE(fs::is_symlink(data + "/credits.txt"));
  EXPECT_GT(fs::file_size(dir / "credits.mine"), 100u);
  EXPECT_TRUE(fs::is_regular_file(data + "/datafiles/ldf/Map8.ldf"));
  EXPECT_TRUE(fs::is_regular_file(data + "/story.txt"));
  EXPECT_EQ(std::distance(fs::directory_iterator(data), fs::directory_iterator()), 6);  // no folder of the run
}

// The names in the folder (not below it), in order, one a line.
std::string Names(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  std::string out;
  for (const std::string& name : names) out += name + "\n";
  return out;
}

// The names in the folder that were not there before, as paths.
std::vector<std::string> NewNames(const std::string& dir, const std::string& before) {
  std::vector<std::string> added;
  for (const auto& e : fs::directory_iterator(dir))
    if (before.find(e.path().filename().string() + "\n") == std::string::npos) added.push_back(e.path());
  return added;
}

// A run killed part way leaves the folder it made the set in, beside the set's place or inside
// the folder there; a later run, and a save there, clear such folders once they are old, but not
// one a live run holds, nor anything whose name only looks like theirs: the user's own or
// another's, however old.
TEST(MakeData, ARunClearsTheFoldersThatKilledRunsLeftAndNothingElse) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "data";
  // Killed by the system as it writes past the size a file may have here.
  const auto killedRun = [&] {
    const pid_t pid = fixtures::Spawn([&] {
      signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{4096, 4096};
      setrlimit(RLIMIT_FSIZE, &limit);
      execl(kMakeData.c_str(), "makedata", data.c_str(), static_cast<char*>(nullptr));
    });
    return fixtures::WaitFor(pid, kRunLimit);
  };
  const std::string live = dir / platform::TemporaryName(".makedata-");
  fs::create_directory(live);
  fixtures::MakeOld(live);
  const int held = open(live.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  fixtures::PlantLookAlikes(dir.Path(), "data");
  const std::string besideKept = fixtures::OwnersAndSizes(dir.Path(), true);
  const std::string besideBefore = Names(dir.Path());
  ASSERT_EQ(killedRun(), 128 + SIGXFSZ);  // into a new folder
  const std::vector<std::string> besideLeft = NewNames(dir.Path(), besideBefore);
  ASSERT_EQ(besideLeft.size(), 1u) << Names(dir.Path());
  fixtures::MakeOld(besideLeft[0]);
  fs::create_directory(data);
  WriteText(data + "/ip.cfg", "10.0.0.7\n");
  // Among the set's files: a file a killed writer left, and a name that only looks like one.
  const std::string cdf = data + "/datafiles/cdf/";
  const std::string savedLeft = cdf + platform::TemporaryName(".save-", ".new");
  fs::create_directories(cdf);
  for (const std::string& path : {savedLeft, cdf + ".save-0123ABCD.new"}) {
    WriteText(path, "x");
    fixtures::MakeOld(path);
  }
  fixtures::PlantLookAlikes(data, "data");
  const std::string insideKept = fixtures::OwnersAndSizes(data, true);
  const std::string insideBefore = Names(data);
  ASSERT_EQ(killedRun(), 128 + SIGXFSZ);  // into the folder that is there
  const std::vector<std::string> insideLeft = NewNames(data, insideBefore);
  ASSERT_EQ(insideLeft.size(), 1u) << Names(data);
  fixtures::MakeOld(insideLeft[0]);

  const Outcome run = RunMakeData(data, dir.Path(), logs / "stderr");
  ASSERT_EQ(run.status, 0) << run.said;
  EXPECT_EQ(fixtures::OwnersAndSizes(data, true), insideKept);
  EXPECT_FALSE(fs::exists(savedLeft));
  EXPECT_TRUE(fs::exists(cdf + ".save-0123ABCD.new"));
  ASSERT_EQ(platform::WriteWholeFile(data + "/ip.cfg", {'1', '\n'}), platform::WriteResult::Ok);
  ASSERT_EQ(platform::WriteWholeFile(dir / "notes.txt", {'1', '\n'}), platform::WriteResult::Ok);
  close(held);
  EXPECT_EQ(fixtures::OwnersAndSizes(dir.Path(), true), besideKept);
  EXPECT_EQ(fixtures::OwnersAndSizes(data, true), insideKept);
  const std::string names = Names(data);
  EXPECT_EQ(names.substr(names.find("\ncredits.txt\n") + 1),
            "credits.txt\ndatafiles\nimages\nip.cfg\nmusic\nsfx\nstory.txt\n");
}

// A whole run puts the set's folder in place with the permissions of any folder made under the
// user's mask, and leaves nothing else beside it. Run again into that folder, it leaves the same
// set there, and the user's own files with it.
TEST(MakeData, MakesItsFolderAsAnyFolderIsAndFillsOneThatIsThere) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "data";
  const mode_t old = umask(022);
  const Outcome first = RunMakeData(data, dir.Path(), logs / "stderr");
  umask(old);
  ASSERT_EQ(first.status, 0) << first.said;
  struct stat info {};
  ASSERT_EQ(stat(data.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.Path()), fs::directory_iterator()), 1);

  const std::string set = Listing(data);
  WriteText(data + "/ip.cfg", "10.0.0.7\n");
  const Outcome second = RunMakeData(data, dir.Path(), logs / "stderr");
  ASSERT_EQ(second.status, 0) << second.said;
  fs::remove(data + "/ip.cfg");
  EXPECT_EQ(Listing(data), set);
}

// Makes this process see a disk like exFAT's, or a FUSE one: two names are never swapped in one
// step, a rename never refuses to replace, and no file gets a second name. The rest goes through.
void ActAsADiskWithoutSwapsOrLinks() {
  constexpr uint32_t kArgument4 = offsetof(seccomp_data, args) + 4 * sizeof(uint64_t);  // the low half
  sock_filter filter[] = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
#ifdef __NR_link
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_link, 6, 0),
#else
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 6, 0),
#endif
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_linkat, 5, 0),
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 2),
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, kArgument4),  // its flags
      BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, 0, 0, 1),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL),
      BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EPERM),
  };
  const sock_fprog program{static_cast<unsigned short>(std::size(filter)), filter};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 || prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0)
    _exit(125);
}

// A folder holding a set on a disk that neither swaps two names nor links (a USB disk formatted
// exFAT): a run replaces its files as on any other.
TEST(MakeData, FillsAFolderOnADiskThatNeitherSwapsNamesNorLinks) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "data";
  const Outcome first = RunMakeData(data, dir.Path(), logs / "stderr");
  ASSERT_EQ(first.status, 0) << first.said;
  const std::string whole = Listing(data);
  WriteText(data + "/story.txt", "the old story\n");
  const Outcome again = RunMakeData(data, dir.Path(), logs / "stderr", ActAsADiskWithoutSwapsOrLinks);
  if (again.status == 125) GTEST_SKIP() << "this system lets no process filter its own calls";
  EXPECT_EQ(again.status, 0) << again.said;
  EXPECT_TRUE(Listing(data) == whole) << "the set is not whole";
}

// On a disk too small for the set the run fails saying why, and leaves what was there: no folder
// where there was none (nothing the game or tools/run would take for a set, nor the folders it
// made to hold the set's place), and a folder that was there with only its own files.
TEST(MakeData, AFullDiskLeavesNoPartOfASet) {
  struct Case {
    const char* name;
    const char* outDir;  // below the disk
    bool folderThere;
    const char* left;
  } cases[] = {
      {"a new folder", "data", false, ""},
      {"a new folder three folders down", "a/b/c/data", false, ""},
      {"a folder with the server history", "data", true, "data/\ndata/ip.cfg 9\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fixtures::TempDir disk, logs;
    // The small disk is seen only in the forked copy: the listing is taken there.
    const std::optional<std::string> answer = fixtures::RunForked(
        [&]() -> std::string {
          if (!fixtures::PutSmallDisk(disk.Path(), 512 << 10)) return "no small disk";
          if (c.folderThere) {
            fs::create_directory(disk / "data");
            WriteText(disk / "data/ip.cfg", "10.0.0.7\n");
          }
          const Outcome run = RunMakeData(disk / c.outDir, disk.Path(), logs / "stderr");
          return std::to_string(run.status) + "\n" + Listing(disk.Path());
        },
        kRunLimit + std::chrono::minutes(1));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "1\n" + std::string(c.left));
    std::ifstream in(logs / "stderr");
    const std::string said{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_TRUE(said.find("No space left on device") != std::string::npos ||
                said.find("File too large") != std::string::npos)
        << said;
  }
}

// Every entry below the folder with its permissions, a link's target and a file's bytes, one a
// line in order: two runs alike leave the folder byte for byte as it was.
std::string Snapshot(const std::string& dir) {
  std::vector<std::string> lines;
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::string line = e.path().lexically_relative(dir).string();
    struct stat info {};
    if (lstat(e.path().c_str(), &info) != 0) continue;
    // The same file, not a copy: its inode, owner and count of names too.
    line += " " + std::to_string(info.st_mode) + " " + std::to_string(info.st_ino) + " " + std::to_string(info.st_uid) +
            " " + std::to_string(info.st_nlink);
    if (e.is_symlink()) {
      line += " -> " + fs::read_symlink(e.path()).string();
    } else if (e.is_regular_file()) {
      std::ifstream in(e.path(), std::ios::binary);
      const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
      line += " " + std::to_string(bytes.size()) + " " + std::to_string(std::hash<std::string>()(bytes));
    }
    lines.push_back(line);
  }
  std::sort(lines.begin(), lines.end());
  std::string out;
  for (const std::string& line : lines) out += line + "\n";
  return out;
}

// The lines of one snapshot missing from the other, at most a few of each.
std::string Difference(const std::string& before, const std::string& after) {
  const auto linesOf = [](const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0, end; (end = text.find('\n', at)) != std::string::npos; at = end + 1)
      lines.push_back(text.substr(at, end - at));
    return lines;
  };
  const std::vector<std::string> old = linesOf(before), now = linesOf(after);
  std::string out;
  const auto missing = [&](const std::vector<std::string>& from, const std::vector<std::string>& in, const char* sign) {
    int shown = 0;
    for (const std::string& line : from)
      if (!std::binary_search(in.begin(), in.end(), line) && shown++ < 5) out += sign + line + "\n";
  };
  missing(old, now, "- ");
  missing(now, old, "+ ");
  return out;
}

// Runs makedata into `home`/data that `arrange` has set up to fail part way, on a folder that holds
// only what `arrange` puts there or on one that holds a set already (made by a run, with other
// bytes in each file, so that a file replaced shows). Its exit code, then "as it was" when
// everything below `home` is byte for byte as before the run or what changed, then what it said.
std::string RunThatFails(const std::string& home, const std::string& log, bool setThere,
                         const std::function<std::string(const std::string& data)>& arrange) {
  const std::string data = home + "/data";
  if (!setThere) {
    fs::create_directory(data);
  } else {
    const Outcome first = RunMakeData(data, home, log);
    if (first.status != 0) return "the first run failed: " + first.said;
    for (const auto& e : fs::recursive_directory_iterator(data))
      if (e.is_regular_file()) WriteText(e.path(), "old " + e.path().lexically_relative(data).string() + "\n");
  }
  const std::string problem = arrange(data);
  if (!problem.empty()) return problem;
  const std::string before = Snapshot(home);
  const Outcome run = RunMakeData(data, home, log);
  const std::string after = Snapshot(home);
  return std::to_string(run.status) + "\n" + (after == before ? "as it was\n" : Difference(before, after)) + run.said;
}

// A run whose set cannot all go in (a read-only file at one of its names, as a save refuses one,
// also through a link; a link into a read-only folder) fails after much of the set is written,
// and leaves every file as it was: the new files, written whole beside the names they would
// replace, go again. So in a folder with nothing but the link and in one holding a set.
TEST(MakeData, ARunThatCannotWriteOneFileLeavesEveryFileAsItWas) {
  struct Case {
    const char* kind;
    const char* said;
  } cases[] = {
      {"read-only file", "Permission denied"},
      {"link to a read-only file", "Permission denied"},
      {"link into a read-only folder", "Permission denied"},
  };
  for (const Case& c : cases) {
    for (const bool setThere : {false, true}) {
      SCOPED_TRACE(std::string(c.kind) + (setThere ? " in a folder holding a set" : " in a new folder"));
      fixtures::TempDir dir;
      const std::string home = dir / "home";
      const std::string kind = c.kind;
      const auto arrange = [&](const std::string& data) -> std::string {
        const std::string story = data + "/story.txt";
        const std::string elsewhere = home + "/elsewhere";
        fs::create_directory(elsewhere);
        WriteText(elsewhere + "/story.mine", "my story\n");
        if (kind == "read-only file") {
          WriteText(story, "my story\n");
          if (chmod(story.c_str(), 0444) != 0) return "no read-only file";
        } else {
          fs::remove(story);
          fs::create_symlink(elsewhere + "/story.mine", story);
          if (kind == "link to a read-only file" && chmod((elsewhere + "/story.mine").c_str(), 0444) != 0)
            return "no read-only file";
          if (kind == "link into a read-only folder" && chmod(elsewhere.c_str(), 0555) != 0)
            return "no read-only folder";
        }
        return "";
      };
      // As an ordinary user, whom a read-only file or folder stops (root's writes it would take).
      const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(
          dir.Path(),
          [&]() -> std::string {
            fs::create_directory(home);
            return RunThatFails(home, dir / "stderr", setThere, arrange);
          },
          2 * kRunLimit);
      ASSERT_TRUE(answer.has_value());
      EXPECT_EQ(answer->substr(0, answer->find('\n', answer->find('\n') + 1) + 1), "1\nas it was\n") << *answer;
      EXPECT_NE(answer->find(home + "/data/story.txt: "), std::string::npos) << *answer;
      EXPECT_NE(answer->find(c.said), std::string::npos) << *answer;
    }
  }
}

// A run whose set does not fit on the disk a folder of it links to fails after the set's files
// before it are written, and leaves every file as it was: in a folder with nothing but that link,
// and in one holding a set whose music is on that disk.
TEST(MakeData, ARunOntoAFullDiskThroughALinkLeavesEveryFileAsItWas) {
  if (geteuid() != 0) GTEST_SKIP() << "only root mounts the small disk the run fills";
  for (const bool setThere : {false, true}) {
    SCOPED_TRACE(setThere ? "a folder holding a set" : "a new folder");
    fixtures::TempDir dir;
    const std::string home = dir / "home", disk = dir / "home/disk";
    const auto arrange = [&](const std::string& data) -> std::string {
      fs::create_directory(disk + "/music");
      if (setThere) {
        fs::copy_file(data + "/music/grooves.mp3", disk + "/music/grooves.mp3");
        fs::remove_all(data + "/music");
      }
      fs::create_symlink(disk + "/music", data + "/music");
      return "";
    };
    // The small disk is seen only in the forked copy.
    const std::optional<std::string> answer = fixtures::RunForked(
        [&]() -> std::string {
          fs::create_directories(disk);
          if (!fixtures::PutSmallDisk(disk, 512 << 10)) return "no small disk";
          return RunThatFails(home, dir / "stderr", setThere, arrange);
        },
        2 * kRunLimit);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->substr(0, answer->find('\n', answer->find('\n') + 1) + 1), "1\nas it was\n") << *answer;
    EXPECT_NE(answer->find("No space left on device"), std::string::npos) << *answer;
  }
}

// Sets or clears an attribute of the file (FS_APPEND_FL, FS_IMMUTABLE_FL) as chattr does: false
// where the disk or the user cannot.
bool SetAttribute(const std::string& path, int attribute, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  int flags = 0;
  bool done = fd >= 0 && ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? flags | attribute : flags & ~attribute;
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  if (fd >= 0) close(fd);
  return done;
}

// Whatever keeps one of the set's files from taking its name once every file is staged, the run
// fails saying why and every file it replaced before is put back: the folder holds its edited set
// byte for byte as it was, the same files with their modes, owners and links. The class: the
// shared folder's rule (a folder anyone may write but only an owner delete from, holding another
// user's file that user let everybody write: makedata as an ordinary user), an append-only file,
// an immutable file, a file with another mounted over it (a name the system will not take from
// it). Once the cause is gone, a run puts the whole set in and leaves nothing of its own.
TEST(MakeData, ARunWhoseFilesCannotAllTakeTheirNamesPutsBackEveryFileItReplaced) {
  if (geteuid() != 0) GTEST_SKIP() << "only root gives a file to another user, sets attributes and mounts";
  // The whole set as a run makes it, to hold the folder to once the cause is gone.
  const std::string whole = Listing(dataset_test::DataDir());

  {
    SCOPED_TRACE("another user's file in a shared folder");
    fixtures::TempDir dir;
    const std::string home = dir / "home", data = home + "/data";
    fs::create_directory(home);
    const Outcome first = RunMakeData(data, home, dir / "stderr");
    ASSERT_EQ(first.status, 0) << first.said;
    for (const auto& e : fs::recursive_directory_iterator(data))
      if (e.is_regular_file()) WriteText(e.path(), "old " + e.path().lexically_relative(data).string() + "\n");
    const passwd* nobody = getpwnam("nobody");
    ASSERT_NE(nobody, nullptr);
    ASSERT_EQ(chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    for (const auto& e : fs::recursive_directory_iterator(home))
      ASSERT_EQ(lchown(e.path().c_str(), nobody->pw_uid, nobody->pw_gid), 0);
    // The music folder is root's and shared; its one file is root's, and everybody may write it.
    ASSERT_EQ(chown((data + "/music").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod((data + "/music").c_str(), 01777), 0);
    ASSERT_EQ(chown((data + "/music/grooves.mp3").c_str(), 0, 0), 0);
    ASSERT_EQ(chmod((data + "/music/grooves.mp3").c_str(), 0666), 0);
    const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(
        dir.Path(),
        [&]() -> std::string {
          const std::string before = Snapshot(home);
          const Outcome run = RunMakeData(data, home, dir / "said");
          const std::string after = Snapshot(home);
          return std::to_string(run.status) + "\n" + (after == before ? "as it was\n" : Difference(before, after)) +
                 run.said;
        },
        2 * kRunLimit);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->substr(0, answer->find('\n', answer->find('\n') + 1) + 1), "1\nas it was\n") << *answer;
    EXPECT_NE(answer->find(data + "/music/grooves.mp3: Operation not permitted"), std::string::npos) << *answer;
  }

  struct Case {
    const char* kind;
    const char* file;  // of the set
    const char* said;
    bool thenWhole;  // the cause taken away, a run puts the whole set in (once is enough)
  } cases[] = {
      {"append-only", "story.txt", "Operation not permitted", true},
      {"immutable", "images/interface/quorfont32.bmp", "Operation not permitted", false},
      {"mounted over", "sfx/dodge.wav", "Device or resource busy", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.file);
    fixtures::TempDir dir;
    const std::string home = dir / "home", data = home + "/data", file = data + "/" + c.file;
    const std::string kind = c.kind;
    const auto cause = [&](bool on) -> bool {
      if (kind == "append-only") return SetAttribute(file, FS_APPEND_FL, on);
      if (kind == "immutable") return SetAttribute(file, FS_IMMUTABLE_FL, on);
      if (!on) return umount2(file.c_str(), 0) == 0;
      WriteText(home + "/over", "mounted over\n");
      return mount((home + "/over").c_str(), file.c_str(), nullptr, MS_BIND, nullptr) == 0;
    };
    // Attributes need a disk that keeps them (tmpfs may not); the disk and the mount are seen only
    // in the forked copy.
    const std::optional<std::string> answer = fixtures::RunForked(
        [&]() -> std::string {
          fs::create_directory(home);
          const std::string why = fixtures::PutExt4Disk(home, 256 << 20, 4096);
          if (!why.empty()) return "skip: " + why;
          std::string report = RunThatFails(home, dir / "stderr", true, [&](const std::string&) -> std::string {
            return cause(true) ? "" : "the cause cannot be made here";
          });
          if (!cause(false)) return report + "\nthe cause cannot be taken away";
          if (!c.thenWhole) return report;
          const Outcome again = RunMakeData(data, home, dir / "stderr");
          return report + "\nagain " + std::to_string(again.status) + "\n" +
                 (Listing(data) == whole ? "whole\n" : Difference(whole, Listing(data))) + again.said;
        },
        3 * kRunLimit);
    ASSERT_TRUE(answer.has_value());
    if (answer->rfind("skip: ", 0) == 0) GTEST_SKIP() << answer->substr(6);
    EXPECT_EQ(answer->substr(0, answer->find('\n', answer->find('\n') + 1) + 1), "1\nas it was\n") << *answer;
    EXPECT_NE(answer->find(file + ": " + c.said), std::string::npos) << *answer;
    if (c.thenWhole) EXPECT_NE(answer->find("\nagain 0\nwhole\n"), std::string::npos) << *answer;
  }
}

// A run into a folder holding a set needs only a few files open at once: under a hard limit of 64
// it puts the whole set in. Under a limit too low for it, it fails saying so, and the folder is as
// it was.
TEST(MakeData, ARunUnderALowOpenFileLimitFillsAFolderOrSaysWhy) {
  fixtures::TempDir dir, logs;
  const std::string data = dir / "data";
  const Outcome first = RunMakeData(data, dir.Path(), logs / "stderr");
  ASSERT_EQ(first.status, 0) << first.said;
  const std::string whole = Listing(data);
  for (const rlim_t limit : {rlim_t{64}, rlim_t{16}}) {
    SCOPED_TRACE("open-file limit " + std::to_string(limit));
    WriteText(data + "/story.txt", "the old story\n");
    const std::string before = Snapshot(dir.Path());
    const std::optional<std::string> answer = fixtures::RunForked(
        [&]() -> std::string {
          const rlimit openFiles{limit, limit};
          if (setrlimit(RLIMIT_NOFILE, &openFiles) != 0) return "no limit";
          const Outcome run = RunMakeData(data, dir.Path(), logs / "stderr");
          return std::to_string(run.status) + "\n" + run.said;
        },
        kRunLimit + std::chrono::minutes(1));
    ASSERT_TRUE(answer.has_value());
    if (limit == 64) {
      EXPECT_EQ(*answer, "0\n");
      EXPECT_EQ(Listing(data), whole);
    } else {
      EXPECT_EQ(answer->substr(0, 2), "1\n") << *answer;
      EXPECT_NE(answer->find("Too many open files"), std::string::npos) << *answer;
      EXPECT_EQ(Snapshot(dir.Path()), before) << *answer;
    }
  }
}

}  // namespace
