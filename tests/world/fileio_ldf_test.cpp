/*
 * Checks the level data file's reader and writer. The layout is a 228-byte head and 44-byte object
 * records, followed by a graph section: a 4-byte node count, 12 bytes per node and 8 bytes per
 * ordered pair of nodes. Each test builds a level, saves it to bytes or to a scratch file, loads
 * it back and compares bytes, so a round trip must reproduce the file exactly. A refused load must
 * throw one message that names the file and must leave the level it was loaded into unchanged. The
 * fuzz seeds of the data-file kinds must each load and save back.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>

#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ScratchDir;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

// Gives three object records in all (two in kPlacedObjectArray, one in array 0) and two nodes
// joined one way, so every section of the file has content.
CFileioLDF MakeLevel() {
  CFileioLDF level;
  level.SetLevelName("Grey Harbour");
  level.m_levelWidth = 2048;
  level.m_levelHeight = 1024;
  // Spawn point i gets x = 100 * i, so no two points are equal and a swapped order would show in
  // the comparison.
  for (int i = 0; i < kNumSpawnPoints; ++i) level.m_spawnPoints[i] = {100u * i, 50u, 0u};
  level.m_tileCell = 3;
  level.m_tileX = 10;
  level.m_tileY = 20;
  LevelObject crate;
  crate.spriteName.Set("crate");
  crate.x = 300;
  crate.y = 700;
  crate.repeatRight = 4;
  level.m_arrays[kPlacedObjectArray] = {crate, crate};
  level.m_arrays[0] = {crate};
  level.m_graph.SetNode(0, 0, 100, 700);
  level.m_graph.SetNode(1, 200, 400, 500);
  level.m_graph.AddConnection(0, 1, 5.0f);
  return level;
}

TEST(FileioLDF, SavesTheLayoutAndLoadsBackToTheSameBytes) {
  ScratchDir dir;
  CFileioLDF level = MakeLevel();
  level.Save(dir.File("Map1.ldf"));
  const Bytes written = ReadAll(dir.File("Map1.ldf"));
  // The expected size is 228 head bytes + 3 records of 44 + the 4-byte node count + 2 nodes of 12
  // + 2 × 2 edges of 8, which is 392.
  ASSERT_EQ(written.size(), 228u + 44u * 3 + 4 + 12 * 2 + 8 * 4);

  CFileioLDF loaded(dir.File("Map1.ldf"));
  EXPECT_STREQ(loaded.m_levelName.c_str(), "Grey Harbour");
  EXPECT_EQ(loaded.m_levelWidth, 2048u);
  EXPECT_EQ(loaded.m_spawnPoints, level.m_spawnPoints);
  EXPECT_EQ(loaded.m_arrays, level.m_arrays);
  ASSERT_EQ(loaded.m_graph.GetNumNodes(), 2);
  // Only the edge from 0 to 1 was added, and its record must equal one built from 1, default
  // reserved bytes and the 5.0 weight given.
  EXPECT_EQ(loaded.m_graph.GetEdge(0, 1), (CNodeGraph::Edge{1, {}, 5.0f}));
  // Re-saving the loaded level must give the very bytes read, so no field may be dropped or
  // altered on load.
  EXPECT_EQ(loaded.SaveToBytes(), written);
}

}  // namespace

namespace {

// Offset where the graph section starts in a file saved from MakeLevel: 228 + 132 = 360.
constexpr std::size_t kArraysEnd = 228 + 44 * 3;  // MakeLevel's three records

TEST(FileioLDF, NodesAndEdgesHaveTheirExactBytes) {
  CFileioLDF level;
  // Nodes made by SetNumNodes without SetNode are saved as twelve 0xFF bytes each, which is what
  // the check at 232 expects.
  level.m_graph.SetNumNodes(2);
  level.m_graph.AddConnection(1, 0, 5.0f);
  const Bytes bytes = level.SaveToBytes();
  // One node count, two 12-byte nodes and 2 × 2 = 4 edges of 8 bytes.
  ASSERT_EQ(bytes.size(), 228u + 4 + 24 + 32);
  EXPECT_EQ(Bytes(bytes.begin() + 228, bytes.begin() + 232), (Bytes{2, 0, 0, 0}));
  EXPECT_EQ(Bytes(bytes.begin() + 232, bytes.begin() + 256), Bytes(24, 0xFF));
  const Bytes unconnected{0, 0, 0, 0, 0, 0, 0x80, 0xBF};
  const Bytes connected{1, 0, 0, 0, 0, 0, 0xA0, 0x40};
  // Edges are stored row by row from the first node, so pair (a, b) lies at 256 + 8 × (2a + b).
  // That puts (1, 0) at 272 and the unchecked (0, 1) at 264.
  EXPECT_EQ(Bytes(bytes.begin() + 256, bytes.begin() + 264), unconnected);  // (0, 0)
  EXPECT_EQ(Bytes(bytes.begin() + 272, bytes.begin() + 280), connected);    // (1, 0)
  EXPECT_EQ(Bytes(bytes.begin() + 280, bytes.begin() + 288), unconnected);  // (1, 1)
}

TEST(FileioLDF, AMissingOrEmptyGraphSectionGivesNoNodes) {
  const Bytes full = MakeLevel().SaveToBytes();
  // The file is cut right after the object records, so it ends where the node count would begin.
  Bytes noSection(full.begin(), full.begin() + kArraysEnd);
  Bytes zeroNodes = noSection;
  zeroNodes.insert(zeroNodes.end(), {0, 0, 0, 0});
  for (const Bytes& bytes : {noSection, zeroNodes}) {
    CFileioLDF level;
    level.LoadFromBytes(bytes, "m.ldf");
    EXPECT_EQ(level.m_graph.GetNumNodes(), 0);
    EXPECT_EQ(level.GetArrayCount(kPlacedObjectArray), 2u);
    // Saving always writes the node count, so both inputs save as the file with a count of 0.
    EXPECT_EQ(level.SaveToBytes(), zeroNodes);
  }
  // Without a section, a loaded graph stays as it was; a count of 0 empties it.
  CFileioLDF level;
  level.LoadFromBytes(full, "m.ldf");
  level.LoadFromBytes(noSection, "m.ldf");
  EXPECT_EQ(level.m_graph.GetNumNodes(), 2);
  level.LoadFromBytes(zeroNodes, "m.ldf");
  EXPECT_EQ(level.m_graph.GetNumNodes(), 0);
}

TEST(FileioLDF, EmptyArraysAndReservedBytesRoundTrip) {
  CFileioLDF level;
  // Fields the loader does not interpret must still survive a round trip byte for byte.
  level.m_reservedWord = 0xDEADBEEF;
  level.m_reservedBytes.fill(0x5A);
  level.m_graph.SetNumNodes(1);
  level.m_graph.GetEdge(0, 0).reserved = {1, 2, 3};
  const Bytes bytes = level.SaveToBytes();
  // With no records, the graph section follows the head directly: one count, one node and one
  // edge.
  EXPECT_EQ(bytes.size(), 228u + 4 + 12 + 8);
  CFileioLDF loaded;
  loaded.LoadFromBytes(bytes, "m.ldf");
  for (int k = 0; k < kNumLevelArrays; ++k) EXPECT_EQ(loaded.GetArrayCount(k), 0u);
  EXPECT_EQ(loaded.SaveToBytes(), bytes);
}

TEST(FileioLDF, LevelNamesHoldAtMost63Characters) {
  CFileioLDF level;
  level.SetLevelName(std::string(63, 'a'));
  EXPECT_EQ(level.m_levelName.view(), std::string(63, 'a'));
  // A 64-character name is refused by throwing, and the earlier name stays as it was.
  EXPECT_EQ(ThrownText([&] { level.SetLevelName(std::string(64, 'b')); }),
            "(CFileioLDF::SetLevelName) Level Name Too Long");
  EXPECT_EQ(level.m_levelName.view(), std::string(63, 'a'));
}

TEST(FileioLDF, MessagesNameTheFile) {
  ScratchDir dir;
  const std::string missing = dir.File("datafiles/ldf/Map9.ldf");
  // The load message appends the full path given.
  EXPECT_EQ(ThrownText([&] { CFileioLDF level(missing); }), "(CFileioLDF::Load) File Not Found: " + missing);
  CFileioLDF level = MakeLevel();
  // A save into a folder that does not exist reports that folder, with its trailing slash,
  // followed by the system's error text.
  EXPECT_EQ(ThrownText([&] { level.Save(dir.File("no/dir.ldf")); }),
            "(CFileioLDF::Save) Error Saving File\nNo file can be made in " + dir.File("no/") +
                ": No such file or directory");
}

// Each case first loads a good level into the same object, so a load that fails partway would show
// up as changed bytes on the next save.
TEST(FileioLDF, BadFilesAreRefusedAndChangeNothing) {
  const Bytes good = MakeLevel().SaveToBytes();
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"tag without its zero byte", good});
  cases.back().bytes[3] = 'X';
  cases.push_back({"head cut short", Bytes(good.begin(), good.begin() + 200)});
  cases.push_back({"array count beyond the end", good});
  fileio_test::PutU32(cases.back().bytes, 220, 1000);
  cases.push_back({"huge array counts", good});
  // The test treats offsets 188, 216, 220 and 224 as the array counts in the head. All four set to
  // the largest 32-bit value must still be refused with the same message.
  for (std::size_t at : {188u, 216u, 220u, 224u}) fileio_test::PutU32(cases.back().bytes, at, 0xFFFFFFFFu);
  // Two bytes of the four-byte node count are kept: the section is present but incomplete, unlike
  // a missing section, which loads.
  cases.push_back({"node count cut short", Bytes(good.begin(), good.begin() + kArraysEnd + 2)});
  cases.push_back({"node count beyond the end", good});
  // MakeLevel has two nodes, so a count of 3 asks for more node and edge bytes than follow.
  fileio_test::PutU32(cases.back().bytes, kArraysEnd, 3);
  cases.push_back({"huge node count", good});
  fileio_test::PutU32(cases.back().bytes, kArraysEnd, 0xFFFFFFFFu);
  // Dropping only the last byte cuts the final edge short.
  cases.push_back({"edges cut short", Bytes(good.begin(), good.end() - 1)});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFileioLDF level;
    level.LoadFromBytes(good, "good.ldf");
    EXPECT_EQ(ThrownText([&] { level.LoadFromBytes(c.bytes, "datafiles/ldf/Map1.ldf"); }),
              "(CFileioLDF::Load) Invalid LDF: datafiles/ldf/Map1.ldf");
    EXPECT_EQ(level.SaveToBytes(), good);
  }
}

}  // namespace

namespace {

// The fuzz targets start from these seeds; each must be a valid file that saves back unchanged.
TEST(FileioSeeds, EveryFuzzSeedLoadsAndSavesBack) {
  // Seeds sit under the source tree in one folder per fuzz target, and each folder is named by its
  // kind plus _fuzz.
  const std::filesystem::path corpus = std::filesystem::path(QUORVALE_SOURCE_DIR) / "fuzz" / "corpus";
  int seeds = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file()) continue;
    SCOPED_TRACE(entry.path().string());
    const Bytes bytes = ReadAll(entry.path().string());
    const std::string kind = entry.path().parent_path().filename().string();
    // Seeds of the targets for other kinds of input are not data files.
    if (kind != "cdf_fuzz" && kind != "ldf_fuzz" && kind != "odf_fuzz" && kind != "sdf_fuzz" && kind != "pdf_fuzz") continue;
    ++seeds;
    if (kind == "cdf_fuzz") {
      CFileioCDF cdf;
      cdf.LoadFromBytes(bytes, "seed");
      EXPECT_EQ(cdf.SaveToBytes(), bytes);
    } else if (kind == "ldf_fuzz") {
      CFileioLDF ldf;
      ldf.LoadFromBytes(bytes, "seed");
      const Bytes saved = ldf.SaveToBytes();
      // Only the first bytes.size() bytes are compared, because a seed without a graph section
      // gains a zero node count when saved.
      EXPECT_EQ(Bytes(saved.begin(), saved.begin() + static_cast<std::ptrdiff_t>(bytes.size())), bytes);
    } else {
      CFileioODF odf;
      // ODF, SDF and PDF seeds all go through CFileioODF, which tells them apart by the tag it
      // reads.
      odf.LoadFromBytes(bytes);
      EXPECT_EQ(odf.SaveToBytes(), bytes);
      std::string tag = odf.GetTag();
      // The tag is lowered so that the folder a seed sits in must match the kind the file actually
      // holds.
      for (char& c : tag) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      EXPECT_EQ(kind, tag + "_fuzz");
    }
  }
  // Guards against an empty corpus or renamed folders, which would otherwise pass with nothing
  // checked.
  EXPECT_GE(seeds, 5);
}

}  // namespace
