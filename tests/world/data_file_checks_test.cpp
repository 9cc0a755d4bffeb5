// Every value the game checks in its data files, and every kind they name, through the loaders the
// game uses: each value just outside its range at both ends and far outside (the ends of its
// type, NaN and the infinities for a float) is refused naming its file and showing the value as
// it is; the ends of each range, and kinds that name something that exists, still load.
#include <gtest/gtest.h>

#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/data_file_checks.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/level.h"
#include "world/master_lists.h"

namespace fs = std::filesystem;

namespace {

// Which loader a case runs; Files::Write writes only the files that loader reads, and LoadError
// calls only that loader.
enum class Loader { Fighter, Projectile, Food, Level };

// A small data folder: the fighter Kadrel, the projectile grenade, the food sushi and a level
// placing the platform ledge. A case changes one value of these records before they are written.
struct Files {
  // Every field starts inside the range its row checks, so with no edit each loader succeeds and
  // the one edited field is the only cause of a refusal.
  Files() {
    fighterBody.lifeTime = -1;
    fighterBody.mass = 5;
    player.name.Set("Kadrel");
    player.strength = 12;
    player.speed = 40;
    player.defense = 3;
    player.favoriteFood = 4;
    player.numProjectiles = 2;
    // All normal and special attacks get the same valid values, so a row can edit any index.
    for (NormalAttack& a : player.normalAttacks) a = {Strike, 30.0f, 20.0f};
    for (SpecialAttack& a : player.specialAttacks) a = {90, 40, 25, 30};
    boxes[0][0] = {0, 0, 64, 32, static_cast<int32_t>(BoxKind::Solid)};
    level.SetLevelName("Test");
    level.m_levelWidth = 1000;
    level.m_levelHeight = 800;
    // Spawn points sit at x 200, 210, 220 and so on, all at y 500.
    for (int i = 0; i < kNumSpawnPoints; ++i) level.m_spawnPoints[i] = {200u + 10u * i, 500, 0};
    LevelObject ledge;
    ledge.spriteName.Set("ledge");
    ledge.x = 300;
    ledge.y = 400;
    // The ledge is the only placed object, which is why refusals name it as object 0.
    level.m_arrays[kPlacedObjectArray] = {ledge};
    // Two nodes joined by one connection give the node rows an index 0 and an index 1 to edit.
    level.m_graph.SetNode(0, 0, 500, 400);
    level.m_graph.SetNode(1, 500, 900, 400);
    level.m_graph.AddConnection(0, 1, 5.0f);
  }

  // The files the loader reads.
  void Write(Loader loader) const {
    // All four folders are made for every loader; the paths are relative to the current folder,
    // which LoadErrorWith points at a fresh temporary one.
    for (const char* sub : {"datafiles/odf_sdf", "datafiles/cdf", "datafiles/ldf", "datafiles/pdf"}) fs::create_directories(sub);
    const FrameTiming one[1] = {{100, 0}};
    // A one-frame, one-slot table with one Attack box serves both the grenade and sushi, whose box
    // values are not checked here.
    CollisionTable small(1, 1);
    small[0][0] = {0, 0, 16, 16, static_cast<int32_t>(BoxKind::Attack)};
    switch (loader) {
      case Loader::Fighter: {
        // The fighter needs its object file, with two frames, its player data and its projectile
        // list, plus a box table of two frames with one Body box each.
        CFileioODF().Save("datafiles/pdf/Kadrel.pdf", "PDF", 2, fighterTimes, fighterHead, &fighterBody, &player,
                          projectiles);
        CollisionTable fighterBoxes(2, 1);
        fighterBoxes[0][0] = fighterBoxes[1][0] = {10, 0, 90, 128, static_cast<int32_t>(BoxKind::Body)};
        CFileioCDF().Save("datafiles/cdf/Kadrel.cdf", 2, 1, fighterBoxes);
        break;
      }
      case Loader::Projectile:
        CFileioODF().Save("datafiles/odf_sdf/grenade.sdf", "SDF", 1, grenadeTimes, grenadeHead, &grenadeBody, nullptr, {});
        CFileioCDF().Save("datafiles/cdf/grenade.cdf", 1, 1, small);
        break;
      case Loader::Food:
        CFileioODF().Save("datafiles/odf_sdf/sushi.sdf", "SDF", 1, one, sushiHead, &sushiBody, nullptr, {});
        CFileioCDF().Save("datafiles/cdf/sushi.cdf", 1, 1, small);
        break;
      case Loader::Level:
        // A level needs the ledge's object and box files besides the level file, since loading the
        // level loads each placed object.
        CFileioODF().Save("datafiles/odf_sdf/ledge.sdf", "SDF", 1, one, ledgeHead, &ledgeBody, nullptr, {});
        CFileioCDF().Save("datafiles/cdf/ledge.cdf", 1, 2, boxes);
        CFileioLDF(level).Save("datafiles/ldf/Test.ldf");
        break;
    }
  }

  // Each header carries the kind its loader expects: 100 for the fighter, 703 for the grenade, 200
  // for sushi; the ledge's 71 is one of many kinds a level object may hold.
  FrameTiming fighterTimes[2] = {{100, 0}, {120, 0}};
  ObjectHeader fighterHead{0, 100, 128, 100};
  SpriteData fighterBody;
  PlayerData player;
  std::vector<int32_t> projectiles = {3, 0};
  FrameTiming grenadeTimes[1] = {{100, 0}};
  ObjectHeader grenadeHead{0, 703, 16, 16};
  SpriteData grenadeBody;
  ObjectHeader sushiHead{0, 200, 16, 16};
  SpriteData sushiBody;
  ObjectHeader ledgeHead{0, 71, 32, 64};
  SpriteData ledgeBody;
  CollisionTable boxes{1, 2};  // slot 0 a Solid box, slot 1 free
  CFileioLDF level;
};

// The loader's error, or an empty text when the folder's files load.
std::string LoadError(Loader loader) {
  // Runs one loader on the current folder's files and turns its ErrorMessage into text; any other
  // exception escapes and fails the test.
  auto level = std::make_unique<CLevel>();
  MasterLists masters;
  CSprite sprite;
  try {
    switch (loader) {
      // Kind 100 is requested, and the fighter file's header must carry that same kind, as the
      // third test's expected message shows.
      case Loader::Fighter: masters.LoadCharacter(level->m_characters[0], 100, nullptr, nullptr, nullptr); break;
      case Loader::Projectile: masters.LoadSpriteKind(sprite, "grenade", nullptr, ObjectFileUse::Projectile(3)); break;
      case Loader::Food: masters.LoadSpriteKind(sprite, "sushi", nullptr, ObjectFileUse::Food(0)); break;
      case Loader::Level: masters.LoadLevel(*level, "Test", nullptr, nullptr); break;
    }
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "";
}

enum class Type { I32, U32, F32 };

// One checked field: what the refusal calls it, the file and loader, and its range.
struct Row {
  // The field as the refusal words it, placed right after "The ".
  const char* name;
  Loader loader;
  std::string heading;  // the refusal's lines before the reason: the loader's words and the file
  Type type;
  // Both ends are inclusive: the second test loads each end, the first refuses each value beyond
  // them.
  double low, high;
  // Writes the value, cast to the field's type, into the one field this row checks.
  std::function<void(Files&, double)> set;
  // moreRefused adds values inside the type that are still wrong, such as other kinds;
  // moreAccepted adds values besides the ends that must still load.
  std::vector<double> moreRefused = {};
  std::vector<double> moreAccepted = {};
};

// Object-file refusals put the loader's words and the file on separate lines; the box and level
// loaders put them on one line after a colon.
const std::string kFighter = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/pdf/Kadrel.pdf\n";
const std::string kGrenade = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/odf_sdf/grenade.sdf\n";
const std::string kSushi = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/odf_sdf/sushi.sdf\n";
const std::string kLedge = "(CFileioODF::Load) Invalid Object Data File\ndatafiles/odf_sdf/ledge.sdf\n";
const std::string kLedgeBoxes = "(CFileioCDF::Load) Invalid CDF: datafiles/cdf/ledge.cdf\n";
const std::string kLevel = "(CFileioLDF::Load) Invalid LDF: datafiles/ldf/Test.ldf\n";

// For integer rows, Outside keeps generated values within the type's ends, so these casts only see
// values the target type can hold.
int32_t I(double v) { return static_cast<int32_t>(v); }
uint32_t U(double v) { return static_cast<uint32_t>(v); }
float F(double v) { return static_cast<float>(v); }

// The shared range ends: kMost for strengths, damages and coefficients, kReach (2^24) for level
// sizes, positions and box edges, and kAny for fields bounded only by int32 itself.
constexpr double kMost = 1000000;
constexpr double kReach = 16777216;
constexpr double kAny = INT32_MAX;

std::vector<Row> Rows() {
  using L = Loader;
  // The ranges differ by file: a fighter's cell width starts at 1, while the grenade's and the
  // ledge's cell sizes start at 0.
  return {
      {"frame 1's time", L::Fighter, kFighter, Type::I32, 0, kAny, [](Files& f, double v) { f.fighterTimes[1].frameTimeInterval = I(v); }},
      {"cell width", L::Fighter, kFighter, Type::I32, 1, 16384, [](Files& f, double v) { f.fighterHead.frameWidth = I(v); }},
      {"cell height", L::Fighter, kFighter, Type::I32, 1, 16384, [](Files& f, double v) { f.fighterHead.frameHeight = I(v); }},
      // A fighter's file carries its own fighter's kind: no other fighter's, no kind of a level object.
      {"object kind", L::Fighter, kFighter, Type::I32, 100, 100, [](Files& f, double v) { f.fighterHead.objectId = I(v); },
       {0, -1, 71, 105, 666, 703}},
      {"bounce", L::Fighter, kFighter, Type::F32, -kMost, kMost, [](Files& f, double v) { f.fighterBody.bounceCoeff = F(v); }},
      {"friction", L::Fighter, kFighter, Type::F32, -kMost, kMost, [](Files& f, double v) { f.fighterBody.frictionCoeff = F(v); }},
      {"projectile damage", L::Fighter, kFighter, Type::I32, 0, kMost, [](Files& f, double v) { f.fighterBody.projectileDamage = I(v); }},
      {"projectile knockback", L::Fighter, kFighter, Type::F32, -kMost, kMost,
       [](Files& f, double v) { f.fighterBody.projectileKnockBack = F(v); }},
      {"strength", L::Fighter, kFighter, Type::I32, 0, kMost, [](Files& f, double v) { f.player.strength = I(v); }},
      {"speed", L::Fighter, kFighter, Type::I32, 0, kMost, [](Files& f, double v) { f.player.speed = I(v); }},
      {"defense", L::Fighter, kFighter, Type::I32, 0, kMost, [](Files& f, double v) { f.player.defense = I(v); }},
      {"favourite food", L::Fighter, kFighter, Type::I32, 0, 17, [](Files& f, double v) { f.player.favoriteFood = I(v); }},
      {"normal attack 4's kind", L::Fighter, kFighter, Type::I32, 0, 1, [](Files& f, double v) { f.player.normalAttacks[4].type = I(v); }},
      {"normal attack 6's angle", L::Fighter, kFighter, Type::F32, -kMost, kMost,
       [](Files& f, double v) { f.player.normalAttacks[6].angle = F(v); }},
      {"normal attack 0's knockback", L::Fighter, kFighter, Type::F32, -kMost, kMost,
       [](Files& f, double v) { f.player.normalAttacks[0].knockBack = F(v); }},
      {"special attack 4's knockback", L::Fighter, kFighter, Type::I32, 0, kMost,
       [](Files& f, double v) { f.player.specialAttacks[4].knockBack = I(v); }},
      {"special attack 2's damage", L::Fighter, kFighter, Type::I32, 0, kMost,
       [](Files& f, double v) { f.player.specialAttacks[2].rawDamage = I(v); }},
      {"special attack 0's energy cost", L::Fighter, kFighter, Type::I32, 0, kMost,
       [](Files& f, double v) { f.player.specialAttacks[0].energyCost = I(v); }},
      {"projectile 1's kind", L::Fighter, kFighter, Type::I32, 0, 28, [](Files& f, double v) { f.projectiles[1] = I(v); }},
      // A projectile's or food's master carries the kind of its own name, which the game finds it by.
      {"object kind", L::Projectile, kGrenade, Type::I32, 703, 703, [](Files& f, double v) { f.grenadeHead.objectId = I(v); },
       {-1, 0, 200, 700, 704, 666}},
      {"frame 0's time", L::Projectile, kGrenade, Type::I32, 0, kAny, [](Files& f, double v) { f.grenadeTimes[0].frameTimeInterval = I(v); }},
      {"cell width", L::Projectile, kGrenade, Type::I32, 0, 16384, [](Files& f, double v) { f.grenadeHead.frameWidth = I(v); }},
      {"projectile damage", L::Projectile, kGrenade, Type::I32, 0, kMost, [](Files& f, double v) { f.grenadeBody.projectileDamage = I(v); }},
      {"object kind", L::Food, kSushi, Type::I32, 200, 200, [](Files& f, double v) { f.sushiHead.objectId = I(v); },
       {-1, 0, 201, 216, 703}},
      {"friction", L::Food, kSushi, Type::F32, -kMost, kMost, [](Files& f, double v) { f.sushiBody.frictionCoeff = F(v); }},
      // A level object may carry any kind the editor gives but the one that marks no object.
      {"object kind", L::Level, kLedge, Type::I32, 0, kAny, [](Files& f, double v) { f.ledgeHead.objectId = I(v); }, {666},
       {71, 100, 200, 665, 667, 703}},
      {"cell height", L::Level, kLedge, Type::I32, 0, 16384, [](Files& f, double v) { f.ledgeHead.frameHeight = I(v); }},
      {"bounce", L::Level, kLedge, Type::F32, -kMost, kMost, [](Files& f, double v) { f.ledgeBody.bounceCoeff = F(v); }},
      {"frame 0 slot 0's left", L::Level, kLedgeBoxes, Type::I32, -kReach, kReach, [](Files& f, double v) { f.boxes[0][0].startX = I(v); }},
      {"frame 0 slot 0's top", L::Level, kLedgeBoxes, Type::I32, -kReach, kReach, [](Files& f, double v) { f.boxes[0][0].startY = I(v); }},
      {"frame 0 slot 0's right", L::Level, kLedgeBoxes, Type::I32, -kReach, kReach, [](Files& f, double v) { f.boxes[0][0].endX = I(v); }},
      {"frame 0 slot 0's bottom", L::Level, kLedgeBoxes, Type::I32, -kReach, kReach, [](Files& f, double v) { f.boxes[0][0].endY = I(v); }},
      {"frame 0 slot 0's kind", L::Level, kLedgeBoxes, Type::I32, 0, 5, [](Files& f, double v) { f.boxes[0][0].type = I(v); }},
      {"level width", L::Level, kLevel, Type::U32, 0, kReach, [](Files& f, double v) { f.level.m_levelWidth = U(v); }},
      {"level height", L::Level, kLevel, Type::U32, 0, kReach, [](Files& f, double v) { f.level.m_levelHeight = U(v); }},
      {"spawn point 7's x", L::Level, kLevel, Type::U32, 0, kReach, [](Files& f, double v) { f.level.m_spawnPoints[7].x = U(v); }},
      {"spawn point 0's y", L::Level, kLevel, Type::U32, 0, kReach, [](Files& f, double v) { f.level.m_spawnPoints[0].y = U(v); }},
      {"object 0 (ledge)'s x", L::Level, kLevel, Type::U32, 0, kReach,
       [](Files& f, double v) { f.level.m_arrays[kPlacedObjectArray][0].x = U(v); }},
      {"object 0 (ledge)'s y", L::Level, kLevel, Type::U32, 0, kReach,
       [](Files& f, double v) { f.level.m_arrays[kPlacedObjectArray][0].y = U(v); }},
      {"node 1's left", L::Level, kLevel, Type::I32, -kReach, kReach, [](Files& f, double v) { f.level.m_graph.GetNode(1).leftX = I(v); }},
      {"node 0's right", L::Level, kLevel, Type::I32, -kReach, kReach, [](Files& f, double v) { f.level.m_graph.GetNode(0).rightX = I(v); }},
      {"node 1's floor", L::Level, kLevel, Type::I32, -kReach, kReach, [](Files& f, double v) { f.level.m_graph.GetNode(1).floorY = I(v); }},
  };
}

// Values just outside the range at both ends and at the far ends of the field's type.
std::vector<double> Outside(const Row& row) {
  // Starts from the row's extra refused values, then adds the generated ones.
  std::vector<double> values = row.moreRefused;
  if (row.type == Type::F32) {
    const float inf = INFINITY;
    // For floats: the nearest float past each end, both infinities, NaN, and ±3e38, which lie near
    // the ends of float and far outside every row's range.
    for (float v : {std::nextafter(F(row.low), -inf), std::nextafter(F(row.high), inf), -inf, inf, std::nanf(""),
                    -3.0e38f, 3.0e38f})
      values.push_back(v);
    return values;
  }
  const double lowest = row.type == Type::I32 ? INT32_MIN : 0;
  const double highest = row.type == Type::I32 ? INT32_MAX : UINT32_MAX;
  // The fifth value is 2^31 for unsigned fields, the first value past INT32_MAX; for signed ones
  // it repeats lowest. A candidate outside the type or inside the range is dropped: for level
  // width, 0 to 2^24, this keeps 16777217, UINT32_MAX and 2147483648 and drops -1 and 0.
  for (double v : {row.low - 1, row.high + 1, lowest, highest, row.type == Type::U32 ? 2147483648.0 : lowest}) {
    if (v >= lowest && v <= highest && (v < row.low || v > row.high)) values.push_back(v);
  }
  return values;
}

// Whether the text starts with the number as it is: in full when whole, and for a float in digits
// that read back as the same float. The text after it is returned in `rest`.
bool ShowsExactly(const std::string& text, double value, Type type, std::string& rest) {
  // The number ends at the first space, so the returned rest starts with that space.
  const std::size_t end = text.find(' ');
  const std::string shown = text.substr(0, end);
  rest = end == std::string::npos ? "" : text.substr(end);
  // An integer must appear in full, matching the decimal text of the value as an int64.
  if (type != Type::F32) return shown == std::to_string(static_cast<int64_t>(value));
  // NaN has no single printed form, so either sign is accepted.
  if (std::isnan(value)) return shown == "nan" || shown == "-nan";
  float read = 0.0f;
  // from_chars must consume the whole shown text and read back the same float: 1000000.0625f shown
  // as 1000000.06 passes, because floats near a million are 0.0625 apart and none lies nearer to
  // that text.
  const auto [ptr, error] = std::from_chars(shown.data(), shown.data() + shown.size(), read);
  return error == std::errc() && ptr == shown.data() + shown.size() && read == F(value);
}

// The loader's error on a fresh data folder whose files hold the value in the row's field.
std::string LoadErrorWith(const Row& row, double value) {
  // The temporary folder and the change of folder last until the function returns, so each value
  // is written and loaded on its own.
  fixtures::TempDir dir;
  fixtures::ScopedChdir chdir(dir.Path());
  Files files;
  // The edit comes before Write, so the written files hold the value being tried.
  row.set(files, value);
  files.Write(row.loader);
  return LoadError(row.loader);
}

// For each row and each value outside its range, the refusal must be the row's heading, "The ",
// the field name and a space, the value exactly as it is, then " is ".
TEST(DataFileChecks, EveryCheckedValueAndKindIsRefusedAtLoadNamingItsFileAndItsValue) {
  for (const Row& row : Rows()) {
    for (double value : Outside(row)) {
      SCOPED_TRACE(row.heading + row.name + " " + std::to_string(value));
      const std::string error = LoadErrorWith(row, value);
      const std::string lead = row.heading + "The " + row.name + " ";
      // ASSERT ends the whole test at the first wrong lead, since the later checks would only
      // slice an unrelated text.
      ASSERT_EQ(error.substr(0, lead.size()), lead) << error;
      std::string rest;
      EXPECT_TRUE(ShowsExactly(error.substr(lead.size()), value, row.type, rest)) << error;
      EXPECT_EQ(rest.substr(0, 4), " is ") << error;
    }
  }
}

// Both range ends and each extra accepted value must load with no error at all.
TEST(DataFileChecks, TheEndsOfEveryRangeAndKindsThatExistStillLoad) {
  for (const Row& row : Rows()) {
    std::vector<double> values = row.moreAccepted;
    values.push_back(row.low);
    values.push_back(row.high);
    for (double value : values) {
      SCOPED_TRACE(row.heading + row.name + " " + std::to_string(value));
      EXPECT_EQ(LoadErrorWith(row, value), "");
    }
  }
}

// The whole refusal of a kind that names nothing there is: the loader, the file, and what the
// kind had to be.
TEST(DataFileChecks, AKindThatNamesNothingSaysWhatItHadToBe) {
  // Each case makes one edit and expects the loader's whole message, not only its start.
  struct Case {
    std::function<void(Files&)> edit;
    Loader loader;
    std::string error;
  } cases[] = {
      {[](Files& f) { f.fighterHead.objectId = INT32_MIN; }, Loader::Fighter,
       kFighter + "The object kind -2147483648 is not 100, Kadrel's kind"},
      {[](Files& f) { f.grenadeHead.objectId = -1; }, Loader::Projectile,
       kGrenade + "The object kind -1 is not 703, the kind of the projectile grenade"},
      {[](Files& f) { f.sushiHead.objectId = 216; }, Loader::Food, kSushi + "The object kind 216 is not 200, the kind of the food sushi"},
      {[](Files& f) { f.ledgeHead.objectId = 666; }, Loader::Level,
       kLedge + "The object kind 666 is outside 0 to 665 and 667 to 2147483647, 666 marks no object\n"
                "Placed as object 0 by datafiles/ldf/Test.ldf"},
      {[](Files& f) { f.level.m_arrays[kPlacedObjectArray][0].spriteName.Set("nothing"); }, Loader::Level,
       "(CFileioODF::Load) File Not Found\ndatafiles/odf_sdf/nothing.sdf\nPlaced as object 0 by datafiles/ldf/Test.ldf"},
      {[](Files& f) { f.player.normalAttacks[2].angle = 1000000.0625f; }, Loader::Fighter,
       kFighter + "The normal attack 2's angle 1000000.06 is outside -1000000 to 1000000"},
      {[](Files& f) { f.player.normalAttacks[2].knockBack = 2147483648.0f; }, Loader::Fighter,
       kFighter + "The normal attack 2's knockback 2147483648 is outside -1000000 to 1000000"},
  };
  // The last two cases show floats printed as they are: 1000000.0625f as 1000000.06, and
  // 2147483648.0f in full as a whole number; the placed-object cases end with a line naming the
  // level file and the object's index.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.error);
    fixtures::TempDir dir;
    fixtures::ScopedChdir chdir(dir.Path());
    Files files;
    c.edit(files);
    files.Write(c.loader);
    // Matching the entire text also checks what the kind had to be and any trailing line about
    // where the object was placed.
    EXPECT_EQ(LoadError(c.loader), c.error);
  }
}

}  // namespace
