// The default data set: every file loads through the data-file classes and keeps the rules the
// game relies on; two runs give the same bytes; pictures of sheets and maps for a person.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <queue>
#include <set>
#include <thread>

#include "dataset/dataset.h"
#include "dataset/fighters.h"
#include "dataset/image.h"
#include "dataset/levels.h"
#include "dataset/objects.h"
#include "dataset/sounds.h"
#include "dataset/wave.h"
#include "dataset_fixture.h"
#include "fixtures/forked_run.h"
#include "fixtures/spawn.h"
#include "fixtures/temp_dir.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/roster/fighter_roster.h"

namespace fs = std::filesystem;
using dataset_test::DataDir;

namespace {

// Builds an absolute path inside the shared data set. The first DataDir() call in a process makes
// that set, or waits for it and reuses it.
std::string Path(const std::string& relative) { return DataDir() + "/" + relative; }
bool Exists(const std::string& relative) { return fs::is_regular_file(Path(relative)); }

// Returns the boxes in row `frame` of the collision table whose type equals `kind`. A rect whose
// endX is 0 is skipped. The pointers point into `cdf` and stay valid only while it lives.
std::vector<const CollisionRect*> BoxesOf(const CFileioCDF& cdf, int frame, BoxKind kind) {
  std::vector<const CollisionRect*> out;
  for (const CollisionRect& r : cdf.GetRects().Row(frame))
    if (r.endX != 0 && r.type == static_cast<int32_t>(kind)) out.push_back(&r);
  return out;
}

// The lowest row of a cell that is not background.
int LowestDrawnRow(const dataset::Image& sheet, int x0, int y0, int w, int h) {
  // Scans rows from the bottom up, so the first row holding any non-magenta pixel is the lowest
  // drawn one. For example, feet drawn down to row 124 of a 128-high cell return 124. An
  // all-magenta cell returns -1.
  for (int y = h - 1; y >= 0; --y)
    for (int x = 0; x < w; ++x)
      if (!(sheet.Get(x0 + x, y0 + y) == dataset::kMagenta)) return y;
  return -1;
}

// For each roster fighter, checks its PDF and CDF files, its sheet and its portrait against the
// limits the game code reads them with.
TEST(DefaultDataSet, FightersLoadAndKeepTheirRules) {
  const auto& defs = dataset::Fighters();
  for (const FighterFacts& row : kFighterRoster) {
    SCOPED_TRACE(row.name);
    const std::string name = row.name;
    // The roster type maps to the object id that the PDF header must carry.
    const auto id = static_cast<int32_t>(TypeId(row.type));
    CFileioODF pdf;
    ASSERT_NO_THROW(pdf.Load(Path("datafiles/pdf/" + name + ".pdf")));
    EXPECT_STREQ(pdf.GetTag(), "PDF");
    const int n = pdf.GetNumFrames();
    // The sheet must hold at least the frames its move set uses.
    EXPECT_GE(n, static_cast<int>(MoveSetFrameCount(TypeId(row.type))));
    EXPECT_LE(n, 64);  // frames travel in 6 bits
    EXPECT_EQ(pdf.GetObjectHeader()->objectId, id);
    const SpriteData& sd = *pdf.GetSpriteData();
    const PlayerData& pd = *pdf.GetPlayerData();
    // Fighters never expire, so their lifetime is -1.
    EXPECT_EQ(sd.lifeTime, -1);
    EXPECT_GT(sd.mass, 0);
    EXPECT_GT(pd.speed, 0);
    EXPECT_GT(pd.defense, 0);
    EXPECT_GE(pd.favoriteFood, 0);
    EXPECT_LE(pd.favoriteFood, 16);
    EXPECT_FALSE(pd.name.empty());
    EXPECT_FALSE(pd.style.empty());
    // The bio must contain at least one line feed, so it has two lines or more.
    EXPECT_GE(std::count(pd.bio.view().begin(), pd.bio.view().end(), '\n'), 1);
    EXPECT_FALSE(pd.endStory.empty());
    for (const SpecialAttack& s : pd.specialAttacks) {
      EXPECT_GE(s.energyCost, 0);
      EXPECT_LE(s.energyCost, 99);
      EXPECT_GE(s.angle, 0);
      EXPECT_LT(s.angle, 360);
    }
    for (const NormalAttack& a : pd.normalAttacks) {
      EXPECT_TRUE(a.type == Strike || a.type == Slash);
      EXPECT_GE(a.angle, 0.0f);
      EXPECT_LT(a.angle, 360.0f);
    }
    // The timed specials launch the first slots of this list; Vessik's burst needs kind 26 in slot 4.
    EXPECT_GE(pdf.GetProjectileList().size(), row.projectileSlots);
    for (int32_t k : pdf.GetProjectileList()) {
      EXPECT_GE(k, 0);
      EXPECT_LE(k, 28);
    }
    if (row.type == FighterType::Vessik) {
      // at() throws if the list is shorter than five entries, so a short list fails this test even
      // though the size check above only records its failure.
      EXPECT_EQ(pdf.GetProjectileList().at(4), 26);
    }
    // Every sound slot the sound pass plays names a file: those it plays for any fighter, and
    // those the fighter's frames play.
    std::map<int, std::string> played;  // by slot, what plays it
    for (int slot : dataset::kPlayedSoundSlots) played[slot] = "the sound pass";
    for (uint32_t frame = 0; frame < kEventFrames; ++frame) {
      // Slot 0 means the frame plays no sound.
      const int slot = row.frameSounds.At(frame).slot;
      if (slot != 0) played.emplace(slot, "its frameSounds at frame " + std::to_string(frame));
    }
    for (const auto& [slot, by] : played) {
      // The slot indexes soundFiles directly; c_str() cuts the name at its first NUL.
      const std::string file = sd.soundFiles[static_cast<size_t>(slot)].c_str();
      EXPECT_FALSE(file.empty()) << name << ": sound slot " << slot << ", played by " << by << ", has no sound file";
      // Existence is checked only for named files, so an empty slot reports one failure rather
      // than two.
      if (!file.empty()) EXPECT_TRUE(Exists("sfx/" + file)) << file;
    }

    CFileioCDF cdf;
    ASSERT_NO_THROW(cdf.Load(Path("datafiles/cdf/" + name + ".cdf")));
    ASSERT_EQ(cdf.GetNumFrames(), n);
    dataset::Image sheet = dataset_test::ReadBmp24(Path("images/characters/" + name + ".bmp"));
    // The cell size comes from the PDF header. `rows` is how many cells stack in one column of the
    // sheet.
    const int cw = pdf.GetObjectHeader()->frameWidth, ch = pdf.GetObjectHeader()->frameHeight;
    const int rows = sheet.Height() / ch;
    // The grid must have room for every frame. For example, 128-high cells in a 512-high sheet
    // give 4 rows, and frame 9 then sits in column 2, row 1.
    ASSERT_GE(rows * (sheet.Width() / cw), n);
    // The top-left pixel must be the magenta background.
    EXPECT_EQ(sheet.Get(0, 0), dataset::kMagenta);
    const dataset::FighterDef& def = *std::find_if(defs.begin(), defs.end(), [&](auto& d) { return d.name == name; });
    // `looks` is indexed by frame and gives the move each frame belongs to.
    const auto looks = dataset::FighterFrameLooks(def);
    for (int f = 0; f < n; ++f) {
      SCOPED_TRACE("frame " + std::to_string(f));
      auto body = BoxesOf(cdf, f, BoxKind::Body);
      ASSERT_FALSE(body.empty());
      // Cells are cut column by column; the Body box reaches the drawn feet.
      int lowest = LowestDrawnRow(sheet, (f / rows) * cw, (f % rows) * ch, cw, ch);
      ASSERT_GE(lowest, 0) << "empty cell";
      // The first Body box must reach down at least to the lowest drawn pixel of the cell.
      EXPECT_GE(body[0]->endY, lowest);
      // The computer players take the foot point from the Body box: its left edge must lie below
      // 100, where their search for it starts.
      EXPECT_LT(body[0]->startX, 100);
      const dataset::Move move = looks[static_cast<size_t>(f)].move;
      const dataset::Move specials[] = {dataset::Move::Special1, dataset::Move::Special2, dataset::Move::Special3,
                                        dataset::Move::AerialSpecial, dataset::Move::Best};
      // Attack moves are the enum span from NormalStand to CrouchForward. A special counts only if
      // specialMelee has its flag at the same index; for example, Special2 counts only when
      // specialMelee[1] is set.
      bool attackMove = move >= dataset::Move::NormalStand && move <= dataset::Move::CrouchForward;
      for (size_t i = 0; i < 5; ++i) attackMove = attackMove || (move == specials[i] && def.specialMelee[i]);
      if (attackMove) {
        EXPECT_FALSE(BoxesOf(cdf, f, BoxKind::Attack).empty());
      }
    }
    // Each state's range lies inside the sheet.
    for (const dataset::FrameRange& r : def.ranges) EXPECT_LT(r.last, n);
    // The portrait i<name>.bmp is read twice, once for each dimension, and must be 128 by 256.
    auto [iw, ih] = std::pair{dataset_test::ReadBmp24(Path("images/characters/i" + name + ".bmp")).Width(),
                              dataset_test::ReadBmp24(Path("images/characters/i" + name + ".bmp")).Height()};
    EXPECT_EQ(iw, 128);
    EXPECT_EQ(ih, 256);
  }
}

// Checks every projectile kind and every food kind: file tags, ids, the frame grid and the boxes
// each frame must have.
TEST(DefaultDataSet, ProjectileAndFoodKindsLoadWithTheirBoxes) {
  // These keys must have a positive lifetime, and "cross" must have -1. Other projectile keys get
  // no lifetime check.
  const std::set<std::string> mayFlyLeftOrUp = {"airwave", "energywave", "bullet", "rocket", "Shrapnel", "TacoBack",
                                                "fireball", "iceblast", "holybeam", "TacoFwd", "acidwater",
                                                "teddybearbomb", "explosiveballoons", "dummy", "explosiveball",
                                                "SnowBoulderFwd", "grenade", "stronggrenade", "goat"};
  // Checks one kind. `id` is the object id its SDF must carry, and `food` switches the box and
  // damage rules.
  auto check = [&](const std::string& key, int id, bool food) {
    SCOPED_TRACE(key);
    CFileioODF sdf;
    ASSERT_NO_THROW(sdf.Load(Path("datafiles/odf_sdf/" + key + ".sdf")));
    EXPECT_STREQ(sdf.GetTag(), "SDF");
    EXPECT_EQ(sdf.GetObjectHeader()->objectId, id);
    CFileioCDF cdf;
    ASSERT_NO_THROW(cdf.Load(Path("datafiles/cdf/" + key + ".cdf")));
    ASSERT_EQ(cdf.GetNumFrames(), sdf.GetNumFrames());
    dataset::Image sheet = dataset_test::ReadBmp24(Path("images/objects_sprites/" + key + ".bmp"));
    // Object sheets are one column of cells: their width equals one cell, and their height holds
    // at least numFrames cells.
    EXPECT_GE(sheet.Height() / sdf.GetObjectHeader()->frameHeight, sdf.GetNumFrames());
    EXPECT_EQ(sheet.Width(), sdf.GetObjectHeader()->frameWidth);
    for (int f = 0; f < sdf.GetNumFrames(); ++f) {
      // A food frame needs only a Food box; `continue` skips the projectile box checks.
      if (food) {
        EXPECT_FALSE(BoxesOf(cdf, f, BoxKind::Food).empty());
        continue;
      }
      EXPECT_FALSE(BoxesOf(cdf, f, BoxKind::Attack).empty());
      EXPECT_FALSE(BoxesOf(cdf, f, BoxKind::Body).empty());
      // rfind(..., 0) == 0 tests for a "Taco" prefix. These projectiles must also carry a Food box
      // in every frame.
      if (key.rfind("Taco", 0) == 0) {
        EXPECT_FALSE(BoxesOf(cdf, f, BoxKind::Food).empty());
      }
    }
    const SpriteData& sd = *sdf.GetSpriteData();
    // Food kinds skip the damage, knock-back and lifetime checks below.
    if (food) return;
    EXPECT_NE(sd.projectileDamage, 0);
    EXPECT_NE(sd.projectileKnockBack, 0.0f);
    if (key == "cross") {
      EXPECT_EQ(sd.lifeTime, -1);
    } else if (mayFlyLeftOrUp.count(key)) {
      EXPECT_GT(sd.lifeTime, 0);
    }
  };
  for (size_t i = 0; i < dataset::kProjectileKeys.size(); ++i)
    check(dataset::kProjectileKeys[i], 700 + static_cast<int>(i), false);
  for (size_t i = 0; i < dataset::kFoodKeys.size(); ++i) check(dataset::kFoodKeys[i], 200 + static_cast<int>(i), true);

  // Kinds whose launch sets an animation range or a fixed width.
  auto frames = [&](const char* key) { return CFileioODF(Path(std::string("datafiles/odf_sdf/") + key + ".sdf")).GetNumFrames(); };
  auto width = [&](const char* key) {
    return CFileioODF(Path(std::string("datafiles/odf_sdf/") + key + ".sdf")).GetObjectHeader()->frameWidth;
  };
  // Kinds whose launch picks an animation range need at least two frames.
  EXPECT_GE(frames("energywave"), 2);
  EXPECT_GE(frames("goat"), 2);
  EXPECT_GE(frames("mine"), 2);
  // Kinds whose launch assumes a fixed width must be exactly 64 wide.
  EXPECT_EQ(width("SnowBoulderDown"), 64);
  EXPECT_EQ(width("blizzard"), 64);
}

// The top edge of a solid box in level coordinates. The right edge includes the object's
// repeat-right copies.
struct Platform {
  float left, right, top;
};

// For each of Map1 to Map8: level limits, placed objects, spawn landings and the waypoint graph.
TEST(DefaultDataSet, LevelsLoadWithReachableSpawnsAndConnectedGraphs) {
  for (int map = 1; map <= 8; ++map) {
    SCOPED_TRACE("Map" + std::to_string(map));
    CFileioLDF ldf;
    ASSERT_NO_THROW(ldf.Load(Path("datafiles/ldf/Map" + std::to_string(map) + ".ldf")));
    // The level name must have 1 to 15 characters.
    EXPECT_LE(ldf.m_levelName.view().size(), 15u);
    EXPECT_FALSE(ldf.m_levelName.empty());
    EXPECT_GE(ldf.m_levelWidth, 800u);
    EXPECT_LE(ldf.m_levelWidth, 4096u);
    EXPECT_GE(ldf.m_levelHeight, 800u);
    EXPECT_LE(ldf.m_levelHeight, 4096u);
    EXPECT_LT(ldf.m_tileCell, 16u);
    std::vector<Platform> platforms;
    int outBoxes = 0;
    // Every placed object must have its SDF, CDF and sprite, with matching frame counts.
    for (const LevelObject& o : ldf.m_arrays[kPlacedObjectArray]) {
      const std::string key = o.spriteName.c_str();
      SCOPED_TRACE(key);
      CFileioODF sdf;
      ASSERT_NO_THROW(sdf.Load(Path("datafiles/odf_sdf/" + key + ".sdf")));
      ASSERT_TRUE(Exists("images/objects_sprites/" + key + ".bmp"));
      CFileioCDF cdf;
      ASSERT_NO_THROW(cdf.Load(Path("datafiles/cdf/" + key + ".cdf")));
      ASSERT_EQ(cdf.GetNumFrames(), sdf.GetNumFrames());
      // A repeated object must also have an ODF file and at least two rects.
      const bool repeats = o.repeatLeft + o.repeatRight + o.repeatUp + o.repeatDown > 0;
      if (repeats) {
        EXPECT_TRUE(Exists("datafiles/odf_sdf/" + key + ".odf"));
        EXPECT_GE(cdf.GetNumRects(), 2);
      }
      EXPECT_EQ(sdf.GetSpriteData()->lifeTime, -1);
      EXPECT_GT(sdf.GetSpriteData()->frictionCoeff, 0.0f);
      const int cw = sdf.GetObjectHeader()->frameWidth;
      // Copies stay inside the level.
      EXPECT_LE(o.x + (o.repeatRight + 1) * static_cast<uint32_t>(cw), ldf.m_levelWidth);
      // Only the first box of frame 0 classifies the object: Solid makes it a platform, and Out
      // counts it as a hazard.
      const CollisionRect& box0 = cdf.GetRects()[0][0];
      if (box0.type == static_cast<int32_t>(BoxKind::Solid))
        platforms.push_back({static_cast<float>(o.x) + box0.startX,
                             static_cast<float>(o.x) + box0.endX + static_cast<float>(o.repeatRight * cw),
                             static_cast<float>(o.y) + box0.startY});
      else
        outBoxes += box0.type == static_cast<int32_t>(BoxKind::Out);
    }
    // Each map must have at least one Out box.
    EXPECT_GT(outBoxes, 0);
    ASSERT_FALSE(platforms.empty());
    // Spawns: x is neither 0 nor 50, and the fighter placed at (x - 50, y - 100) stands above a platform
    // with its feet (cell row 124, column 48) no more than a short drop from its top.
    for (const SpawnPoint& s : ldf.m_spawnPoints) {
      EXPECT_NE(s.x, 0u);
      EXPECT_NE(s.x, 50u);
      // The foot lands at (x - 2, y + 24). For example, spawn (400, 300) gives (398, 324), which
      // needs a platform with left < 390, right > 406 and top from 324 to 388.
      float footX = s.x - 50.0f + 48.0f, footY = s.y - 100.0f + 124.0f;
      bool lands = std::any_of(platforms.begin(), platforms.end(), [&](const Platform& p) {
        return footX > p.left + 8 && footX < p.right - 8 && footY <= p.top && footY >= p.top - 64;
      });
      EXPECT_TRUE(lands) << "spawn " << s.x << ", " << s.y;
    }
    // The graph: waypoints on platform tops (at least one on each that a fighter can stand on, not
    // on a kerb under a bridge), edges both ways with positive costs, all connected.
    const CNodeGraph& g = ldf.m_graph;
    ASSERT_GT(g.GetNumNodes(), 1);
    for (const Platform& p : platforms) {
      // A platform is exempt when another platform lies less than 80 above it and overlaps it
      // horizontally.
      const bool bridged = std::any_of(platforms.begin(), platforms.end(), [&](const Platform& q) {
        return q.top < p.top && q.top > p.top - 80 && q.left < p.right && q.right > p.left;
      });
      if (bridged) continue;
      bool hasNode = false;
      for (int i = 0; i < g.GetNumNodes(); ++i) {
        const auto& node = g.GetNode(i);
        // A waypoint must sit inside the platform's span with its floor exactly at the platform
        // top.
        hasNode = hasNode || (node.leftX >= p.left && node.rightX <= p.right && node.floorY == p.top);
      }
      EXPECT_TRUE(hasNode) << "platform " << p.left << ", " << p.top;
    }
    for (int i = 0; i < g.GetNumNodes(); ++i) {
      const auto& node = g.GetNode(i);
      bool onPlatform = std::any_of(platforms.begin(), platforms.end(), [&](const Platform& p) {
        // Every waypoint must have leftX < rightX, fit within some platform's span, and have a
        // floor within 45 of that platform's top.
        return node.leftX >= p.left && node.rightX <= p.right && node.leftX < node.rightX &&
               std::abs(node.floorY - p.top) <= 45;
      });
      EXPECT_TRUE(onPlatform) << "node " << i;
      for (int j = 0; j < g.GetNumNodes(); ++j) {
        const auto& e = g.GetEdge(i, j);
        // Edges are stored both ways in the table; a connected edge must be matched by its reverse
        // and cost more than zero.
        if (!e.connected) continue;
        EXPECT_TRUE(g.GetEdge(j, i).connected);
        EXPECT_GT(e.cost, 0.0f);
      }
    }
    // Breadth-first search from node 0 over connected edges. Because edges were checked to be
    // symmetric, reaching every node means the graph is connected.
    std::vector<bool> seen(static_cast<size_t>(g.GetNumNodes()), false);
    std::queue<int> q;
    q.push(0);
    seen[0] = true;
    while (!q.empty()) {
      int i = q.front();
      q.pop();
      for (int j = 0; j < g.GetNumNodes(); ++j)
        if (g.GetEdge(i, j).connected && !seen[static_cast<size_t>(j)]) seen[static_cast<size_t>(j)] = true, q.push(j);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](bool b) { return b; }));
  }
  dataset::Image tiles = dataset_test::ReadBmp24(Path("images/level/bgtiles.bmp"));
  EXPECT_EQ(tiles.Width(), 256);
  EXPECT_EQ(tiles.Height(), 256);
}

struct PictureRule {
  const char* path;
  int width, height;  // 0: at most the other limit (the logo)
};
// Expected sizes are compared exactly as a (width, height) pair. PNG sizes come from the header;
// every other file must decode as a 24-bit BMP.
const PictureRule kPictures[] = {
    {"images/interface/intro1.bmp", 800, 600},     {"images/interface/intro2.png", 800, 600},
    {"images/interface/intro3.bmp", 800, 600},     {"images/interface/MenuCursor.png", 32, 32},
    {"images/interface/MenuHighLight.bmp", 64, 64}, {"images/interface/meter.bmp", 64, 16},
    {"images/interface/bar.bmp", 256, 16},         {"images/interface/textbox.bmp", 480, 64},
    {"images/interface/numberbox.bmp", 32, 64},    {"images/interface/numberbox2.bmp", 64, 64},
    {"images/interface/BackGround.bmp", 256, 128}, {"images/interface/radar.bmp", 108, 108},
    {"images/interface/HUD_Border.bmp", 128, 64},  {"images/interface/HUD_Highlight.bmp", 128, 64},
    {"images/interface/life.bmp", 16, 16},         {"images/interface/quorfont32.bmp", 512, 512},
    {"images/interface/quorfont32alt.bmp", 512, 512}, {"images/level/bgtiles.bmp", 256, 256},
};

// The first box of every placed object, at its place and over its copies.
struct PlacedBox {
  float left, right, top;
  BoxKind kind;
};
// Collects the first box of frame 0 of each placed object, moved to the object's position and
// widened by its repeat-right copies. Loading is not wrapped in assertions, so a bad file ends the
// test that calls this.
std::vector<PlacedBox> PlacedBoxes(const CFileioLDF& ldf) {
  std::vector<PlacedBox> out;
  for (const LevelObject& o : ldf.m_arrays[kPlacedObjectArray]) {
    CFileioCDF cdf;
    cdf.Load(Path(std::string("datafiles/cdf/") + o.spriteName.c_str() + ".cdf"));
    CFileioODF sdf;
    sdf.Load(Path(std::string("datafiles/odf_sdf/") + o.spriteName.c_str() + ".sdf"));
    const CollisionRect& b = cdf.GetRects()[0][0];
    const float copies = static_cast<float>(o.repeatRight * sdf.GetObjectHeader()->frameWidth);
    out.push_back({static_cast<float>(o.x) + b.startX, static_cast<float>(o.x) + b.endX + copies,
                   static_cast<float>(o.y) + b.startY, static_cast<BoxKind>(b.type)});
  }
  return out;
}

TEST(DefaultDataSet, WalkersAndDropsFromLedgesStayClearOfHazards) {
  // kTile is one tile's height. kDropReach is how far to each side of a drop point no Out box may
  // reach.
  constexpr float kTile = 64, kDropReach = 128;
  for (int map = 1; map <= 8; ++map) {
    SCOPED_TRACE("Map" + std::to_string(map));
    const CFileioLDF ldf(Path("datafiles/ldf/Map" + std::to_string(map) + ".ldf"));
    const std::vector<PlacedBox> boxes = PlacedBoxes(ldf);
    // A solid box whose top is exactly one tile below the level's bottom counts as ground.
    const float groundTop = static_cast<float>(ldf.m_levelHeight) - kTile;
    auto any = [&](auto test) { return std::any_of(boxes.begin(), boxes.end(), test); };
    // True when any Out box overlaps the span from x - 128 to x + 128.
    auto hazardNear = [&](float x) {
      return any([&](const PlacedBox& b) { return b.kind == BoxKind::Out && b.left < x + kDropReach && b.right > x - kDropReach; });
    };
    for (const PlacedBox& b : boxes) {
      if (b.kind != BoxKind::Solid) continue;
      if (b.top == groundTop) {
        // The ground ends at a hazard or the level's end under a kerb: a block one tile high on
        // its end tile.
        for (float end : {b.left, b.right - kTile}) {
          // A probe one pixel past the end: if other ground covers it, the ground goes on and no
          // kerb is needed.
          const float beyond = end == b.left ? b.left - 1 : b.right + 1;
          const bool ground = any([&](const PlacedBox& g) { return g.top == groundTop && g.left < beyond && g.right > beyond; });
          if (ground) continue;
          EXPECT_TRUE(any([&](const PlacedBox& k) {
            // The kerb must be a solid box one tile above the ground that covers the whole end
            // tile.
            return k.kind == BoxKind::Solid && k.left <= end && k.right >= end + kTile && k.top == groundTop - kTile;
          })) << "no kerb on the ground's end at " << end;
        }
      } else if (b.top < groundTop - kTile) {
        // A fighter walking off a ledge's end lands on a lower ledge, or on the ground far from
        // any hazard.
        for (float x : {b.left - 16, b.right + 16}) {
          const PlacedBox* below = nullptr;
          for (const PlacedBox& p : boxes) {
            // Keeps the highest solid box below the ledge that covers x, meaning the smallest top
            // greater than b.top.
            if (p.kind == BoxKind::Solid && p.top > b.top && p.left <= x && p.right >= x && (!below || p.top < below->top)) below = &p;
          }
          ASSERT_NE(below, nullptr) << "nothing below the ledge end at " << x << ", " << b.top;
          // A landing at kerb height or on the ground must be more than kDropReach from every Out
          // box.
          if (below->top >= groundTop - kTile) EXPECT_FALSE(hazardNear(x)) << "ledge end at " << x << ", " << b.top;
        }
      }
    }
  }
}

TEST(DefaultDataSet, InterfacePicturesHaveTheirSizes) {
  for (const PictureRule& rule : kPictures) {
    SCOPED_TRACE(rule.path);
    std::string p = Path(rule.path);
    std::pair<int, int> size;
    // A PNG is measured from its header only. A BMP is fully decoded, which also requires 24 bits
    // per pixel.
    if (p.ends_with(".png")) size = dataset_test::PngSize(p);
    else {
      dataset::Image img = dataset_test::ReadBmp24(p);
      size = {img.Width(), img.Height()};
    }
    EXPECT_EQ(size, (std::pair<int, int>{rule.width, rule.height}));
  }
  // The logo has only upper bounds.
  auto [lw, lh] = dataset_test::PngSize(Path("images/interface/logo.png"));
  EXPECT_LE(lw, 800);
  EXPECT_LE(lh, 288);
  // The radar's dot: white 4 x 4 at the bottom left, under the 108 x 92 face.
  dataset::Image radar = dataset_test::ReadBmp24(Path("images/interface/radar.bmp"));
  // Image rows count from the top after ReadBmp24. (0, 107) and (3, 104) are opposite corners of
  // the 4 by 4 dot, and (4, 104) lies just right of it.
  EXPECT_EQ(radar.Get(0, 107), dataset::kWhite);
  EXPECT_EQ(radar.Get(3, 104), dataset::kWhite);
  EXPECT_EQ(radar.Get(4, 104), dataset::kMagenta);
  dataset::Image meter = dataset_test::ReadBmp24(Path("images/interface/meter.bmp"));
  EXPECT_EQ(meter.Get(10, 10), dataset::kWhite);
  // Particle pictures only have to decode as 24-bit BMPs; their sizes are not checked.
  for (const char* name : {"flame", "smoke", "snow", "rain", "spark", "beam", "musicNote", "barf"})
    EXPECT_NO_THROW(dataset_test::ReadBmp24(Path(std::string("images/particles/") + name + ".bmp"))) << name;
}

TEST(DefaultDataSet, FontsHoldAGlyphForEveryPrintableCode) {
  for (const char* file : {"quorfont32.bmp", "quorfont32alt.bmp"}) {
    SCOPED_TRACE(file);
    dataset::Image font = dataset_test::ReadBmp24(Path(std::string("images/interface/") + file));
    // Glyphs form a 16 by 16 grid of 32-pixel cells. For example, code 65 sits in column 1, row 4,
    // at pixel (32, 128).
    for (int code = 0; code < 128; ++code) {
      int white = 0, other = 0;
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
          dataset::Rgb c = font.Get((code % 16) * 32 + x, (code / 16) * 32 + y);
          white += c == dataset::kWhite;
          // Only white ink and the magenta background may appear.
          other += !(c == dataset::kWhite) && !(c == dataset::kMagenta);
        }
      EXPECT_EQ(other, 0) << code;
      // Codes 0 to 32 must be blank (32 is the space). Codes 33 to 127 need more than four white
      // pixels.
      if (code > 32) {
        EXPECT_GT(white, 4) << "code " << code;
      } else {
        EXPECT_EQ(white, 0) << "code " << code;
      }
    }
  }
  // The two styles differ.
  EXPECT_NE(dataset_test::ReadBytes(Path("images/interface/quorfont32.bmp")),
            dataset_test::ReadBytes(Path("images/interface/quorfont32alt.bmp")));
}

TEST(DefaultDataSet, SoundsAreMonoPcmWavesWithAlignedChunks) {
  // A set, so a file that several fighters or the announcer share is checked once.
  std::set<std::string> files(dataset::kAnnouncerFiles.begin(), dataset::kAnnouncerFiles.end());
  for (const auto& def : dataset::Fighters())
    for (const std::string& f : dataset::FighterSoundFiles(def))
      if (!f.empty()) files.insert(f);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    std::vector<uint8_t> b = dataset_test::ReadBytes(Path("sfx/" + f));
    // The checks assume a 44-byte header: "fmt " at 12, the channel count's low byte at 22, "data"
    // at 36 and its little-endian size at 40.
    ASSERT_GE(b.size(), 44u);
    EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0);
    EXPECT_EQ(std::memcmp(b.data() + 12, "fmt ", 4), 0);
    EXPECT_EQ(b[22], 1);  // mono
    EXPECT_EQ(std::memcmp(b.data() + 36, "data", 4), 0);
    uint32_t dataSize = b[40] | (b[41] << 8) | (b[42] << 16) | (static_cast<uint32_t>(b[43]) << 24);
    EXPECT_EQ(dataSize % 4, 0u);
    // The file must end exactly where the data chunk ends, with nothing after it.
    EXPECT_EQ(b.size(), 44u + dataSize);
    dataset::Samples s = dataset::DecodeWave(b);
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    // A peak absolute sample of 0.1 or less counts as silent.
    EXPECT_GT(peak, 0.1f) << "silent";
  }
  std::vector<uint8_t> mp3 = dataset_test::ReadBytes(Path("music/grooves.mp3"));
  ASSERT_GT(mp3.size(), 100000u);  // about a minute at 96 kbit/s is some 700 kB
  EXPECT_EQ(mp3[0], 0xFF);         // an MPEG frame sync, no tag in front
  EXPECT_EQ(mp3[1] & 0xE0, 0xE0);
}

TEST(DefaultDataSet, TextsArePlainAsciiWithLineFeeds) {
  for (const char* file : {"story.txt", "credits.txt"}) {
    std::vector<uint8_t> b = dataset_test::ReadBytes(Path(file));
    EXPECT_GT(b.size(), 100u);
    EXPECT_LT(b.size(), 65535u);
    // Only line feeds and printable ASCII from 32 to 126 pass, so carriage returns and tabs fail.
    for (uint8_t c : b) EXPECT_TRUE(c == '\n' || (c >= 32 && c < 127)) << file << ": " << int(c);
  }
}

// The second run has other work busy beside it, so its jobs end in another order on its threads:
// its bytes are the first run's. (The busy processes cannot reach its rand(): the next test holds
// the speech to that.)
TEST(DefaultDataSet, TwoRunsWriteTheSameBytes) {
  // Snapshot of the first set, keyed by path relative to its root.
  std::map<std::string, std::vector<uint8_t>> first;
  for (const auto& e : fs::recursive_directory_iterator(DataDir()))
    if (e.is_regular_file()) first[fs::relative(e.path(), DataDir()).string()] = dataset_test::ReadBytes(e.path().string());
  std::vector<pid_t> busy;
  // Two child processes spin on a volatile multiply-add loop so that they stay busy while the
  // second set is made.
  for (int i = 0; i < 2; ++i)
    busy.push_back(fixtures::Spawn([] {
      for (volatile uint32_t x = 1;;) x = x * 1664525u + 1013904223u;
    }));
  // SecondDataDir() makes the second set with MakeOnce on its first call, while the busy processes
  // run; they are ended only afterwards.
  const std::string& second = dataset_test::SecondDataDir();
  for (pid_t p : busy) fixtures::EndGroup(p);
  size_t compared = 0;
  for (const auto& e : fs::recursive_directory_iterator(second)) {
    if (!e.is_regular_file()) continue;
    std::string rel = fs::relative(e.path(), second).string();
    auto it = first.find(rel);
    // Every file of the second set must exist in the first with equal bytes. The count check below
    // catches files that exist only in the first.
    ASSERT_NE(it, first.end()) << rel;
    EXPECT_TRUE(it->second == dataset_test::ReadBytes(e.path().string())) << rel << " differs";
    ++compared;
  }
  EXPECT_EQ(compared, first.size());
}

// The breathy voices take their noise from the C library's rand(): the speech of a process that
// drew random numbers before is the speech of makedata, which draws none.
TEST(DefaultDataSet, SpeechIsTheSameAfterOtherRandomNumbers) {
  const std::string set = DataDir();
  fixtures::TempDir dir;
  // In a forked copy: the speech library keeps its state for the rest of a process.
  const std::optional<std::string> differing = fixtures::RunForked(
      [&] {
        // Seeds and draws 1000 numbers so that rand() is in a different state than in a fresh
        // makedata process.
        std::srand(77);
        for (int i = 0; i < 1000; ++i) std::rand();
        dataset::WriteSpeech(dir.Path());
        std::string out;
        // Compares each speech file written here with the same-named file in the reference set.
        // The lambda returns the differing names, one per line, so an empty string means every
        // file matched.
        for (const auto& e : fs::directory_iterator(dir / "sfx"))
          if (dataset_test::ReadBytes(e.path().string()) != dataset_test::ReadBytes(set + "/sfx/" + e.path().filename().string()))
            out += e.path().filename().string() + "\n";
        return out;
      },
      std::chrono::minutes(5));
  // The forked run must have produced a result within its five-minute limit.
  ASSERT_TRUE(differing.has_value());
  EXPECT_EQ(*differing, "");
  // More than 50 files must have been written, so an almost empty folder cannot pass the
  // comparison above.
  EXPECT_GT(std::distance(fs::directory_iterator(dir / "sfx"), fs::directory_iterator()), 50);
}

TEST(DefaultDataSet, RefusesToRunBesideOtherThreads) {
  // A second thread stays alive while MakeDataSet runs, so the generator sees other threads. The
  // atomic flag lets it end and be joined afterwards.
  std::atomic<bool> stop{false};
  std::thread waiting([&stop] {
    while (!stop) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  const fs::path dir = fs::path(dataset_test::PictureDir()).parent_path() / "dataset_refused";
  std::string message;
  try {
    dataset::MakeDataSet(dir.string());
  } catch (const std::runtime_error& e) {
    message = e.what();
  }
  stop = true;
  waiting.join();
  EXPECT_NE(message.find("other threads"), std::string::npos) << message;
  // The refusal must come before anything is written: the target folder must not exist.
  EXPECT_FALSE(fs::exists(dir));
}

// Pictures for a person to look at: each fighter's sheet with its boxes, and each map.
TEST(DefaultDataSet, WritesPicturesOfSheetsAndMaps) {
  const std::string out = dataset_test::PictureDir();
  for (const auto& def : dataset::Fighters()) {
    dataset::Image sheet = dataset_test::ReadBmp24(Path("images/characters/" + def.name + ".bmp"));
    CFileioCDF cdf;
    cdf.Load(Path("datafiles/cdf/" + def.name + ".cdf"));
    // Cells are laid out column-major, as in the rules test, using the fixed fighter cell size.
    const int rows = sheet.Height() / dataset::kFighterCellHeight;
    for (int f = 0; f < cdf.GetNumFrames(); ++f)
      for (const CollisionRect& r : cdf.GetRects().Row(f)) {
        if (r.endX == 0) continue;
        int x0 = (f / rows) * dataset::kFighterCellWidth, y0 = (f % rows) * dataset::kFighterCellHeight;
        // Attack boxes are outlined in red and every other kind in light blue.
        dataset::Rgb c = r.type == static_cast<int32_t>(BoxKind::Attack) ? dataset::Rgb{255, 0, 0} : dataset::Rgb{0, 200, 255};
        sheet.OutlineRect(x0 + r.startX, y0 + r.startY, x0 + r.endX, y0 + r.endY, 1, c);
      }
    dataset::WriteFile(out + "/sheet_" + def.name + ".png", dataset::EncodePng(sheet, false));
  }
  auto kinds = dataset::MakeLevelObjectKinds();
  dataset::Image tiles = dataset::MakeBackgroundTiles();
  for (const auto& level : dataset::MakeLevels()) {
    dataset::Image map = dataset::DrawLevelMap(level, kinds, tiles);
    dataset::WriteFile(out + "/map_" + level.file + ".png", dataset::EncodePng(map, false));
  }
  // Every projectile and food kind, frames side by side, on a grey card.
  dataset::Image card(8 * 72, 8 * 72, {120, 120, 130});
  int slot = 0;
  auto place = [&](const dataset::ObjectArt& art) {
    // `slot` keeps counting across every kind, so each frame of every kind gets its own slot.
    for (int f = 0; f < art.numFrames; ++f, ++slot) {
      dataset::Image frame(art.cellWidth, art.cellHeight, dataset::kMagenta);
      // A negative y offset shifts frame f of the one-column sheet to the top of `frame`.
      frame.Blit(art.sheet, 0, -f * art.cellHeight);
      // For example, slot 10 is drawn at (148, 76): column 2, row 1.
      card.Blit(frame, (slot % 8) * 72 + 4, (slot / 8) * 72 + 4);
    }
  };
  for (int i = 0; i < static_cast<int>(dataset::kProjectileKeys.size()); ++i) place(dataset::MakeProjectile(i));
  for (int i = 0; i < static_cast<int>(dataset::kFoodKeys.size()); ++i) place(dataset::MakeFood(i));
  dataset::WriteFile(out + "/kinds.png", dataset::EncodePng(card, false));
  EXPECT_TRUE(fs::exists(out + "/sheet_Kadrel.png"));
  EXPECT_TRUE(fs::exists(out + "/map_Map8.png"));
}

}  // namespace
