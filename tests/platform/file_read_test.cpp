#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "fixtures/broken_files.h"
#include "fixtures/temp_dir.h"
#include "fixtures/watchdog.h"
#include "platform/file_read.h"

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

  struct Case {
    std::string path;
    bool read;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {dir / "good.bin", true, content},
      {dir.Path() + "\\good.bin", true, content},  // '\' reads as '/'
      {dir / "link.bin", true, content},
      {dir / "empty.bin", true, {}},
      {dir / "missing.bin", false, {}},
      {"", false, {}},
      {dir / "folder", false, {}},
      {dir / "pipe", false, {}},
      {"/dev/zero", false, {}},
  };
  const fixtures::Watchdog watchdog("reading odd files", std::chrono::seconds(20));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<uint8_t> out = {1, 2, 3};
    EXPECT_EQ(platform::ReadWholeFile(c.path, out), c.read);
    EXPECT_EQ(out, c.bytes);
  }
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
  EXPECT_FALSE(platform::ReadWholeFile(dir / "huge.bin", out));
}

}  // namespace
