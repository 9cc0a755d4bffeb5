#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/broken_files.h"
#include "fixtures/forked_run.h"
#include "fixtures/small_disk.h"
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

}  // namespace
