// The texts the menus read from the working directory (story, credits and the server history),
// when something other than a regular file stands at their names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "fixtures/broken_files.h"
#include "fixtures/forked_run.h"
#include "fixtures/temp_dir.h"
#include "match/menus/screens.h"
#include "match/net/server_history.h"

namespace {

using namespace std::chrono_literals;
using fixtures::Broken;

constexpr auto kLimit = 20s;  // a read that waits is a hang: far longer than any read takes

// lstat does not follow a symlink, so the path itself is judged; anything that is not a fifo or a
// directory, such as a symlink or a socket, counts as "file".
std::string Kind(const std::string& path) {
  struct stat info {};
  if (lstat(path.c_str(), &info) != 0) return "missing";
  if (S_ISFIFO(info.st_mode)) return "fifo";
  if (S_ISDIR(info.st_mode)) return "folder";
  return "file";
}

TEST(OutsideTexts, APipeOrAFolderInPlaceOfATextIsNeverWaitedOn) {
  struct Case {
    const char* file;
    std::optional<Broken> kind;  // nothing: no file at all
    std::string shown;
  };
  // For a broken history the expected text is zero entries loaded, one counted after the join even
  // though the path can't hold a file, and the path still its broken kind.
  const std::string history = "history 0, after a join 1, the path still a ";
  const Case cases[] = {
      {"credits.txt", Broken::Fifo, "Error Loading Credits"},
      {"credits.txt", Broken::Directory, "Error Loading Credits"},
      {"credits.txt", std::nullopt, "Error Loading Credits"},
      {"story.txt", Broken::Fifo, "Error Loading Credits"},
      {SERVER_HISTORY_FILE, Broken::Fifo, history + "fifo"},
      {SERVER_HISTORY_FILE, Broken::Directory, history + "folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " as " + (c.kind ? fixtures::BrokenName(*c.kind) : "nothing"));
    fixtures::TempDir dir;
    if (c.kind) fixtures::MakeBroken(dir / c.file, *c.kind);
    // The check runs in a forked child, so a read that blocks on a fifo can be abandoned after
    // kLimit, and the child's chdir leaves the test's own working directory alone.
    const std::optional<std::string> shown = fixtures::RunForked(
        [&] {
          fixtures::ScopedChdir here(dir.Path());
          // Story and credits return the loader's text directly; only the history builds a summary
          // string.
          if (std::string(c.file) != SERVER_HISTORY_FILE) return LoadTextFile(c.file);
          LoadServerHistory();
          const int32_t loaded = GetServerHistoryCount();
          AddServerHistory("10.0.0.1");
          return "history " + std::to_string(loaded) + ", after a join " + std::to_string(GetServerHistoryCount()) +
                 ", the path still a " + Kind(c.file);
        },
        kLimit);
    ASSERT_TRUE(shown.has_value()) << "the read hung";
    EXPECT_EQ(*shown, c.shown);
  }
}

TEST(OutsideTexts, ATextDropsCarriageReturnsEndsAtAZeroAndKeeps65535Characters) {
  fixtures::TempDir dir;
  fixtures::ScopedChdir here(dir.Path());
  // The temporary stream is flushed and closed at the end of the statement, before the read, and
  // the explicit length keeps the embedded zero and everything after it in the file.
  std::ofstream("story.txt", std::ios::binary) << std::string("Once upon\r\na time\0unread", 25);
  EXPECT_EQ(LoadTextFile("story.txt"), "Once upon\na time");
  // 70000 characters exceed the cap, so only the first 65535 come back.
  std::ofstream("credits.txt", std::ios::binary) << std::string(70000, 'c');
  EXPECT_EQ(LoadTextFile("credits.txt"), std::string(65535, 'c'));
}

}  // namespace
