/*
 * Tests MasterLists loading sprite kinds from each key's ODF/SDF data file and CDF collision file,
 * inside a temporary working directory. WriteKind writes both files from a KindFiles description.
 * The tests then load them through LoadFoodKinds, LoadSpriteKind or LoadObjectDisplayInfo and
 * compare the exact text of any ErrorMessage thrown. A collision header that the file's bytes
 * cannot carry must leave the sprite with no boxes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "shell/error_message.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_odf.h"
#include "world/master_lists.h"
#include "world/names.h"

namespace {

namespace fs = std::filesystem;

// Runs the test inside a fresh data directory: the loaders read paths relative to it.
class DataDir {
 public:
  // Changes the process's working directory, so the loaders' relative datafiles paths resolve
  // inside the new folder. The folder name holds the process id and the test name, and any
  // leftover folder is removed first.
  DataDir() : m_old(fs::current_path()) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    m_path = fs::temp_directory_path() / ("quorvale_kinds_" + std::to_string(::getpid()) + "_" + info->name());
    fs::remove_all(m_path);
    fs::create_directories(m_path / "datafiles/odf_sdf");
    fs::create_directories(m_path / "datafiles/cdf");
    fs::current_path(m_path);
  }
  // The old directory is restored before deleting, since the folder being removed is the current
  // one.
  ~DataDir() {
    fs::current_path(m_old);
    fs::remove_all(m_path);
  }

 private:
  fs::path m_old;
  fs::path m_path;
};

// By default a kind has 3 frames, an SDF tag, 2 collision slots per frame and mass 12.
struct KindFiles {
  int32_t frames = 3;
  int32_t objectId = 700;
  const char* tag = "SDF";
  int32_t slots = 2;
  int32_t collisionFrames = -1;  // -1: as many as the data file
  int32_t mass = 12;
};

// Writes datafiles/odf_sdf/<key> with an .odf or .sdf extension chosen by the tag, plus
// datafiles/cdf/<key>.cdf. Frame i gets frame time 100 + i and move time 7.
void WriteKind(const std::string& key, const KindFiles& kind) {
  std::vector<FrameTiming> times;
  for (int32_t i = 0; i < kind.frames; ++i) times.push_back({100 + i, 7});
  ObjectHeader header;
  header.objectId = kind.objectId;
  header.frameWidth = 48;
  header.frameHeight = 32;
  SpriteData sprite;
  sprite.lifeTime = 1500;
  sprite.mass = kind.mass;
  sprite.bounceCoeff = 0.25f;
  sprite.frictionCoeff = 0.5f;
  sprite.normal = 90;
  sprite.projectileDamage = 12;
  sprite.projectileKnockBack = 3.5f;
  const std::string ext = std::string(kind.tag) == "ODF" ? ".odf" : ".sdf";
  CFileioODF odf;
  odf.Save("datafiles/odf_sdf/" + key + ext, kind.tag, kind.frames, times, header, &sprite, nullptr, {});

  const int32_t n = kind.collisionFrames < 0 ? kind.frames : kind.collisionFrames;
  CollisionTable table = CFileioCDF::AllocateTable(n, kind.slots);
  // Boxes are filled only when there are at least two slots. Values are left, top, right, bottom,
  // kind, so frame 1's attack box reads back as left 2, top 3, right 41, bottom 30.
  for (int32_t f = 0; f < n && kind.slots > 1; ++f) {
    table[f][0] = {2, 3, 40 + f, 30, 1};  // an Attack box
    table[f][1] = {5, 6, 0, 28, 0};       // a free slot
  }
  CFileioCDF cdf;
  cdf.Save("datafiles/cdf/" + key + ".cdf", n, kind.slots, table);
}

// Loads the key into a throwaway sprite and returns the ErrorMessage text, or an empty string when
// loading does not throw.
std::string ThrownText(MasterLists& lists, const std::string& key) {
  CSprite sprite;
  try {
    lists.LoadSpriteKind(sprite, key, nullptr);
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "";
}

TEST(MasterLists, FoodKindsLoadTheirSpriteAndCollisionDataInKeyOrder) {
  DataDir dir;
  for (int32_t i = 0; i < NUM_FOOD_KINDS; ++i) {
    KindFiles kind;
    kind.objectId = FIRST_FOOD_KIND + i;
    kind.mass = i == 3 ? -1 : 12;  // the mass is read as an unsigned number
    WriteKind(kFoodNames[i], kind);
  }
  MasterLists lists;
  // No projectile files exist here: the call returns false and the list stays empty.
  EXPECT_FALSE(lists.LoadProjectileKinds(nullptr));
  EXPECT_TRUE(lists.m_projectiles.empty());
  EXPECT_TRUE(lists.LoadFoodKinds(nullptr));
  // Foods are stored in key order, so kinds run upward from FIRST_FOOD_KIND; kind 217, one past
  // the last, is not found.
  ASSERT_EQ(lists.m_foods.size(), 17u);
  int32_t kind = FIRST_FOOD_KIND;
  for (const CSprite& food : lists.m_foods) EXPECT_EQ(food.m_kind, kind++);

  const CSprite* chocolate = lists.FindMaster(203);
  ASSERT_NE(chocolate, nullptr);
  // A mass of -1 read as unsigned is 4294967295, which rounds to 4294967296 as a float.
  EXPECT_FLOAT_EQ(chocolate->GetMass(), 4294967296.0f);
  const CSprite& s = *lists.FindMaster(216);
  EXPECT_EQ(lists.FindMaster(217), nullptr);
  EXPECT_EQ(s.GetNumFrames(), 3u);
  EXPECT_EQ(s.GetFrameTiming(2)->frameTimeInterval, 102);
  EXPECT_EQ(s.GetFrameTiming(2)->moveTimeInterval, 7);
  EXPECT_EQ(s.GetCellWidth(), 48u);
  EXPECT_EQ(s.GetCellHeight(), 32u);
  EXPECT_EQ(s.GetLifetime(), 1500);
  EXPECT_FLOAT_EQ(s.GetMass(), 12);
  EXPECT_FLOAT_EQ(s.m_bounce, 0.25f);
  EXPECT_FLOAT_EQ(s.GetFriction(), 0.5f);
  EXPECT_EQ(s.GetSurfaceAngle(), 90);
  EXPECT_EQ(s.m_damage, 12);
  EXPECT_FLOAT_EQ(s.m_knockback, 3.5f);
  EXPECT_EQ(s.m_tint[0], 255);
  EXPECT_EQ(s.m_tint[2], 255);
  EXPECT_EQ(s.m_lastFrame, 0u);  // only kind 71 loops over its sheet
  EXPECT_EQ(s.GetTexture(), nullptr);

  ASSERT_EQ(s.m_boxesPerFrame, 2u);
  const CollisionBox* boxes = s.GetBoxes(1);
  ASSERT_NE(boxes, nullptr);
  EXPECT_EQ(boxes[0].top, 3);
  EXPECT_EQ(boxes[0].bottom, 30);
  EXPECT_EQ(boxes[0].left, 2);
  EXPECT_EQ(boxes[0].right, 41);
  EXPECT_EQ(boxes[0].kind, BoxKind::Attack);
  // A free slot keeps its coordinates and becomes Empty.
  EXPECT_EQ(boxes[1].top, 6);
  EXPECT_EQ(boxes[1].bottom, 28);
  EXPECT_EQ(boxes[1].left, 5);
  EXPECT_EQ(boxes[1].right, 0);
  EXPECT_EQ(boxes[1].kind, BoxKind::Empty);
}

TEST(MasterLists, MissingOrMismatchedFilesThrowTheirMessages) {
  DataDir dir;
  WriteKind("airwave", {});
  // airwave keeps its data file but loses its collision file. bullet's collision file has 2 frames
  // against 3 in its data file.
  fs::remove("datafiles/cdf/airwave.cdf");
  KindFiles shortCollision;
  shortCollision.collisionFrames = 2;
  WriteKind("bullet", shortCollision);
  KindFiles objectOnly;
  objectOnly.tag = "ODF";
  WriteKind("mine", objectOnly);
  // rocket.sdf is a copy of an ODF-tagged file, which carries no sprite data. grenade is never
  // written.
  fs::copy_file("datafiles/odf_sdf/mine.odf", "datafiles/odf_sdf/rocket.sdf");
  WriteKind("rocket", objectOnly);

  MasterLists lists;
  EXPECT_EQ(ThrownText(lists, "airwave"), "(CFileioCDF::Load) File Not Found: datafiles/cdf/airwave.cdf");
  EXPECT_EQ(ThrownText(lists, "bullet"),
            "Data file number of frames does not match Collision File number of frames\ndatafiles/cdf/bullet.cdf");
  EXPECT_EQ(ThrownText(lists, "grenade"), "(CFileioODF::Load) File Not Found\ndatafiles/odf_sdf/grenade.sdf");
  EXPECT_EQ(ThrownText(lists, "rocket"), "(MasterLists::LoadSpriteKind) No Sprite Data: datafiles/odf_sdf/rocket.sdf");
  // The whole start-up step stops at the first kind that cannot load.
  EXPECT_THROW(lists.LoadFoodKinds(nullptr), ErrorMessage);
}

TEST(MasterLists, ZeroFramesLoadNoBoxesAndNoError) {
  DataDir dir;
  KindFiles empty;
  empty.frames = 0;
  empty.slots = 0;
  WriteKind("dummy", empty);
  MasterLists lists;
  CSprite sprite;
  // With zero frames and zero slots, LoadSpriteKind returns false without throwing and gives no
  // boxes.
  EXPECT_FALSE(lists.LoadSpriteKind(sprite, "dummy", nullptr));
  EXPECT_EQ(sprite.GetNumFrames(), 0u);
  EXPECT_EQ(sprite.GetBoxes(0), nullptr);
}

// A collision file's slot count is taken only as far as its own bytes and the sprite's frames
// carry it: 12 bytes never make a table of billions of boxes.
TEST(MasterLists, CollisionCountsTheFileDoesNotCarryAllocateNothing) {
  DataDir dir;
  // Builds a 12-byte CDF file: the tag, then frames and slots as little-endian 32-bit values, with
  // no table after them.
  const auto head = [](int32_t frames, int32_t slots) {
    std::vector<uint8_t> bytes = {'C', 'D', 'F', 0};
    for (int32_t v : {frames, slots})
      for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
    return bytes;
  };
  const auto write = [](const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
  };
  constexpr int32_t kHuge = 2147483647;
  struct Case {
    const char* key;
    int32_t spriteFrames;
    std::vector<uint8_t> collision;
    const char* thrown;
  };
  // airwave has 0 collision frames against 3, a frame mismatch. bullet has 0 against 0 and loads
  // without error. mine's 3 frames match, but 3 times kHuge slots is more than the file holds, so
  // it is invalid. rocket's kHuge frames are invalid even though the sprite has 2.
  const Case cases[] = {
      {"airwave", 3, head(0, kHuge),
       "Data file number of frames does not match Collision File number of frames\ndatafiles/cdf/airwave.cdf"},
      {"bullet", 0, head(0, kHuge), ""},
      {"mine", 3, head(3, kHuge), "(CFileioCDF::Load) Invalid CDF: datafiles/cdf/mine.cdf"},
      {"rocket", 2, head(kHuge, kHuge), "(CFileioCDF::Load) Invalid CDF: datafiles/cdf/rocket.cdf"},
  };
  MasterLists lists;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    KindFiles kind;
    kind.frames = c.spriteFrames;
    WriteKind(c.key, kind);
    // Overwrites the collision file that WriteKind just made for the key.
    write("datafiles/cdf/" + std::string(c.key) + ".cdf", c.collision);
    CSprite sprite;
    std::string thrown;
    try {
      lists.LoadSpriteKind(sprite, c.key, nullptr);
    } catch (const ErrorMessage& message) {
      thrown = message.Text();
    }
    EXPECT_EQ(thrown, c.thrown);
    // Every case, whether it throws or not, leaves frame 0 without boxes.
    EXPECT_EQ(sprite.GetBoxes(0), nullptr);
  }
}

TEST(MasterLists, ObjectDataGivesADisplayOnlyCopyThatLoopsWhenItsKindIs71) {
  DataDir dir;
  KindFiles looping;
  looping.tag = "ODF";
  looping.frames = 4;
  // torch takes KIND_LOOP_ALL, the looping kind. crate uses the same files under kind 72 and does
  // not loop.
  looping.objectId = KIND_LOOP_ALL;
  WriteKind("torch", looping);
  KindFiles still = looping;
  still.objectId = 72;
  WriteKind("crate", still);

  MasterLists lists;
  DisplayInfo torch, crate;
  torch.m_facing = 1;
  EXPECT_FALSE(lists.LoadObjectDisplayInfo(torch, "torch", nullptr));
  EXPECT_EQ(torch.m_kind, KIND_LOOP_ALL);
  EXPECT_EQ(torch.m_firstFrame, 0u);
  EXPECT_EQ(torch.m_lastFrame, 3u);
  EXPECT_EQ(torch.m_facing, 0u);  // cleared whole before filling
  EXPECT_EQ(torch.m_tint[1], 255);
  // Each 104 step is longer than any frame time written (100 to 103). After four steps the test
  // expects the frame to be back at 0 with the last-frame flag set.
  for (int i = 0; i < 4; ++i) torch.Animate(104);
  EXPECT_EQ(torch.GetCurrentFrame(), 0u);
  EXPECT_EQ(torch.m_atLastFrame, 1);

  lists.LoadObjectDisplayInfo(crate, "crate", nullptr);
  EXPECT_EQ(crate.m_lastFrame, 0u);
  // With last frame 0, the crate stays on frame 0 however long the step.
  crate.Animate(1000);
  EXPECT_EQ(crate.GetCurrentFrame(), 0u);
}

}  // namespace
