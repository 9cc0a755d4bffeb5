// The editor's saves on a disk too full for them, or over a file made read-only: the old file
// keeps its bytes, nothing else is left beside it, and the message says why the save failed.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "fixtures/forked_run.h"
#include "fixtures/other_user.h"
#include "fixtures/small_disk.h"
#include "fixtures/temp_dir.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

struct SaveCase {
  const char* file;
  std::function<void(const std::string&)> save;
  const char* message;  // its first line
};

// Saves over an old file in the folder, which `mount` puts a disk under and `fill` then leaves
// without room, in a forked copy: the save's message, or what else went wrong (the old bytes gone,
// a file left beside them).
std::optional<std::string> SaveOnAFullDisk(const SaveCase& c, const fixtures::TempDir& dir,
                                           const std::function<bool(const std::string&)>& mount,
                                           const std::function<void(const std::string&)>& fill) {
  return fixtures::RunForked(
      [&]() -> std::string {
        if (!mount(dir.Path())) return "no disk";
        const Bytes old(40, 7);
        WriteAll(dir / c.file, old);
        fill(dir.Path());
        const std::string message = ThrownText([&] { c.save(dir / c.file); });
        if (ReadAll(dir / c.file) != old) return "the old bytes are gone";
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
          const std::string name = entry.path().filename();
          if (name != c.file && !name.starts_with("filler")) return "a file was left behind: " + name;
        }
        return message;
      },
      std::chrono::seconds(60));
}

TEST(FileioSaves, AFullDiskLeavesTheOldFileAsItWas) {
  const std::vector<FrameTiming> frames(3000, FrameTiming{100, 0});  // 24 kB, more than the disk
  const CollisionTable table = CFileioCDF::AllocateTable(3000, 2);
  const SaveCase cases[] = {
      {"keep.odf",
       [&](const std::string& path) {
         CFileioODF().Save(path, "ODF", 3000, frames, ObjectHeader{0, 71, 64, 32}, nullptr, nullptr, {});
       },
       "(CFileioODF::Save) Error Saving File\n"},
      {"keep.cdf", [&](const std::string& path) { CFileioCDF().Save(path, 3000, 2, table); },
       "(CFileioCDF::Save) Error Saving File\n"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.file);
    const fixtures::TempDir dir;
    const std::optional<std::string> answer = SaveOnAFullDisk(
        c, dir, [](const std::string& folder) { return fixtures::PutSmallDisk(folder, 16 << 10); },
        [](const std::string& folder) { fixtures::FillDisk(folder + "/filler"); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_TRUE(*answer == c.message + std::string("Writing failed: No space left on device") ||
                *answer == c.message + std::string("Writing failed: File too large"))
        << *answer;
  }
}

// A disk whose every file entry is taken has room for no new file: each kind of save says that it
// failed and why, and the old file keeps its bytes.
TEST(FileioSaves, ADiskWithoutRoomForAnotherFileFailsTheSaveWithItsReason) {
  const SaveCase cases[] = {
      {"keep.odf",
       [](const std::string& path) {
         CFileioODF().Save(path, "ODF", 1, std::vector<FrameTiming>(1), ObjectHeader{}, nullptr, nullptr, {});
       },
       "(CFileioODF::Save) Error Saving File\n"},
      {"keep.cdf", [](const std::string& path) { CFileioCDF().Save(path, 1, 1, CFileioCDF::AllocateTable(1, 1)); },
       "(CFileioCDF::Save) Error Saving File\n"},
      {"keep.ldf", [](const std::string& path) { CFileioLDF().Save(path); }, "(CFileioLDF::Save) Error Saving File\n"},
  };
  for (const SaveCase& c : cases) {
    SCOPED_TRACE(c.file);
    const fixtures::TempDir dir;
    const std::optional<std::string> answer = SaveOnAFullDisk(
        c, dir, [](const std::string& folder) { return fixtures::PutDiskOfFewFiles(folder, 16); },
        [](const std::string& folder) { fixtures::FillFileTable(folder, "filler"); });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, c.message + ("No file can be made in " + dir.Path() + "/: No space left on device"));
  }
}

// A collision file saved into a read-only folder: the first line as always, the reason below.
TEST(FileioSaves, AReadOnlyFolderIsNamedAsTheReason) {
  fixtures::TempDir dir;
  const std::optional<std::string> answer = fixtures::RunForked(
      [&]() -> std::string {
        if (!fixtures::PutSmallDisk(dir.Path(), 16 << 10, true)) return "no read-only disk";
        return ThrownText([&] { CFileioCDF().Save(dir / "x.cdf", 1, 1, CFileioCDF::AllocateTable(1, 1)); });
      },
      std::chrono::seconds(60));
  ASSERT_TRUE(answer.has_value());
  const std::string first = "(CFileioCDF::Save) File Not Found\nNo file can be made in " + dir.Path() + "/: ";
  EXPECT_TRUE(*answer == first + "Read-only file system" || *answer == first + "Permission denied") << *answer;
}

// Each kind of file its owner made read-only: the save is refused as opening it for writing
// would be, the file keeps its bytes, and the reason is the message's second line.
TEST(FileioSaves, AReadOnlyFileIsRefusedAndKept) {
  const std::vector<FrameTiming> frames(1);
  fixtures::TempDir dir;
  const std::optional<std::string> answer = fixtures::RunAsOrdinaryUser(dir.Path(), [&]() -> std::string {
    std::string messages;
    const Bytes old(40, 7);
    for (const char* name : {"ro.odf", "ro.cdf"}) {
      WriteAll(dir / name, old);
      if (chmod((dir / name).c_str(), 0444) != 0) return "no read-only file";
    }
    messages += ThrownText([&] {
      CFileioODF().Save(dir / "ro.odf", "ODF", 1, frames, ObjectHeader{}, nullptr, nullptr, {});
    }) + "|";
    messages += ThrownText([&] { CFileioCDF().Save(dir / "ro.cdf", 1, 1, CFileioCDF::AllocateTable(1, 1)); }) + "|";
    for (const char* name : {"ro.odf", "ro.cdf"})
      if (ReadAll(dir / name) != old) messages += std::string(name) + " changed|";
    if (std::distance(std::filesystem::directory_iterator(dir.Path()), std::filesystem::directory_iterator()) != 2)
      messages += "a file was left behind";
    return messages;
  });
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(*answer, "(CFileioODF::Save) Error Saving File\n" + (dir / "ro.odf") + ": Permission denied|" +
                         "(CFileioCDF::Save) File Not Found\n" + (dir / "ro.cdf") + ": Permission denied|");
}

}  // namespace
