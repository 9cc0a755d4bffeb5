/*
 * Checks the object data file reader and writer, which serves three tags. ODF holds frame timings
 * and an object header, SDF adds a sprite record, and PDF adds a player record and a projectile
 * list. Tests save through CFileioODF::Save, read back through Load or LoadFromBytes and compare
 * bytes, so every field must survive a round trip. A failed load must leave a previously loaded
 * object untouched, and a refused save must leave the old file untouched. A load also keeps the
 * sections the new file lacks. The last test checks that data files which exist but cannot be read
 * are told apart from missing ones.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/media_files.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "shell/error_message.h"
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

// kHeader and kTwoFrames are shared by the saves below, so the byte counts in this file hold for
// two frames unless a test says otherwise.
const ObjectHeader kHeader{0, 71, 64, 32};
// Each frame takes 8 bytes in the file, so two frames add 16 to every size below.
const std::vector<FrameTiming> kTwoFrames{{100, 0}, {150, 0}};

SpriteData MakeSprite() {
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.mass = 12;
  sprite.bounceCoeff = 0.25f;
  sprite.frictionCoeff = 0.5f;
  sprite.normal = 90;
  // Filling slot 0 and slot 73, the first and last slots that SoundSlotName names, checks both
  // ends of the sound table on a round trip.
  sprite.soundFiles[0].Set("stand.wav");
  sprite.soundFiles[73].Set("best_exit.wav");
  sprite.projectileDamage = 7;
  sprite.projectileKnockBack = 33.5f;
  sprite.projectileAngle = 45;
  return sprite;
}

PlayerData MakePlayer(int numProjectiles) {
  PlayerData player;
  player.name.Set("Kadrel");
  player.strength = 8;
  player.speed = 6;
  player.defense = 5;
  player.favoriteFood = 17;
  player.bio.Set("Born in the hills.");
  player.endStory.Set("And so it ends.");
  player.style.Set("Brawler");
  // numProjectiles must match the length of the projectile list passed to Save, or the PDF save is
  // refused.
  player.numProjectiles = numProjectiles;
  player.normalAttacks[0] = {Slash, 30.0f, 12.5f};
  player.specialAttacks[5] = {270, 40, 25, 60};
  return player;
}

TEST(FileioODF, ObjectFileHasTheExactBytes) {
  ScratchDir dir;
  CFileioODF odf;
  // An ODF save reads neither record, so null pointers and an empty projectile list are accepted.
  odf.Save(dir.File("a.odf"), "ODF", 2, kTwoFrames, kHeader, nullptr, nullptr, {});
  // The forty bytes are the four-byte tag with its zero, the frame count, two 8-byte frame entries
  // and four 4-byte header fields, all little-endian.
  const Bytes expected{0x4F, 0x44, 0x46, 0x00, 0x02, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x00, 0x00, 0x96, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
                       0x47, 0x00, 0x00, 0x00, 0x40, 0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00};
  EXPECT_EQ(ReadAll(dir.File("a.odf")), expected);

  CFileioODF loaded(dir.File("a.odf"));
  EXPECT_STREQ(loaded.GetTag(), "ODF");
  ASSERT_EQ(loaded.GetNumFrames(), 2);
  EXPECT_EQ(loaded.GetFrameTimes()[1].frameTimeInterval, 150);
  EXPECT_EQ(*loaded.GetObjectHeader(), kHeader);
}

TEST(FileioODF, EveryKindSavesItsSizeAndLoadsBackToTheSameBytes) {
  ScratchDir dir;
  const SpriteData sprite = MakeSprite();
  const PlayerData player = MakePlayer(3);
  const std::vector<std::int32_t> projectiles{0, 14, 28};
  struct Case {
    const char* tag;
    std::size_t size;
  };
  // Sizes build on each other. ODF is 24 bytes for tag, count and two frames, plus 16 header
  // bytes. The sprite record brings SDF to 19000 + 16. PDF adds the player record and, with three
  // projectiles, 12 more bytes.
  for (const Case& c : {Case{"ODF", 24 + 16}, Case{"SDF", 19000 + 16}, Case{"PDF", 35712 + 16 + 12}}) {
    SCOPED_TRACE(c.tag);
    const std::string path = dir.File(std::string("f.") + c.tag);
    CFileioODF saver;
    // Every kind is given the same sprite, player and projectiles, and each save writes only the
    // sections its tag calls for.
    saver.Save(path, c.tag, 2, kTwoFrames, kHeader, &sprite, &player, projectiles);
    const Bytes written = ReadAll(path);
    EXPECT_EQ(written.size(), c.size);

    CFileioODF loader(path);
    EXPECT_EQ(loader.SaveToBytes(), written);
    // Saving through the getters shows that the loaded values alone are enough to rebuild the same
    // file.
    loader.Save(path, loader.GetTag(), loader.GetNumFrames(), loader.GetFrameTimeList(),
                *loader.GetObjectHeader(), loader.GetSpriteData(), loader.GetPlayerData(),
                loader.GetProjectileList());
    EXPECT_EQ(ReadAll(path), written);
    if (std::string(c.tag) != "ODF") {
      EXPECT_EQ(*loader.GetSpriteData(), sprite);
    }
    if (std::string(c.tag) == "PDF") {
      EXPECT_EQ(*loader.GetPlayerData(), player);
      EXPECT_EQ(loader.GetProjectileList(), projectiles);
    }
  }
}

}  // namespace

namespace {

// A PDF of two frames and the given projectiles, as bytes.
Bytes PlayerFileBytes(const ScratchDir& dir, int numProjectiles) {
  const SpriteData sprite = MakeSprite();
  const PlayerData player = MakePlayer(numProjectiles);
  // Every projectile index is 4, since only their count matters to the tests that use this helper.
  const std::vector<std::int32_t> projectiles(static_cast<std::size_t>(numProjectiles), 4);
  CFileioODF odf;
  odf.Save(dir.File("seed.pdf"), "PDF", 2, kTwoFrames, kHeader, &sprite, &player, projectiles);
  return ReadAll(dir.File("seed.pdf"));
}

TEST(FileioODF, BadFilesAreRefusedAndChangeNothing) {
  ScratchDir dir;
  const Bytes good = PlayerFileBytes(dir, 2);
  // The projectile count sits after the SDF part (19000 + 16 for two frames) and the 16528-byte
  // player record.
  const std::size_t projectileCountAt = 19000 + 16 + 16528;
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"empty file", {}});
  // This is shorter than the tag itself.
  cases.push_back({"three bytes", {'P', 'D', 'F'}});
  cases.push_back({"tag without its zero byte", good});
  cases.back().bytes[3] = '!';
  cases.push_back({"negative frame count", good});
  // 0xFFFFFFFF read as a signed frame count is -1.
  fileio_test::PutU32(cases.back().bytes, 4, 0xFFFFFFFFu);
  cases.push_back({"frame count beyond the end", good});
  // This is a positive count whose frame entries would run far past the end of the file.
  fileio_test::PutU32(cases.back().bytes, 4, 0x7FFFFFFFu);
  cases.push_back({"negative projectile count", good});
  fileio_test::PutU32(cases.back().bytes, projectileCountAt, 0x80000000u);
  cases.push_back({"projectile count beyond the end", good});
  // The file holds two projectile indices, so a count of 3 asks for one more.
  fileio_test::PutU32(cases.back().bytes, projectileCountAt, 3);
  // The cuts fall inside the frame table, inside the header, inside the sprite record, and one
  // byte before the end.
  for (std::size_t cut : {std::size_t{10}, std::size_t{30}, std::size_t{19000}, good.size() - 1})
    cases.push_back({"cut short", Bytes(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(cut))});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir.File("bad.pdf"), c.bytes);
    CFileioODF odf;
    // The object holds the good file first, so the checks after the throw show the failed load
    // changed none of it.
    odf.LoadFromBytes(good);
    // Load reads from disk, so the path from file to bytes is covered too. This message names no
    // file, unlike the LDF one.
    EXPECT_EQ(ThrownText([&] { odf.Load(dir.File("bad.pdf")); }), "(CFileioODF::Load) Invalid Object Data File");
    EXPECT_EQ(odf.GetNumFrames(), 2);
    EXPECT_EQ(odf.GetProjectileList().size(), 2u);
    EXPECT_EQ(*odf.GetPlayerData(), MakePlayer(2));
  }
}

TEST(FileioODF, ABadTagStaysInTheTag) {
  CFileioODF odf;
  const Bytes bytes{'O', 'D', 'F', 'X', 1, 0, 0, 0};
  EXPECT_NE(ThrownText([&] { odf.LoadFromBytes(bytes); }), "");
  // This object started empty, and GetTag shows all four bytes as read, with no frames taken.
  EXPECT_STREQ(odf.GetTag(), "ODFX");
  EXPECT_EQ(odf.GetNumFrames(), 0);
}

TEST(FileioODF, AMissingFileOrOneThatIsNoFileIsReported) {
  ScratchDir dir;
  // A missing file gets one line only. Things that exist but are not regular files get a second
  // line.
  EXPECT_EQ(ThrownText([&] { CFileioODF odf(dir.File("none.odf")); }), "(CFileioODF::Load) File Not Found");
  // Only regular files are read: a device would never end. The second line says what is there.
  EXPECT_EQ(ThrownText([&] { CFileioODF odf("/dev/zero"); }),
            "(CFileioODF::Load) File Not Found\nNot a regular file: a folder, pipe or device");
  // File("") names the scratch folder itself, so a folder is refused the same way as a device.
  EXPECT_EQ(ThrownText([&] { CFileioODF odf(dir.File("")); }),
            "(CFileioODF::Load) File Not Found\nNot a regular file: a folder, pipe or device");
}

TEST(FileioODF, RefusedSavesLeaveTheExistingFileAsItWas) {
  ScratchDir dir;
  const std::string path = dir.File("keep.pdf");
  const Bytes old = PlayerFileBytes(dir, 1);
  const SpriteData sprite = MakeSprite();
  const PlayerData player = MakePlayer(3);
  const std::vector<std::int32_t> two{1, 2};
  struct Case {
    const char* tag;
    int numFrames;
    const SpriteData* sprite;
    const PlayerData* player;
    const char* message;
  };
  // A PDF without sprite data reports SaveSDF's message, the same one an SDF without sprite data
  // gives.
  const Case cases[] = {
      {"SDF", 2, nullptr, &player, "(CFileioODF::SaveSDF) Sprite Data Pointer Invalid"},
      {"PDF", 2, nullptr, &player, "(CFileioODF::SaveSDF) Sprite Data Pointer Invalid"},
      {"PDF", 2, &sprite, nullptr, "(CFileioODF::SavePDF) Player Data Pointer Invalid"},
      {"PDF", 2, &sprite, &player, "(CFileioODF::SavePDF) Projectile Table Invalid"},  // 3 counted, 2 given
      {"ODF", 3, nullptr, nullptr, "(CFileioODF::SaveODF) Frame Table Invalid"},
      {"ODF", -1, nullptr, nullptr, "(CFileioODF::SaveODF) Frame Table Invalid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    // The old PDF is rewritten before each case, so each check starts from the same file.
    WriteAll(path, old);
    CFileioODF odf;
    EXPECT_EQ(ThrownText([&] { odf.Save(path, c.tag, c.numFrames, kTwoFrames, kHeader, c.sprite, c.player, two); }),
              c.message);
    // A refused save must leave the file exactly as it was, unlike the unknown tag below.
    EXPECT_EQ(ReadAll(path), old);
  }
}

TEST(FileioODF, AnUnknownTagLeavesAnEmptyFile) {
  ScratchDir dir;
  const std::string path = dir.File("x.txt");
  WriteAll(path, {1, 2, 3});
  CFileioODF odf;
  EXPECT_EQ(ThrownText([&] { odf.Save(path, "TXT", 2, kTwoFrames, kHeader, nullptr, nullptr, {}); }),
            "(CFileioODF::Save) Trying to Save Invalid Object File");
  // Unlike the refusals above, the unknown tag leaves the file in place but with nothing in it.
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  // The folder reported keeps its trailing slash and is followed by the system's error text.
  EXPECT_EQ(ThrownText([&] { odf.Save(dir.File("no/such/dir.odf"), "ODF", 2, kTwoFrames, kHeader, nullptr, nullptr, {}); }),
            "(CFileioODF::Save) Error Saving File\nNo file can be made in " + dir.File("no/such/") +
                ": No such file or directory");
}

TEST(FileioODF, SectionsTheFileDoesNotHoldAreKept) {
  ScratchDir dir;
  const SpriteData sprite = MakeSprite();
  const PlayerData player = MakePlayer(2);
  const std::vector<std::int32_t> projectiles{3, 4};
  CFileioODF odf;
  odf.Save(dir.File("p.pdf"), "PDF", 2, kTwoFrames, kHeader, &sprite, &player, projectiles);

  // An SDF save ignores the player record given; loading it keeps the PDF's player data.
  SpriteData other = sprite;
  other.mass = 99;
  const PlayerData stranger = MakePlayer(0);
  CFileioODF writer;
  writer.Save(dir.File("s.sdf"), "SDF", 1, kTwoFrames, kHeader, &other, &stranger, {});
  // One frame makes the SDF 8 bytes shorter than the two-frame 19000 + 16, and no player bytes are
  // written.
  EXPECT_EQ(ReadAll(dir.File("s.sdf")).size(), 19000u + 8u);

  // After its own Save, odf holds the PDF's data. The SDF load replaces tag, frames and sprite but
  // keeps the player record and projectiles.
  odf.Load(dir.File("s.sdf"));
  EXPECT_STREQ(odf.GetTag(), "SDF");
  EXPECT_EQ(odf.GetNumFrames(), 1);
  EXPECT_EQ(odf.GetSpriteData()->mass, 99);
  EXPECT_EQ(*odf.GetPlayerData(), player);
  EXPECT_EQ(odf.GetProjectileList(), projectiles);
}

TEST(FileioODF, APlayerFileWithoutProjectilesHasNoIndexBytes) {
  ScratchDir dir;
  const Bytes bytes = PlayerFileBytes(dir, 0);
  // Same size as a PDF with projectiles, minus their 4-byte indices: 35712 + 16 + 12 with three,
  // 12 fewer with none.
  EXPECT_EQ(bytes.size(), 35712u + 16u);
  CFileioODF odf;
  odf.LoadFromBytes(bytes);
  // With no projectiles, GetProjectiles gives null rather than a pointer to an empty array.
  EXPECT_EQ(odf.GetProjectiles(), nullptr);
  EXPECT_EQ(odf.SaveToBytes(), bytes);
}

TEST(FileioODF, FullTextFieldsAreTerminatedInMemoryAndSavedAsRead) {
  ScratchDir dir;
  Bytes bytes = PlayerFileBytes(dir, 0);
  // The player name begins right after the SDF part and is 64 bytes long.
  const std::size_t nameAt = 19000 + 16;
  // A field filled to its full length has no zero byte in the file. The loader must still give a
  // terminated string of all 64 characters and save the bytes unchanged.
  std::fill(bytes.begin() + nameAt, bytes.begin() + nameAt + 64, 'N');
  std::fill(bytes.begin() + 24 + 16 + 20, bytes.begin() + 24 + 16 + 20 + 256, 'w');  // first sound name
  CFileioODF odf;
  odf.LoadFromBytes(bytes);
  EXPECT_EQ(odf.GetPlayerData()->name.view(), std::string(64, 'N'));
  EXPECT_EQ(odf.GetSpriteData()->soundFiles[0].view(), std::string(256, 'w'));
  EXPECT_EQ(odf.SaveToBytes(), bytes);
}

TEST(FileioODF, SoundSlotsAreNamedByGroupAndPart) {
  // The numbers show groups of unequal size: Dodge ends at 17, Taunt ends at 22 and Damaged begins
  // at 23.
  EXPECT_EQ(SoundSlotName(0), "Stand Enter");
  EXPECT_EQ(SoundSlotName(17), "Dodge Exit");
  EXPECT_EQ(SoundSlotName(19), "Taunt During1");
  EXPECT_EQ(SoundSlotName(22), "Taunt Exit");
  EXPECT_EQ(SoundSlotName(23), "Damaged Enter");
  EXPECT_EQ(SoundSlotName(58), "Crouching Forward Atk Exit");
  EXPECT_EQ(SoundSlotName(73), "Best Sp Atk Exit");
  // Anything outside 0 to 73 has no name and gives the empty string.
  EXPECT_EQ(SoundSlotName(74), "");
  EXPECT_EQ(SoundSlotName(-1), "");
}

}  // namespace

namespace {

// A data file that is there but may not be read (its folder shut to the user) is not called
// missing: each loader heads it "File Not Readable"; a file that is truly missing keeps "File Not
// Found".
TEST(DataFileLoads, AFileInAFolderTheUserMayNotReadIsNotReportedMissing) {
  fixtures::TempDir dir;
  const std::string shut = dir / "shut";
  const std::string open = dir / "open";
  std::filesystem::create_directories(shut);
  std::filesystem::create_directories(open);
  const std::vector<std::uint8_t> bytes = {'X'};
  for (const char* name : {"/a.odf", "/a.cdf", "/a.ldf"}) fixtures::WriteFile(shut + name, bytes);
  // With no permissions on the folder, an ordinary user cannot reach the files inside, though they
  // exist.
  std::filesystem::permissions(shut, std::filesystem::perms::none);
  const auto headings = [](const std::string& folder) {
    std::string text;
    // Only the first line of each message, its heading, is kept, with | after each.
    const auto heading = [&](const std::function<void()>& load) {
      try {
        load();
      } catch (const ErrorMessage& message) {
        const std::string all = message.Text();
        text += all.substr(0, all.find('\n')) + "|";
      }
    };
    // Each loader gets a fresh object, so one failure cannot carry into the next load.
    heading([&] { CFileioODF().Load(folder + "/a.odf"); });
    heading([&] { CFileioCDF().Load(folder + "/a.cdf"); });
    heading([&] { CFileioLDF().Load(folder + "/a.ldf"); });
    return text;
  };
  // The loads run as an ordinary user so the folder permissions apply, and an empty result fails
  // the test at the ASSERT below.
  const std::optional<std::string> seen =
      fixtures::RunAsOrdinaryUser(dir.Path(), [&] { return headings(shut) + "\n" + headings(open); });
  // Permissions are restored before the ASSERT, so the temporary folder can still be removed when
  // the test fails.
  std::filesystem::permissions(shut, std::filesystem::perms::owner_all);
  ASSERT_TRUE(seen.has_value());
  // The ODF headings carry no path, while the CDF and LDF ones append it.
  EXPECT_EQ(*seen, "(CFileioODF::Load) File Not Readable|(CFileioCDF::Load) File Not Readable: " + shut +
                       "/a.cdf|(CFileioLDF::Load) File Not Readable: " + shut + "/a.ldf|\n" +
                       "(CFileioODF::Load) File Not Found|(CFileioCDF::Load) File Not Found: " + open +
                       "/a.cdf|(CFileioLDF::Load) File Not Found: " + open + "/a.ldf|");
}

}  // namespace
