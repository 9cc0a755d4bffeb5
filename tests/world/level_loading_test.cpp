/*
 * Tests that MasterLists builds a level or a fighter from files written into a scratch data
 * folder. Each test makes a DataFolder, writes sprite, object and collision files with
 * WritePlatform or WriteFighter and a level file with WriteLevel, then calls LoadLevel or
 * LoadCharacter and checks the CLevel or CCharacter it fills. The table-driven tests change one
 * value per case through the edit callbacks, so the written file carries a value outside its
 * range. They then compare the ErrorMessage text, caught directly or through LoadError, with the
 * expected text; an empty expected text means the load must succeed. Files must be written before
 * the load, which reads them by relative paths under datafiles.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "fixtures/temp_dir.h"
#include "fixtures/watchdog.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/level.h"
#include "world/master_lists.h"
#include "world/names.h"

namespace fs = std::filesystem;

namespace {

// Runs a test inside a fresh data folder of its own, as the game runs in its data folder.
class DataFolder {
 public:
  // Members are built before this body runs, so m_chdir has already entered the temporary
  // directory and these relative folders are created inside it.
  DataFolder() {
    for (const char* sub : {"datafiles/odf_sdf", "datafiles/cdf", "datafiles/ldf", "datafiles/pdf"}) {
      fs::create_directories(sub);
    }
  }

 private:
  // Declared before m_chdir because members are initialized in declaration order and m_chdir's
  // initializer reads this path; it is also destroyed after m_chdir.
  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
};

// A 64 x 32 platform of one frame with a Solid box 0 and a Body box 1 (two slots, so repeats widen it).
// The edit, if any, changes its sprite file and its collision table before they are written.
void WritePlatform(const std::string& key, int slots = 2, int32_t width = 64, int32_t height = 32,
                   const std::function<void(FrameTiming&, ObjectHeader&, SpriteData&, CollisionTable&)>& edit = {}) {
  // One frame shown for 100 ms; the same single timing goes into both object files below.
  FrameTiming times[1] = {{100, 0}};
  // The 71 is the kind the first test expects on the loaded object; height comes before width in
  // this aggregate.
  ObjectHeader header{0, 71, height, width};
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.frictionCoeff = 1.0f;
  // One frame with `slots` boxes: box 0 spans x 0 to 64 and y 0 to 10, box 1 the whole 64 x 32
  // cell.
  CollisionTable table(1, slots);
  table[0][0] = {0, 0, 64, 10, static_cast<int32_t>(BoxKind::Solid)};
  // With one slot there is no box 1 to fill.
  if (slots > 1) table[0][1] = {0, 0, 64, 32, static_cast<int32_t>(BoxKind::Solid)};
  // The edit runs after every default is set, so a case changes only the value it touches.
  if (edit) edit(times[0], header, sprite, table);
  // The .sdf carries the sprite data and the .odf does not; both share the key, which is all a
  // placed object names, and the error texts show the loader reading the .sdf and .cdf by that
  // key.
  CFileioODF().Save("datafiles/odf_sdf/" + key + ".sdf", "SDF", 1, times, header, &sprite, nullptr, {});
  CFileioODF().Save("datafiles/odf_sdf/" + key + ".odf", "ODF", 1, times, header, nullptr, nullptr, {});
  // Frame count and slot count must match the table built above.
  CFileioCDF().Save("datafiles/cdf/" + key + ".cdf", 1, slots, table);
}

// Defaults give a 1000-pixel-wide level with one row of placed objects; the edit runs last, just
// before saving.
void WriteLevel(const std::vector<LevelObject>& objects, uint32_t tileCell = 3, uint32_t width = 1000,
                const std::function<void(CFileioLDF&)>& edit = {}) {
  CFileioLDF file;
  // Longer than 15 characters; the loaded name is cut to "Test Ground Lev".
  file.SetLevelName("Test Ground Level Long");
  file.m_levelWidth = width;
  file.m_levelHeight = 800;
  // Spawn point i sits at x 200 + 10 i, so spawn 7 is at 270, as the first test checks.
  for (int i = 0; i < kNumSpawnPoints; ++i) file.m_spawnPoints[i] = {200u + 10u * i, 500, 0};
  file.m_tileCell = tileCell;
  file.m_tileX = 5;
  file.m_tileY = 7;
  // The placed objects are the only array this helper fills.
  file.m_arrays[kPlacedObjectArray] = objects;
  // Two nodes, 0 to 500 and 500 to 900 (the third argument is the right edge, as the node error
  // text shows), joined by one edge of cost 5.
  file.m_graph.SetNode(0, 0, 500, 400);
  file.m_graph.SetNode(1, 500, 900, 400);
  file.m_graph.AddConnection(0, 1, 5.0f);
  if (edit) edit(file);
  // LoadLevel(…, "Test", …) reads this path, which the level error texts name.
  file.Save("datafiles/ldf/Test.ldf");
}

// Repeat counts are per direction; all zero places the object once with no decorations.
LevelObject Placed(const std::string& key, uint32_t x, uint32_t y, uint32_t left, uint32_t right, uint32_t up,
                   uint32_t down) {
  LevelObject o;
  o.spriteName.Set(key);
  o.x = x;
  o.y = y;
  o.repeatLeft = left;
  o.repeatRight = right;
  o.repeatUp = up;
  o.repeatDown = down;
  return o;
}

struct Box {
  int32_t top, bottom, left, right;
};
// Reads frame 0 only; every object written here has a single frame.
Box BoxOf(const CSprite& s, uint32_t slot) {
  const CollisionBox& b = s.GetBoxes(0)[slot];
  return {b.top, b.bottom, b.left, b.right};
}

TEST(LevelLoading, LoadsNameSizeSpawnsTilesObjectsAndGraph) {
  DataFolder folder;
  WritePlatform("ledge");
  WriteLevel({Placed("ledge", 300, 400, 0, 0, 0, 0)}, 20);
  auto level = std::make_unique<CLevel>();
  MasterLists masters;
  ASSERT_TRUE(masters.LoadLevel(*level, "Test", nullptr, nullptr));
  // Fifteen characters survive from the longer saved name.
  EXPECT_STREQ(level->m_name, "Test Ground Lev");
  EXPECT_EQ(level->m_width, 1000u);
  // 200 + 10 × 7 = 270.
  EXPECT_EQ(level->GetSpawnLocation(7).x, 270u);
  EXPECT_EQ(level->m_tileLayer.m_kind, KIND_TILE_LAYER);
  EXPECT_EQ(level->m_tileLayer.GetCurrentFrame(), 0u);  // a tile cell of 16 or more shows cell 0
  // The tile layer's x comes from m_tileX, which WriteLevel sets to 5.
  EXPECT_FLOAT_EQ(level->m_tileLayer.m_pos.x, 5);
  // WriteLevel writes no tile size, so this 64 comes from the loader.
  EXPECT_EQ(level->m_tileLayer.GetCellWidth(), 64u);
  EXPECT_EQ(level->m_farLayer.m_kind, KIND_NONE);
  ASSERT_EQ(level->m_objects.size(), 1u);
  const CSprite& ledge = level->m_objects.front();
  EXPECT_EQ(ledge.m_kind, 71);
  EXPECT_FLOAT_EQ(ledge.m_pos.y, 400);
  // The sprite file's friction coefficient of 1.0 reaches the placed object.
  EXPECT_FLOAT_EQ(ledge.GetFriction(), 1.0f);
  // No repeats were asked for, so no copies are made.
  EXPECT_TRUE(level->m_decorations.empty());
  ASSERT_EQ(level->m_graph.GetNumNodes(), 2);
  EXPECT_EQ(level->m_graph.GetEdge(0, 1).connected, 1);
}

TEST(LevelLoading, RepeatsWidenBoxesOverTheCopiesActuallyPlaced) {
  struct Case {
    uint32_t x, y, left, right, up, down;
    size_t copies;
    Box box0, box1;
  } cases[] = {
      // Left and right only: both boxes widen over the row.
      {300, 400, 2, 3, 0, 0, 5, {0, 10, -128, 256}, {0, 32, -128, 256}},
      // Near the left edge only the first of three left copies has a corner inside the level.
      {10, 400, 3, 1, 0, 0, 2, {0, 10, -64, 128}, {0, 32, -64, 128}},
      // All four ways: box 0 covers the row, box 1 the column.
      {300, 400, 1, 1, 1, 2, 5, {0, 10, -64, 128}, {-32, 96, 0, 64}},
      // Right and down only: box 0 covers the copies to the right without the object's own cell.
      {300, 400, 0, 2, 0, 1, 3, {0, 10, 64, 192}, {0, 64, 0, 64}},
      // Both ways horizontally and up: box 1 covers the copies above without the object's row.
      {300, 400, 1, 1, 2, 0, 4, {0, 10, -64, 128}, {-64, 0, 0, 64}},
  };
  // A fresh DataFolder per case keeps one case's files from being read by the next.
  for (const Case& c : cases) {
    DataFolder folder;
    WritePlatform("ledge");
    WriteLevel({Placed("ledge", c.x, c.y, c.left, c.right, c.up, c.down)});
    auto level = std::make_unique<CLevel>();
    MasterLists masters;
    masters.LoadLevel(*level, "Test", nullptr, nullptr);
    // On failure the trace prints x and the four repeat counts run together.
    EXPECT_EQ(level->m_decorations.size(), c.copies) << c.x << " " << c.left << c.right << c.up << c.down;
    const CSprite& ledge = level->m_objects.front();
    const Box b0 = BoxOf(ledge, 0), b1 = BoxOf(ledge, 1);
    EXPECT_EQ(std::vector<int32_t>({b0.top, b0.bottom, b0.left, b0.right}),
              std::vector<int32_t>({c.box0.top, c.box0.bottom, c.box0.left, c.box0.right}));
    EXPECT_EQ(std::vector<int32_t>({b1.top, b1.bottom, b1.left, b1.right}),
              std::vector<int32_t>({c.box1.top, c.box1.bottom, c.box1.left, c.box1.right}));
  }
}

TEST(LevelLoading, ASingleSlotObjectIsRepeatedButKeepsItsBox) {
  DataFolder folder;
  WritePlatform("post", 1);
  WriteLevel({Placed("post", 300, 400, 1, 1, 0, 0)});
  auto level = std::make_unique<CLevel>();
  MasterLists masters;
  masters.LoadLevel(*level, "Test", nullptr, nullptr);
  // One copy to the left and one to the right.
  EXPECT_EQ(level->m_decorations.size(), 2u);
  // With one slot there is no second box to widen, so box 0 keeps its written right edge of 64.
  EXPECT_EQ(BoxOf(level->m_objects.front(), 0).right, 64);
  // The last copy is the right-hand one, at 300 + 64.
  EXPECT_FLOAT_EQ(level->m_decorations.back().m_pos.x, 364);
  // Each copy is the object file's drawable, as loaded on its own.
  DisplayInfo loaded;
  // Loading the object by key alone gives the drawable each copy is compared with.
  masters.LoadObjectDisplayInfo(loaded, "post", nullptr);
  for (const DisplayInfo& copy : level->m_decorations) {
    EXPECT_EQ(copy.m_kind, loaded.m_kind);
    EXPECT_EQ(copy.GetNumFrames(), loaded.GetNumFrames());
    EXPECT_EQ(copy.GetCellWidth(), loaded.GetCellWidth());
    EXPECT_EQ(copy.GetCellHeight(), loaded.GetCellHeight());
    ASSERT_TRUE(copy.GetFrameTiming(0) && loaded.GetFrameTiming(0));
    EXPECT_EQ(*copy.GetFrameTiming(0), *loaded.GetFrameTiming(0));
    EXPECT_EQ(copy.m_lastFrame, loaded.m_lastFrame);
  }
}

TEST(LevelLoading, CopiesNoLevelCanHoldAreRefusedAtOnce) {
  // The limit in these texts matches level width / cell width, rounded down, plus one: 1000 / 64
  // gives 15 + 1 = 16, and 16777216 / 64 gives 262144 + 1 = 262145.
  const std::string refused = "(CFileioLDF::Load) Invalid LDF: datafiles/ldf/Test.ldf\nThe object ledge repeats ";
  struct Case {
    int32_t cellWidth, cellHeight;
    uint32_t levelWidth, left, right, up, down;
    std::string error;  // empty: the level loads
  } cases[] = {
      {64, 32, 16777216, 0, 4294967295u, 0, 0, refused + "4294967295 times right: the level holds at most 262145"},
      {0, 32, 1000, 0, 4294967295u, 0, 0, refused + "4294967295 times right, but its cell width is 0"},
      {64, 0, 1000, 0, 0, 0, 1, refused + "1 times down, but its cell height is 0"},
      // A row of 1000 pixels holds 16 cells of 64 (with a corner inside): 16 copies may be asked for.
      {64, 32, 1000, 17, 0, 0, 0, refused + "17 times left: the level holds at most 16"},
      {64, 32, 1000, 16, 16, 0, 0, ""},
      {0, 32, 1000, 0, 0, 2, 0, ""},  // up and down copies step by the height
  };
  // Placing 4294967295 copies one by one would take far longer than refusing them, so the loop
  // runs under a 60-second watchdog with this description.
  const fixtures::Watchdog watchdog("loading levels that ask for impossible copies", std::chrono::seconds(60));
  for (const Case& c : cases) {
    // Labels any failure with the expected text; the trace is empty for cases that must load.
    SCOPED_TRACE(c.error);
    DataFolder folder;
    WritePlatform("ledge", 2, c.cellWidth, c.cellHeight);
    WriteLevel({Placed("ledge", 300, 400, c.left, c.right, c.up, c.down)}, 3, c.levelWidth);
    auto level = std::make_unique<CLevel>();
    MasterLists masters;
    std::string error;
    // Only ErrorMessage is caught; any other exception escapes and fails the test.
    try {
      masters.LoadLevel(*level, "Test", nullptr, nullptr);
    } catch (const ErrorMessage& message) {
      error = message.Text();
    }
    EXPECT_EQ(error, c.error);
  }
}

// The edit, if any, changes the player file before it is written.
void WriteFighter(const std::string& name, int32_t id, const std::vector<std::string>& sounds,
                  const std::function<void(FrameTiming (&)[2], ObjectHeader&, PlayerData&, int32_t (&)[2])>& edit = {}) {
  // Two frames, so the fighter can be checked for per-frame timing and boxes.
  FrameTiming times[2] = {{100, 0}, {120, 0}};
  // Kind is the id the test loads by; the cell is 128 high and 100 wide.
  ObjectHeader header{0, id, 128, 100};
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.mass = 5;
  // Names fill the sound slots in order; slots past the list are left as constructed.
  for (size_t i = 0; i < sounds.size(); ++i) sprite.soundFiles[i].Set(sounds[i]);
  PlayerData player;
  player.name.Set(name);
  player.strength = 12;
  player.defense = 3;
  // The loaded character reports 204 for this 4.
  player.favoriteFood = 4;
  player.numProjectiles = 2;
  // An angle of 45.9 reads back as 45.
  player.normalAttacks[1] = {Slash, 45.9f, 30.0f};
  // Special attack 3 reads back as Attack(11), with knockback 40 and damage 25.
  player.specialAttacks[3] = {90, 40, 25, 30};
  player.specialAttacks[5] = {10, 10, 10, 10};  // the aerial record is not read
  // Kind 5 reads back as projectile 705; numProjectiles above says two entries are used.
  int32_t projectiles[2] = {5, 0};
  if (edit) edit(times, header, player, projectiles);
  CFileioODF().Save("datafiles/pdf/" + name + ".pdf", "PDF", 2, times, header, &sprite, &player, projectiles);
  CollisionTable table(2, 1);
  // Both frames share one box, so the loaded fighter has boxes.
  table[0][0] = table[1][0] = {10, 0, 90, 128, static_cast<int32_t>(BoxKind::Body)};
  CFileioCDF().Save("datafiles/cdf/" + name + ".cdf", 2, 1, table);
}

TEST(LevelLoading, CharacterFromItsPlayerFileWithMissingSoundsReported) {
  DataFolder folder;
  // Three names are not empty, matching the three message boxes expected below.
  WriteFighter("Kadrel", 100, {"", "kadrel hit.wav", "", "kadrel jump.wav", "kadrel win.wav"});
  auto level = std::make_unique<CLevel>();
  CCharacter& c = level->m_characters[0];
  MasterLists masters;
  CSoundManager sounds;  // never started: every load is reported and skipped
  platform::ClearRecordedMessageBoxes();
  // Returns false here, but the fields checked below are still filled from the file.
  EXPECT_FALSE(masters.LoadCharacter(c, 100, nullptr, &sounds, nullptr));  // no texture manager
  EXPECT_EQ(platform::RecordedMessageBoxes().size(), 3u);
  EXPECT_EQ(c.m_kind, 100);
  EXPECT_STREQ(c.m_name, "Kadrel");
  EXPECT_EQ(c.m_strength, 12);
  EXPECT_EQ(c.m_favoriteFood, 204);
  EXPECT_EQ(c.m_health, 200);
  EXPECT_EQ(c.m_energy, 100);
  EXPECT_EQ(c.m_lives, 0);  // only a loaded sheet gives lives
  ASSERT_EQ(c.GetNumProjectiles(), 2u);
  // Written as 5 in the player file.
  EXPECT_EQ(c.GetProjectile(0), 705);
  EXPECT_EQ(c.Attack(1).type, Slash);
  EXPECT_EQ(c.Attack(1).angle, 45);
  EXPECT_EQ(c.Attack(11).rawDamage, 25);
  EXPECT_FLOAT_EQ(c.Attack(11).knockBack, 40.0f);
  // Attack 7 was never written, so its damage stays 0.
  EXPECT_EQ(c.Attack(7).rawDamage, 0);
  EXPECT_EQ(c.m_hasBoxes, 1);
  // The sound manager was never started, so no sound is kept.
  for (CSound* s : c.m_sounds) EXPECT_EQ(s, nullptr);

  // The first kind past the fighter range.
  const auto pastTheRoster = static_cast<int32_t>(kFirstFighterType + kFighterTypeCount);
  EXPECT_FALSE(masters.LoadCharacter(level->m_characters[1], pastTheRoster, nullptr, nullptr, nullptr));
  // A refused kind leaves the character untouched.
  EXPECT_EQ(level->m_characters[1].m_kind, KIND_NONE);  // refused before loading anything
}

// The error of loading a fighter or a level, or an empty text when it loads.
std::string LoadError(const std::function<void(MasterLists&, CLevel&)>& load) {
  // Each call gets its own level and MasterLists, so one case's loaded state cannot leak into
  // another.
  auto level = std::make_unique<CLevel>();
  MasterLists masters;
  try {
    load(masters, *level);
  } catch (const ErrorMessage& message) {
    // Only ErrorMessage is turned into text; other exceptions propagate to the test.
    return message.Text();
  }
  return "";
}

TEST(LevelLoading, AFighterFileWithValuesNoFighterCanHaveIsRefusedNamingTheFile) {
  using Edit = std::function<void(FrameTiming(&)[2], ObjectHeader&, PlayerData&, int32_t(&)[2])>;
  // Fighter errors name the .pdf path; no placed-object line follows.
  const std::string refused = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/pdf/Kadrel.pdf\n";
  // NaN and the infinities must be refused, and the texts show them printed as nan, inf and -inf;
  // 3e9 prints as 3e+09.
  const float nan = std::nanf("");
  const float inf = INFINITY;
  struct Case {
    Edit edit;
    std::string error;  // empty: the fighter loads
  } cases[] = {
      {[](auto&, auto&, PlayerData& p, auto&) { p.strength = 2147483647; },
       refused + "The strength 2147483647 is outside 0 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.defense = -2147483647 - 1; },
       refused + "The defense -2147483648 is outside 0 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.speed = -1; }, refused + "The speed -1 is outside 0 to 1000000"},
      {[=](auto&, auto&, PlayerData& p, auto&) { p.normalAttacks[1].angle = nan; },
       refused + "The normal attack 1's angle nan is outside -1000000 to 1000000"},
      {[=](auto&, auto&, PlayerData& p, auto&) { p.normalAttacks[6].angle = -inf; },
       refused + "The normal attack 6's angle -inf is outside -1000000 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.normalAttacks[0].angle = 3e9f; },
       refused + "The normal attack 0's angle 3e+09 is outside -1000000 to 1000000"},
      {[=](auto&, auto&, PlayerData& p, auto&) { p.normalAttacks[2].knockBack = inf; },
       refused + "The normal attack 2's knockback inf is outside -1000000 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.specialAttacks[3].knockBack = -1; },
       refused + "The special attack 3's knockback -1 is outside 0 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.specialAttacks[4].rawDamage = 1 << 30; },
       refused + "The special attack 4's damage 1073741824 is outside 0 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.specialAttacks[0].energyCost = 2147483647; },
       refused + "The special attack 0's energy cost 2147483647 is outside 0 to 1000000"},
      {[](auto&, auto&, PlayerData& p, auto&) { p.favoriteFood = 2147483647; },
       refused + "The favourite food 2147483647 is outside 0 to 17"},
      {[](auto&, auto&, auto&, int32_t(&kinds)[2]) { kinds[1] = -1; },
       refused + "The projectile 1's kind -1 is outside 0 to 28"},
      {[](auto&, ObjectHeader& h, auto&, auto&) { h.frameWidth = 1 << 30; },
       refused + "The cell width 1073741824 is outside 1 to 16384"},
      {[](auto&, ObjectHeader& h, auto&, auto&) { h.frameWidth = 0; },
       refused + "The cell width 0 is outside 1 to 16384"},  // an invisible fighter
      {[](FrameTiming(&t)[2], auto&, auto&, auto&) { t[1].frameTimeInterval = -1; },
       refused + "The frame 1's time -1 is outside 0 to 2147483647"},
      // What a fighter may be: a frame shown for no time, the largest stats, the unread aerial record.
      {[](FrameTiming(&t)[2], auto&, auto&, auto&) { t[0].frameTimeInterval = 0; }, ""},
      {[](auto&, ObjectHeader& h, PlayerData& p, auto&) {
         // Each stat at exactly its upper bound of 1000000 is accepted.
         p.strength = p.defense = p.speed = 1000000;
         p.normalAttacks[3] = {Strike, -1000000.0f, 1000000.0f};
         // All -1 in the aerial record loads, since that record is not read.
         p.specialAttacks[5] = {-1, -1, -1, -1};
         p.favoriteFood = NO_FAVORITE_FOOD;
         // A fighter's cell width runs 1 to 16384, unlike a level object's, which may be 0.
         h.frameWidth = 16384;
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    DataFolder folder;
    // No sound names, and a null sound manager below, so only the player and collision files are
    // checked.
    WriteFighter("Kadrel", 100, {}, c.edit);
    EXPECT_EQ(LoadError([](MasterLists& m, CLevel& l) { m.LoadCharacter(l.m_characters[0], 100, nullptr, nullptr, nullptr); }),
              c.error);
  }
}

TEST(LevelLoading, ALevelWithValuesNoLevelCanHaveIsRefusedNamingTheFile) {
  using LevelEdit = std::function<void(CFileioLDF&)>;
  using PlatformEdit = std::function<void(FrameTiming&, ObjectHeader&, SpriteData&, CollisionTable&)>;
  const std::string level = "(CFileioLDF::Load) Invalid LDF: datafiles/ldf/Test.ldf\n";
  // Errors in a placed object's files name that file and end with the placed text below, pointing
  // back to the level.
  const std::string sprite = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/odf_sdf/ledge.sdf\n";
  const std::string collision = "(CFileioCDF::Load) Invalid CDF: datafiles/cdf/ledge.cdf\n";
  // The object index is the position in the placed objects array.
  const std::string placed = "\nPlaced as object 0 by datafiles/ldf/Test.ldf";
  struct Case {
    LevelEdit levelEdit;
    PlatformEdit platformEdit;
    std::string error;  // empty: the level loads
  } cases[] = {
      {[](CFileioLDF& f) { f.m_levelWidth = 0xFFFFFFFFu; }, {},
       level + "The level width 4294967295 is outside 0 to 16777216"},
      {[](CFileioLDF& f) { f.m_levelHeight = 16777217; }, {},
       level + "The level height 16777217 is outside 0 to 16777216"},
      {[](CFileioLDF& f) { f.m_spawnPoints[3] = {0xFFFFFFF0u, 500, 0}; }, {},
       level + "The spawn point 3's x 4294967280 is outside 0 to 16777216"},
      {[](CFileioLDF& f) { f.m_arrays[kPlacedObjectArray][0].x = 0xFFFFFFFFu; }, {},
       level + "The object 0 (ledge)'s x 4294967295 is outside 0 to 16777216"},
      {[](CFileioLDF& f) { f.m_graph.SetNode(1, 500, 2147483647, 400); }, {},
       level + "The node 1's right 2147483647 is outside -16777216 to 16777216"},
      {{}, [](auto&, ObjectHeader& h, auto&, auto&) { h.frameWidth = 1 << 30; },
       sprite + "The cell width 1073741824 is outside 0 to 16384" + placed},
      {{}, [](FrameTiming& t, auto&, auto&, auto&) { t.frameTimeInterval = -5; }, sprite + "The frame 0's time -5 is outside 0 to 2147483647" + placed},
      {{}, [](auto&, auto&, SpriteData& s, auto&) { s.frictionCoeff = std::nanf(""); },
       sprite + "The friction nan is outside -1000000 to 1000000" + placed},
      {{}, [](auto&, auto&, SpriteData& s, auto&) { s.projectileDamage = -2147483647 - 1; },
       sprite + "The projectile damage -2147483648 is outside 0 to 1000000" + placed},
      {{}, [](auto&, auto&, auto&, CollisionTable& t) { t[0][1].type = 99; },
       collision + "The frame 0 slot 1's kind 99 is outside 0 to 5" + placed},
      {{}, [](auto&, auto&, auto&, CollisionTable& t) { t[0][0].type = -1; },
       collision + "The frame 0 slot 0's kind -1 is outside 0 to 5" + placed},
      {{}, [](auto&, auto&, auto&, CollisionTable& t) { t[0][1].startX = -2147483647 - 1; },
       collision + "The frame 0 slot 1's left -2147483648 is outside -16777216 to 16777216" + placed},
      // What a level may hold: the largest size, an invisible object, a free slot whose kind is never
      // read, a name of 64 characters without its ending zero (cut to 15), a path cost that is no
      // number (the path finder takes no such edge).
      {[](CFileioLDF& f) {
         // The largest width and height, 16777216, is accepted; so is a spawn point on that
         // corner.
         f.m_levelWidth = f.m_levelHeight = 16777216;
         f.m_spawnPoints[0] = {16777216, 16777216, 0xFFFFFFFFu};
         // Sixty-four bytes with no ending zero; the loaded name keeps 15.
         std::fill_n(f.m_levelName.bytes.begin(), 64, 'N');
         // A NaN cost on the reverse edge loads without error.
         f.m_graph.AddConnection(1, 0, std::nanf(""));
       },
       [](auto&, ObjectHeader& h, auto&, CollisionTable& t) {
         // Zero width and height make the object invisible but valid.
         h.frameWidth = h.frameHeight = 0;
         // Slot 1 gets kind 99, which case 10 shows is refused when read, yet here the level
         // loads.
         t[0][1] = {5, 5, 0, 5, 99};
       },
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    DataFolder folder;
    // The platform edit shapes the object files and the level edit the level file; each case sets
    // at most one, except the last.
    WritePlatform("ledge", 2, 64, 32, c.platformEdit);
    WriteLevel({Placed("ledge", 300, 400, 0, 0, 0, 0)}, 3, 1000, c.levelEdit);
    EXPECT_EQ(LoadError([](MasterLists& m, CLevel& l) { m.LoadLevel(l, "Test", nullptr, nullptr); }), c.error);
  }
}

}  // namespace
