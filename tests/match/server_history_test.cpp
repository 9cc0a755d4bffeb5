#include "match/net/server_history.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/forked_run.h"
#include "fixtures/other_user.h"
#include "fixtures/small_disk.h"
#include "fixtures/temp_dir.h"

namespace {

using namespace std::string_literals;

class ServerHistory : public testing::Test {
 protected:
  std::string FileBytes() const {
    std::ifstream in(SERVER_HISTORY_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  void WriteBytes(const std::string& bytes) const { std::ofstream(SERVER_HISTORY_FILE, std::ios::binary) << bytes; }
  std::string Entry(int32_t i) const { return GetServerHistory(i); }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
};

TEST_F(ServerHistory, NewestFirstWithAZeroByteAfterTheLast) {
  LoadServerHistory();
  EXPECT_EQ(GetServerHistoryCount(), 0);
  EXPECT_EQ(FileBytes(), "");

  AddServerHistory("127.0.0.1");
  EXPECT_EQ(FileBytes(), "127.0.0.1\0"s);
  AddServerHistory("127.0.0.2");
  EXPECT_EQ(FileBytes(), "127.0.0.2\n127.0.0.1\0"s);
  AddServerHistory("127.0.0.1");
  EXPECT_EQ(FileBytes(), "127.0.0.1\n127.0.0.2\0"s);
  EXPECT_EQ(GetServerHistoryCount(), 2);
}

TEST_F(ServerHistory, AKnownAddressMovesToTheFrontAndTheOthersKeepTheirOrder) {
  WriteBytes("10.0.0.1\n10.0.0.2\n10.0.0.3\n10.0.0.4\n10.0.0.5\0"s);
  AddServerHistory("10.0.0.3");
  EXPECT_EQ(FileBytes(), "10.0.0.3\n10.0.0.1\n10.0.0.2\n10.0.0.4\n10.0.0.5\0"s);
  EXPECT_EQ(GetServerHistoryCount(), 5);
}

// A disk too full for the longer history: the file keeps the old addresses, nothing is left
// beside it, and the game goes on.
TEST_F(ServerHistory, AFullDiskKeepsTheOldFile) {
  const std::string old = "10.0.0.1\n10.0.0.2\n10.0.0.3\n10.0.0.4\n10.0.0.5\n10.0.0.6\0"s;
  const std::optional<std::string> answer = fixtures::RunForked(
      [&]() -> std::string {
        // 54 bytes fill the one page of the disk; 70 do not fit.
        if (!fixtures::PutSmallDisk(m_dir.Path(), 64) || chdir(m_dir.Path().c_str()) != 0) return "no small disk";
        WriteBytes(old);
        fixtures::FillDisk("filler");
        AddServerHistory("192.168.100.200");
        const auto files = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
        return FileBytes() + " in " + std::to_string(files) + " files";
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, old + " in 2 files");
}

TEST_F(ServerHistory, AnEleventhAddressDropsTheOldest) {
  for (int i = 1; i <= 10; ++i) AddServerHistory(("10.0.0." + std::to_string(i)).c_str());
  EXPECT_EQ(GetServerHistoryCount(), 10);
  AddServerHistory("10.0.0.11");
  LoadServerHistory();
  ASSERT_EQ(GetServerHistoryCount(), 10);
  EXPECT_EQ(Entry(0), "10.0.0.11");
  EXPECT_EQ(Entry(9), "10.0.0.2");
  EXPECT_EQ(GetServerHistory(10), nullptr);
  EXPECT_EQ(GetServerHistory(-1), nullptr);
}

TEST_F(ServerHistory, FilesFromElsewhereLoseNothing) {
  struct Case {
    std::string bytes;
    std::vector<std::string> entries;
  };
  const Case cases[] = {
      // A 20-character line keeps its first 15; the next line follows as usual.
      {"12345678901234567890\n1.2.3.4\0"s, {"123456789012345", "1.2.3.4"}},
      // CRLF line ends, empty lines, no zero byte at the end.
      {"1.1.1.1\r\n\r\n\n2.2.2.2\r\n3.3.3.3\r\n"s, {"1.1.1.1", "2.2.2.2", "3.3.3.3"}},
      // A zero byte ends the file.
      {"1.1.1.1\0"
       "2.2.2.2\n"s,
       {"1.1.1.1"}},
      // Twelve lines: the first ten count.
      {"a\nb\nc\nd\ne\nf\ng\nh\ni\nj\nk\nl\n"s, {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}},
  };
  for (const Case& c : cases) {
    WriteBytes(c.bytes);
    LoadServerHistory();
    ASSERT_EQ(GetServerHistoryCount(), static_cast<int32_t>(c.entries.size())) << c.bytes;
    for (size_t i = 0; i < c.entries.size(); ++i) EXPECT_EQ(Entry(static_cast<int32_t>(i)), c.entries[i]);
  }
  // Saved again, the CRLF file keeps all three entries.
  WriteBytes("1.1.1.1\r\n\r\n2.2.2.2\r\n3.3.3.3\r\n"s);
  AddServerHistory("4.4.4.4");
  EXPECT_EQ(FileBytes(), "4.4.4.4\n1.1.1.1\n2.2.2.2\n3.3.3.3\0"s);
}

TEST_F(ServerHistory, AFileThatCannotBeWrittenIsLostSilently) {
  std::filesystem::create_directory(SERVER_HISTORY_FILE);  // a folder in the file's place
  AddServerHistory("127.0.0.1");
  EXPECT_EQ(GetServerHistoryCount(), 1);
  LoadServerHistory();
  EXPECT_EQ(GetServerHistoryCount(), 0);
}

// A history the user cannot read (mode 000, or write-only) or made read-only stays as it is after
// a join: the joined address is in the table for this run only.
TEST_F(ServerHistory, AFileThatCannotBeReadOrWasMadeReadOnlyIsKept) {
  const std::string old = "10.0.0.1\n10.0.0.2\0"s;
  const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(m_dir.Path(), [&]() -> std::string {
    if (chdir(m_dir.Path().c_str()) != 0) return "no folder";
    std::string seen;
    for (const mode_t mode : {mode_t{0000}, mode_t{0200}, mode_t{0444}}) {
      WriteBytes(old);
      chmod(SERVER_HISTORY_FILE, mode);
      AddServerHistory("192.168.0.9");
      const std::string first = GetServerHistory(0);
      chmod(SERVER_HISTORY_FILE, 0600);
      const auto files = std::distance(std::filesystem::directory_iterator("."), std::filesystem::directory_iterator());
      seen += first + ": " + (FileBytes() == old ? "kept" : "replaced") + " in " + std::to_string(files) + " files; ";
    }
    return seen;
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "192.168.0.9: kept in 1 files; 192.168.0.9: kept in 1 files; 192.168.0.9: kept in 1 files; ");
}

}  // namespace
