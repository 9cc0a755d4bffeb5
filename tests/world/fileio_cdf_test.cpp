/*
 * Checks the collision file format: a 12-byte head of the tag "CDF" with its zero byte and two
 * little-endian 32-bit counts (frames, then slots per frame), followed by 20 bytes for each slot.
 * Loads go through Load for a path or LoadFromBytes for a buffer and must refuse bad heads, sizes
 * and overflowing counts without touching the object's current table. Saves write exactly the
 * requested frames and slots from a table made by AllocateTable, refuse counts the table cannot
 * supply, and report messages whose text depends on whether the object was made for the game or
 * the editor.
 */
#include <gtest/gtest.h>

#include "world/fileio/fileio_cdf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ScratchDir;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

TEST(FileioCDF, SavesTheLayoutAndLoadsBackToTheSameBytes) {
  ScratchDir dir;
  // Three frames of two slots each, indexed as table[frame][slot].
  CollisionTable table = CFileioCDF::AllocateTable(3, 2);
  table[0][0] = {1, 2, 30, 40, 0};
  table[2][1] = {5, 6, 7, 8, 1};
  table[1][1] = {9, 9, 0, 9, 3};  // a free slot with other fields set keeps them
  CFileioCDF cdf;
  cdf.Save(dir.File("a.cdf"), 3, 2, table);
  const Bytes written = ReadAll(dir.File("a.cdf"));
  // 12 + 20 * 6 = 132 bytes.
  ASSERT_EQ(written.size(), 12u + 20u * 3 * 2);
  EXPECT_EQ(Bytes(written.begin(), written.begin() + 12),
            (Bytes{'C', 'D', 'F', 0, 3, 0, 0, 0, 2, 0, 0, 0}));

  CFileioCDF loaded;
  loaded.Load(dir.File("a.cdf"));
  EXPECT_EQ(loaded.GetNumFrames(), 3);
  EXPECT_EQ(loaded.GetNumRects(), 2);
  EXPECT_EQ(loaded.GetRects(), table);
  // Saving the loaded object back to memory reproduces the file byte for byte.
  EXPECT_EQ(loaded.SaveToBytes(), written);
}

}  // namespace

namespace {

// Counts go at offsets 4 and 8 after the four tag bytes.
Bytes Head(std::uint32_t n, std::uint32_t m) {
  Bytes bytes{'C', 'D', 'F', 0, 0, 0, 0, 0, 0, 0, 0, 0};
  fileio_test::PutU32(bytes, 4, n);
  fileio_test::PutU32(bytes, 8, m);
  return bytes;
}

// With either count zero the table is empty, yet the save keeps both counts in the head, so
// Head(0, 4) comes back with its 4.
TEST(FileioCDF, EmptyTablesWriteTheHeadAlone) {
  ScratchDir dir;
  for (const Bytes& file : {Head(0, 4), Head(5, 0)}) {
    CFileioCDF cdf;
    cdf.LoadFromBytes(file, "x.cdf");
    EXPECT_TRUE(cdf.GetRects().IsEmpty());
    cdf.Save(dir.File("e.cdf"), cdf.GetNumFrames(), cdf.GetNumRects(), cdf.GetRects());
    EXPECT_EQ(ReadAll(dir.File("e.cdf")), file);
  }
  CFileioCDF cdf;
  // A freshly allocated table is all zero, so its 6 slots write 120 zero bytes.
  cdf.Save(dir.File("z.cdf"), 2, 3, CFileioCDF::AllocateTable(2, 3));
  Bytes zeros = Head(2, 3);
  zeros.resize(12 + 20 * 6, 0);
  EXPECT_EQ(ReadAll(dir.File("z.cdf")), zeros);
}

TEST(FileioCDF, TheGameNamesTheFileInItsLoadMessagesAndTheEditorDoesNot) {
  ScratchDir dir;
  const std::string missing = dir.File("datafiles/cdf/none.cdf");
  const std::string bad = dir.File("bad.cdf");
  WriteAll(bad, {'C', 'D', 'X', 0, 0, 0, 0, 0, 0, 0, 0, 0});
  CFileioCDF game;
  // The default object is the game's; only the editor's messages leave out the path.
  CFileioCDF editor(FileioProgram::Editor);
  EXPECT_EQ(ThrownText([&] { game.Load(missing); }), "(CFileioCDF::Load) File Not Found: " + missing);
  EXPECT_EQ(ThrownText([&] { editor.Load(missing); }), "(CFileioCDF::Load) File Not Found");
  EXPECT_EQ(ThrownText([&] { game.Load(bad); }), "(CFileioCDF::Load) Invalid CDF: " + bad);
  EXPECT_EQ(ThrownText([&] { editor.Load(bad); }), "(CFileioCDF::Load) Invalid CDF");
}

TEST(FileioCDF, BadFilesAreRefusedAndChangeNothing) {
  Bytes good = Head(2, 1);
  // Two frames of one slot need 40 bytes after the head; filling them with 7 makes any change
  // visible.
  good.resize(12 + 40, 7);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  Bytes cut = good;
  cut.pop_back();
  Bytes wrapping = Head(429509837, 2147418113);  // 20nm is 2^64 + 4
  // Four bytes past the head match the wrapped size, so only an overflow check on the product can
  // refuse this file.
  wrapping.resize(wrapping.size() + 4);
  const Case cases[] = {
      {"short head", Bytes(good.begin(), good.begin() + 8)},
      {"tag without its zero byte", Bytes{'C', 'D', 'F', '1', 0, 0, 0, 0, 0, 0, 0, 0}},
      {"negative frame count", Head(0xFFFFFFFFu, 1)},
      {"negative slot count", Head(1, 0x80000000u)},
      {"counts beyond the end", Head(0x7FFFFFFFu, 0x7FFFFFFFu)},
      {"counts whose byte size wraps", wrapping},
      {"rows cut short", cut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFileioCDF cdf;
    // Loading a good file first shows that the refused load that follows leaves counts and slots
    // as they were.
    cdf.LoadFromBytes(good, "good.cdf");
    EXPECT_EQ(ThrownText([&] { cdf.LoadFromBytes(c.bytes, "bad.cdf"); }), "(CFileioCDF::Load) Invalid CDF: bad.cdf");
    EXPECT_EQ(cdf.GetNumFrames(), 2);
    EXPECT_EQ(cdf.GetNumRects(), 1);
    EXPECT_EQ(cdf.SaveToBytes(), good);
  }
}

TEST(FileioCDF, SavesNeverReadPastTheTable) {
  ScratchDir dir;
  const std::string path = dir.File("keep.cdf");
  WriteAll(path, {1, 2, 3});
  CollisionTable table = CFileioCDF::AllocateTable(2, 3);
  CFileioCDF cdf;
  // Each pair asks for more frames or slots than the 2 x 3 table holds, or a negative count; all
  // are refused before the file is opened.
  for (const auto& counts : {std::pair{3, 3}, std::pair{2, 4}, std::pair{-1, 3}, std::pair{2, -1}}) {
    EXPECT_EQ(ThrownText([&] { cdf.Save(path, counts.first, counts.second, table); }),
              "(CFileioCDF::Save) Collision Table Too Small");
  }
  EXPECT_EQ(ReadAll(path), (Bytes{1, 2, 3}));
  // The second line says why no file could be made.
  EXPECT_EQ(ThrownText([&] { cdf.Save(dir.File("no/dir.cdf"), 1, 1, table); }),
            "(CFileioCDF::Save) File Not Found\nNo file can be made in " + dir.File("no/") + ": No such file or directory");

  // Fewer slots than the table holds: the first slots of each frame, and the object keeps them.
  table[0][0] = {1, 1, 2, 2, 0};
  // Slot 2 lies beyond the one slot saved per frame, so it is not written.
  table[0][2] = {9, 9, 9, 9, 9};
  table[1][0] = {3, 3, 4, 4, 1};
  cdf.Save(path, 2, 1, table);
  CFileioCDF loaded;
  loaded.Load(path);
  EXPECT_EQ(loaded.GetRects()[0][0], table[0][0]);
  EXPECT_EQ(loaded.GetRects()[1][0], table[1][0]);
  // After a save the object holds the saved 2 x 1 table, equal to what a fresh load reads back.
  EXPECT_EQ(cdf.GetRects(), loaded.GetRects());
  EXPECT_EQ(cdf.GetNumRects(), 1);
}

TEST(FileioCDF, CopyTableCopiesBetweenShapes) {
  CollisionTable small = CFileioCDF::AllocateTable(2, 2);
  small[1][1] = {1, 2, 3, 4, 2};
  CollisionTable wide = CFileioCDF::AllocateTable(3, 5);
  CFileioCDF::CopyTable(small, wide, 2, 2);
  EXPECT_EQ(wide[1][1], small[1][1]);
  // Copying three frames out of a two-frame source fails with a message rather than reading past
  // it.
  EXPECT_NE(ThrownText([&] { CFileioCDF::CopyTable(small, wide, 3, 2); }), "");
  CFileioCDF::FreeTable(wide);
  EXPECT_TRUE(wide.IsEmpty());
}

}  // namespace
