#include <gtest/gtest.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "fixtures/broken_files.h"
#include "fixtures/forked_run.h"
#include "fixtures/look_alikes.h"
#include "fixtures/other_user.h"
#include "fixtures/small_disk.h"
#include "fixtures/spawn.h"
#include "fixtures/temp_dir.h"
#include "fixtures/watchdog.h"
#include "platform/file_read.h"
#include "platform/file_write.h"

namespace {

using fixtures::Broken;

TEST(ReadWholeFile, ReadsRegularFilesAndRefusesEverythingElseAtOnce) {
  fixtures::TempDir dir;
  const std::vector<uint8_t> content = {'Q', 0, 'V', 255, '\n'};
  { std::ofstream(dir / "good.bin", std::ios::binary).write("Q\0V\xff\n", 5); }
  std::filesystem::create_symlink(dir / "good.bin", dir / "link.bin");
  fixtures::MakeBroken(dir / "empty.bin", Broken::Empty);
  fixtures::MakeBroken(dir / "folder", Broken::Directory);
  fixtures::MakeBroken(dir / "pipe", Broken::Fifo);

  using platform::ReadResult;
  struct Case {
    std::string path;
    ReadResult problem;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {dir / "good.bin", ReadResult::Ok, content},
      {dir.Path() + "\\good.bin", ReadResult::Ok, content},  // '\' reads as '/'
      {dir / "link.bin", ReadResult::Ok, content},
      {dir / "empty.bin", ReadResult::Ok, {}},
      {dir / "missing.bin", ReadResult::Missing, {}},
      {dir / "good.bin/under", ReadResult::Missing, {}},
      {"", ReadResult::Missing, {}},
      {dir / "folder", ReadResult::NotRegular, {}},
      {dir / "pipe", ReadResult::NotRegular, {}},
      {"/dev/zero", ReadResult::NotRegular, {}},
  };
  const fixtures::Watchdog watchdog("reading odd files", std::chrono::seconds(20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_EQ(platform::ReadWholeFile(c.path, out), c.problem == ReadResult::Ok);
    EXPECT_EQ(out, c.bytes);
    out = {1, 2, 3};
    EXPECT_EQ(platform::ReadRegularFile(c.path, out), c.problem);
    EXPECT_EQ(out, c.bytes);
  }
  EXPECT_EQ(platform::ReadFailureDetail(ReadResult::NotRegular), "Not a regular file: a folder, pipe or device");
  EXPECT_EQ(platform::ReadFailureDetail(ReadResult::Missing), "");
}

TEST(ReadWholeFile, AFileAboveTheLimitIsRefusedWithoutReadingIt) {
  fixtures::TempDir dir;
  { std::ofstream(dir / "ten.bin", std::ios::binary).write("0123456789", 10); }
  std::vector<uint8_t> out;
  EXPECT_TRUE(platform::ReadWholeFile(dir / "ten.bin", out, 10));
  EXPECT_EQ(out.size(), 10u);
  EXPECT_FALSE(platform::ReadWholeFile(dir / "ten.bin", out, 9));
  EXPECT_TRUE(out.empty());
  // A sparse file claiming far more than any picture: refused by its size alone.
  {
    std::ofstream huge(dir / "huge.bin", std::ios::binary);
    huge.seekp(static_cast<std::streamoff>(platform::kMaxReadFileBytes));
    huge.put('x');
  }
  EXPECT_EQ(platform::ReadRegularFile(dir / "huge.bin", out), platform::ReadResult::TooLarge);
  EXPECT_EQ(platform::ReadFailureDetail(platform::ReadResult::TooLarge, 9), "Too large: over 9 bytes");
  // Reading only the start of a file cuts it there instead.
  EXPECT_EQ(platform::ReadFileStart(dir / "ten.bin", out, 4), platform::ReadResult::Ok);
  EXPECT_EQ(out, (std::vector<uint8_t>{'0', '1', '2', '3'}));
  EXPECT_EQ(platform::ReadFileStart(dir / "ten.bin", out, 100), platform::ReadResult::Ok);
  EXPECT_EQ(out.size(), 10u);
  EXPECT_EQ(platform::ReadFileStart(dir / "huge.bin", out, 3), platform::ReadResult::Ok);
  EXPECT_EQ(out, (std::vector<uint8_t>(3, 0)));
}

TEST(WriteWholeFile, WritesRegularFilesAndRefusesPipesAndFoldersAtOnce) {
  using platform::WriteResult;
  fixtures::TempDir dir;
  fixtures::MakeBroken(dir / "folder", Broken::Directory);
  fixtures::MakeBroken(dir / "pipe", Broken::Fifo);
  fixtures::MakeBroken(dir / "read pipe", Broken::Fifo);
  // A pipe somebody reads: it opens for writing, and is refused all the same.
  const int reader = open((dir / "read pipe").c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  { std::ofstream(dir / "old.bin") << "a longer old content"; }
  const std::vector<uint8_t> bytes = {'n', 'e', 'w', 0};
  struct Case {
    std::string path;
    WriteResult problem;
  };
  const Case cases[] = {
      {dir / "new.bin", WriteResult::Ok},       {dir / "old.bin", WriteResult::Ok},
      {dir / "pipe", WriteResult::NotRegular},    {dir / "read pipe", WriteResult::NotRegular},
      {dir / "folder", WriteResult::CannotOpen},  {dir / "no/folder/x.bin", WriteResult::CannotOpen},
  };
  const fixtures::Watchdog watchdog("writing onto odd files", std::chrono::seconds(20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(platform::WriteWholeFile(c.path, bytes), c.problem);
    if (c.problem != WriteResult::Ok) continue;
    std::vector<uint8_t> written;
    ASSERT_TRUE(platform::ReadWholeFile(c.path, written));
    EXPECT_EQ(written, bytes);
  }
  close(reader);
}

// The new bytes replace the old file whole: its permissions stay, a link keeps pointing at the
// file it named, and nothing but the files themselves is left in the folder.
TEST(WriteWholeFile, ReplacesTheFileWholeAndLeavesNothingElse) {
  fixtures::TempDir dir;
  { std::ofstream(dir / "target.bin") << "old"; }
  ASSERT_EQ(chmod((dir / "target.bin").c_str(), 0640), 0);
  std::filesystem::create_symlink("target.bin", dir / "link.bin");
  const std::vector<uint8_t> bytes = {'n', 'e', 'w'};
  ASSERT_EQ(platform::WriteWholeFile(dir / "link.bin", bytes), platform::WriteResult::Ok);
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.bin"));
  std::vector<uint8_t> written;
  ASSERT_TRUE(platform::ReadWholeFile(dir / "target.bin", written));
  EXPECT_EQ(written, bytes);
  struct stat info {};
  ASSERT_EQ(stat((dir / "target.bin").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  std::string reason;
  EXPECT_EQ(platform::WriteWholeFile(dir / "no/folder/x.bin", bytes, &reason), platform::WriteResult::CannotOpen);
  EXPECT_EQ(reason, "No file can be made in " + dir.Path() + "/no/folder/: No such file or directory");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()), 2);
}

// On a disk too full for the new bytes the old file keeps its own, no half-written file is left
// beside it, and the reason names the full disk.
TEST(WriteWholeFile, AFullDiskLeavesTheOldFileAsItWas) {
  fixtures::TempDir dir;
  const std::optional<std::string> answer = fixtures::RunForked(
      [&]() -> std::string {
        if (!fixtures::PutSmallDisk(dir.Path(), 16 << 10)) return "no small disk";
        const std::string path = dir / "keep.bin";
        const std::vector<uint8_t> old = {'o', 'l', 'd'};
        if (platform::WriteWholeFile(path, old) != platform::WriteResult::Ok) return "the old file was not written";
        fixtures::FillDisk(dir / "filler");
        std::string reason;
        const std::vector<uint8_t> large(32 << 10, 'n');
        if (platform::WriteWholeFile(path, large, &reason) != platform::WriteResult::WriteFailed) return "no failure";
        std::vector<uint8_t> kept;
        if (!platform::ReadWholeFile(path, kept) || kept != old) return "the old bytes are gone";
        std::string files;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
          files += entry.path().filename().string() + " ";
        if (files != "keep.bin filler " && files != "filler keep.bin ") return "files left: " + files;
        return reason;
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer == "Writing failed: No space left on device" || *answer == "Writing failed: File too large")
      << *answer;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

long FilesIn(const std::string& folder) {
  return std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator());
}

// A file its owner made read-only is not replaced by a save: its user is refused, as opening it
// for writing would refuse, and the reason says so. Root writes it all the same, as ever.
TEST(WriteWholeFile, AReadOnlyFileIsRefusedToItsUserAndWrittenByRoot) {
  fixtures::TempDir dir;
  const std::string path = dir / "kept.bin";
  const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(dir.Path(), [&]() -> std::string {
    { std::ofstream(path) << "old"; }
    if (chmod(path.c_str(), 0444) != 0) return "no read-only file";
    std::string reason;
    if (platform::WriteWholeFile(path, {'n', 'e', 'w'}, &reason) != platform::WriteResult::CannotOpen) return "saved";
    return reason + " | " + FileText(path) + " in " + std::to_string(FilesIn(dir.Path())) + " files";
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, path + ": Permission denied | old in 1 files");

  if (geteuid() != 0) GTEST_SKIP() << "only root may write a read-only file";
  ASSERT_EQ(platform::WriteWholeFile(path, {'r', 'o', 'o', 't'}), platform::WriteResult::Ok);
  EXPECT_EQ(FileText(path), "root");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0444u);
}

// Links are written through as opening them would: a link to a file not made yet makes that file
// (the link stays), and a loop of links is refused with its reason, changing nothing.
TEST(WriteWholeFile, LinksAreWrittenThroughToFilesNotYetMadeAndLoopsAreRefused) {
  fixtures::TempDir dir;
  std::filesystem::create_directory(dir / "sub");
  std::filesystem::create_symlink("sub/made.bin", dir / "relative.bin");
  std::filesystem::create_symlink(dir / "sub/also.bin", dir / "absolute.bin");
  std::filesystem::create_symlink("relative.bin", dir / "chain.bin");  // to a link to a file not made
  for (const char* name : {"relative.bin", "absolute.bin", "chain.bin"}) {
    SCOPED_TRACE(name);
    std::string reason;
    ASSERT_EQ(platform::WriteWholeFile(dir / name, {'n', 'e', 'w'}, &reason), platform::WriteResult::Ok) << reason;
    EXPECT_TRUE(std::filesystem::is_symlink(dir / name));
    EXPECT_EQ(FileText(dir / name), "new");
  }
  EXPECT_EQ(FileText(dir / "sub/made.bin"), "new");
  EXPECT_EQ(FileText(dir / "sub/also.bin"), "new");
  EXPECT_EQ(FilesIn(dir / "sub"), 2);

  std::filesystem::create_symlink("loop-b.bin", dir / "loop-a.bin");
  std::filesystem::create_symlink("loop-a.bin", dir / "loop-b.bin");
  std::string reason;
  EXPECT_EQ(platform::WriteWholeFile(dir / "loop-a.bin", {'x'}, &reason), platform::WriteResult::CannotOpen);
  EXPECT_EQ(reason, (dir / "loop-a.bin") + ": Too many levels of symbolic links");
  std::error_code notLink;
  EXPECT_EQ(std::filesystem::read_symlink(dir / "loop-a.bin", notLink), "loop-b.bin");
  EXPECT_EQ(std::filesystem::read_symlink(dir / "loop-b.bin", notLink), "loop-a.bin");
  EXPECT_EQ(FilesIn(dir.Path()), 6);

  // In a folder everybody may write (as /tmp), another user's link is not followed, by root
  // either, as opening it would not be: the file it points at stays as it was.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a link to another user";
  { std::ofstream(dir / "mine.bin") << "mine"; }
  std::filesystem::create_directory(dir / "shared");
  ASSERT_EQ(chmod((dir / "shared").c_str(), 01777), 0);
  std::filesystem::create_symlink(dir / "mine.bin", dir / "shared/planted.bin");
  ASSERT_EQ(lchown((dir / "shared/planted.bin").c_str(), 65534, 65534), 0);
  EXPECT_EQ(platform::WriteWholeFile(dir / "shared/planted.bin", {'x'}, &reason), platform::WriteResult::CannotOpen);
  EXPECT_EQ(reason, (dir / "shared/planted.bin") + ": Permission denied");
  EXPECT_EQ(FileText(dir / "mine.bin"), "mine");
  EXPECT_TRUE(std::filesystem::is_symlink(dir / "shared/planted.bin"));
}

// Run as root, a save over another user's file leaves it theirs: owner, group and permissions.
TEST(WriteWholeFile, RootKeepsTheOwnerGroupAndPermissionsOfAnotherUsersFile) {
  if (geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  fixtures::TempDir dir;
  const std::string path = dir / "theirs.bin";
  { std::ofstream(path) << "old"; }
  ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(platform::WriteWholeFile(path, {'n', 'e', 'w'}), platform::WriteResult::Ok);
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(FileText(path), "new");
}

// What a file lets whom do, as the system's own tools show it: its mode, access list and user
// attributes (each line after the path's own).
std::string AccessOf(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return "no file";
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
  std::string text = std::string(mode) + " " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid) + "\n";
  const std::string command = "getfacl -cpn '" + path + "' 2>&1; getfattr -d -m '^user\\.' --absolute-names '" + path +
                              "' 2>&1 | grep -v '^# file'";
  FILE* out = popen(command.c_str(), "r");
  if (!out) return "no getfacl";
  char chunk[512];
  for (std::size_t n; (n = fread(chunk, 1, sizeof chunk, out)) > 0;) text.append(chunk, n);
  pclose(out);
  return text;
}

// A replaced file keeps its access list (a named user may still write it, its group no more than
// before) and its user attributes, and takes no list the folder hands down to new files: saved
// by root or by its ordinary owner. A user saving a file whose group is not theirs to give makes
// it theirs, and no group gets more than the file's own group had.
TEST(WriteWholeFile, KeepsTheAccessListAndAttributesAndWidensNothing) {
  if (std::system("setfacl --version >/dev/null 2>&1 && setfattr --version >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "setfacl and setfattr (packages acl and attr) are not installed";
  for (const bool ordinary : {false, true}) {
    SCOPED_TRACE(ordinary ? "its ordinary owner" : "root");
    fixtures::TempDir dir;
    if (setxattr(dir.Path().c_str(), "user.probe", "1", 1, 0) != 0)
      GTEST_SKIP() << "the disk of " << dir.Path() << " keeps no user attributes: " << std::strerror(errno);
    const auto scenario = [&]() -> std::string {
      const std::string listed = dir / "listed.bin", plain = dir / "plain.bin";
      std::ofstream(listed) << "old";
      std::ofstream(plain) << "old";
      if (chmod(listed.c_str(), 0640) != 0 || chmod(plain.c_str(), 0640) != 0) return "no mode";
      const std::string setup = "setfacl -m u:12345:rw '" + listed + "' && setfattr -n user.origin -v editor '" +
                                listed + "' && setfacl -d -m u:23456:rw '" + dir.Path() + "'";
      if (std::system(setup.c_str()) != 0) return "no access list: " + setup;
      const std::string before = AccessOf(listed) + AccessOf(plain);
      std::string reason;
      for (const std::string& path : {listed, plain})
        if (platform::WriteWholeFile(path, {'n', 'e', 'w'}, &reason) != platform::WriteResult::Ok) return reason;
      const std::string after = AccessOf(listed) + AccessOf(plain);
      return after == before && FileText(listed) == "new" ? "kept" : before + "became\n" + after;
    };
    const std::optional<std::string> answer =
        ordinary ? fixtures::RunAsOrdinaryUser(dir.Path(), scenario) : std::optional<std::string>(scenario());
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "kept");
  }

  // Root's file with a list that lets the user nobody write it, saved by nobody: the file becomes
  // nobody's (the owner is not theirs to give), and neither nobody's group nor the named user
  // gains anything.
  if (geteuid() != 0) GTEST_SKIP() << "only root can make a file another user saves";
  fixtures::TempDir dir;
  const std::string path = dir / "roots.bin";
  std::ofstream(path) << "old";
  ASSERT_EQ(chmod(path.c_str(), 0640), 0);
  ASSERT_EQ(std::system(("setfacl -m u:nobody:rw '" + path + "'").c_str()), 0);
  const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(dir.Path(), [&]() -> std::string {
    std::string reason;
    if (platform::WriteWholeFile(path, {'n', 'e', 'w'}, &reason) != platform::WriteResult::Ok) return reason;
    return AccessOf(path);
  });
  ASSERT_TRUE(answer.has_value());
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  EXPECT_EQ(*answer, "0660 " + std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid) + "\n" +
                         "user::rw-\nuser:" + std::to_string(nobody->pw_uid) +
                         ":rw-\ngroup::---\nmask::rw-\nother::---\n\n");
}

// In a folder whose default access list new files take, a replaced file without a list of its own
// keeps attributes that fill nearly all the room a file has for them (an ext4 disk of 1 KB
// blocks): what the folder gave the new file goes before the old file's attributes come.
TEST(WriteWholeFile, AFoldersDefaultAccessListTakesNoRoomFromTheOldFilesAttributes) {
  if (std::system("setfacl --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "setfacl (package acl) is not installed";
  fixtures::TempDir disk;
  const std::optional<std::string> answer = fixtures::RunForked(
      [&]() -> std::string {
        const std::string why = fixtures::PutExt4Disk(disk.Path(), 32 << 20, 1024);
        if (!why.empty()) return "skip: " + why;
        const std::string folder = disk / "saves", path = folder + "/kept.bin";
        std::filesystem::create_directory(folder);
        std::ofstream(path) << "old";
        const std::string small(60, 's'), big(968, 'b');
        if (setxattr(path.c_str(), "user.small", small.data(), small.size(), 0) != 0 ||
            setxattr(path.c_str(), "user.big", big.data(), big.size(), 0) != 0)
          return std::string("no room for the attributes: ") + std::strerror(errno);
        if (std::system(("setfacl -d -m u:23456:rw '" + folder + "'").c_str()) != 0) return "no default list";
        const std::string before = AccessOf(path);
        std::string reason;
        if (platform::WriteWholeFile(path, {'n', 'e', 'w'}, &reason) != platform::WriteResult::Ok) return reason;
        const std::string after = AccessOf(path);
        return after == before && FileText(path) == "new" ? "kept" : before + "became\n" + after;
      },
      std::chrono::seconds(120));
  ASSERT_TRUE(answer.has_value());
  if (answer->rfind("skip: ", 0) == 0) GTEST_SKIP() << answer->substr(6);
  EXPECT_EQ(*answer, "kept");
}

// An ordinary user's save keeps a setgid bit only with the group and a setuid bit only with the
// owner: where one is not theirs to give, the file loses the bit with it, as a change of owner
// drops it.
TEST(WriteWholeFile, ASetuidOrSetgidFileKeepsTheBitOnlyWithItsOwnerAndGroup) {
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file an owner or group its ordinary user has not";
  const passwd* nobody = getpwnam("nobody");
  ASSERT_NE(nobody, nullptr);
  const std::string own = std::to_string(nobody->pw_uid) + ":" + std::to_string(nobody->pw_gid);
  struct Case {
    uid_t owner;
    gid_t group;
    mode_t mode;
    std::string after;
  } cases[] = {
      {nobody->pw_uid, 0, 02670, "0600 " + own},
      {nobody->pw_uid, nobody->pw_gid, 02670, "2670 " + own},
      {0, nobody->pw_gid, 04666, "0666 " + own},
      {nobody->pw_uid, nobody->pw_gid, 06750, "6750 " + own},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.owner) + ":" + std::to_string(c.group));
    fixtures::TempDir dir;
    const std::string path = dir / "shared.bin";
    std::ofstream(path) << "old";
    ASSERT_EQ(chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(dir.Path(), [&]() -> std::string {
      std::string reason;
      if (platform::WriteWholeFile(path, {'n', 'e', 'w'}, &reason) != platform::WriteResult::Ok) return reason;
      struct stat info {};
      stat(path.c_str(), &info);
      char mode[8];
      std::snprintf(mode, sizeof mode, "%04o", info.st_mode & 07777);
      return std::string(mode) + " " + std::to_string(info.st_uid) + ":" + std::to_string(info.st_gid);
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.after);
  }
}

// A save killed part way leaves its new file behind, a makedata run its folder; a later save in
// that folder clears such leftovers once old, and in a folder of theirs only this user's own
// files and folders. It never clears one a live writer holds (its lock), one that may have only
// just been made, another user's, nor any name that only looks like theirs.
TEST(WriteWholeFile, ASaveClearsWhatKilledWritersLeftAndNothingElse) {
  fixtures::TempDir dir;
  const std::string path = dir / "keep.bin";
  const bool root = geteuid() == 0;
  const std::string fresh = dir / platform::TemporaryName(".save-", ".new");
  const std::string held = dir / platform::TemporaryName(".save-", ".new");
  const std::string theirs = dir / platform::TemporaryName(".save-", ".new");
  const std::string run = dir / platform::TemporaryName(".makedata-");
  std::ofstream(fresh) << "x";
  std::ofstream(held) << "x";
  fixtures::MakeOld(held);
  const int live = open(held.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  // Only root can give a file to another user: an ordinary user's own is cleared.
  if (root) {
    std::filesystem::create_directory(run);
    std::ofstream(theirs) << "x";
    ASSERT_EQ(lchown(theirs.c_str(), 65534, 65534), 0);
    std::ofstream(run + "/theirs.txt") << "x";
    ASSERT_EQ(lchown((run + "/theirs.txt").c_str(), 65534, 65534), 0);
  }
  fixtures::PlantLookAlikes(dir.Path(), "keep.bin");
  const std::string kept = fixtures::OwnersAndSizes(dir.Path());
  if (!root) std::ofstream(theirs) << "x";
  fixtures::MakeOld(theirs);
  std::filesystem::create_directories(run + "/datafiles/cdf");
  std::ofstream(run + "/datafiles/cdf/a.cdf") << "x";
  std::ofstream(run + "/story.txt") << "x";
  for (const char* name : {"/datafiles/cdf", "/datafiles", ""}) fixtures::MakeOld(run + name);
  // A save killed by the system as it writes past the size a file may have here.
  const pid_t killed = fixtures::Spawn([&] {
    signal(SIGXFSZ, SIG_DFL);
    const rlimit limit{1000, 1000};
    setrlimit(RLIMIT_FSIZE, &limit);
    platform::WriteWholeFile(path, std::vector<uint8_t>(4096, 'k'));
  });
  ASSERT_EQ(fixtures::WaitFor(killed, std::chrono::seconds(60)), 128 + SIGXFSZ);
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
    if (kept.find(entry.path().filename().string() + " ") == std::string::npos) left.push_back(entry.path());
  ASSERT_EQ(left.size(), root ? 1u : 3u);  // with this user's own in place of another's
  for (const std::string& leftover : left) fixtures::MakeOld(leftover);

  ASSERT_EQ(platform::WriteWholeFile(path, {'n', 'e', 'w'}), platform::WriteResult::Ok);
  close(live);
  EXPECT_EQ(fixtures::OwnersAndSizes(dir.Path()), kept + "keep.bin " + std::to_string(geteuid()) + " 3\n");
  EXPECT_EQ(FileText(path), "new");
}

// Every name the folder can hold can be saved, the longest (255 bytes) too, new or replaced; a
// longer one is refused with a reason that names the file, not its folder.
TEST(WriteWholeFile, NamesUpToTheLongestLegalOneAreSaved) {
  fixtures::TempDir dir;
  for (const std::size_t length : {std::size_t{241}, std::size_t{242}, std::size_t{250}, std::size_t{255}}) {
    SCOPED_TRACE(length);
    const std::string path = dir / std::string(length, 'n');
    std::string reason;
    EXPECT_EQ(platform::WriteWholeFile(path, {'o', 'n', 'e'}, &reason), platform::WriteResult::Ok) << reason;
    EXPECT_EQ(platform::WriteWholeFile(path, {'t', 'w', 'o'}, &reason), platform::WriteResult::Ok) << reason;
    EXPECT_EQ(FileText(path), "two");
  }
  const std::string tooLong = dir / std::string(256, 'n');
  std::string reason;
  EXPECT_EQ(platform::WriteWholeFile(tooLong, {'x'}, &reason), platform::WriteResult::CannotOpen);
  EXPECT_EQ(reason, tooLong + ": File name too long");
  EXPECT_EQ(FilesIn(dir.Path()), 4);
}

}  // namespace
