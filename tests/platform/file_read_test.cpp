#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "fixtures/broken_files.h"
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

}  // namespace
