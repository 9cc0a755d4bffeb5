// The default data set through the match loaders: every fighter with its sounds and sheet, every
// map with its objects, copies, tiles and graph, and no message box on the way.
#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>

#include "dataset/fighters.h"
#include "dataset_fixture.h"
#include "engine/gfx.h"
#include "engine/sound.h"
#include "engine/texture.h"
#include "fixtures/temp_dir.h"
#include "platform/message_box.h"
#include "platform/window.h"
#include "world/fileio/fileio_ldf.h"
#include "world/level.h"
#include "world/master_lists.h"

namespace {

TEST(DefaultDataSet, EveryFighterAndMapLoadsForAMatch) {
  fixtures::ScopedChdir chdir(dataset_test::DataDir());
  // Clearing first means the emptiness check at the end sees only boxes raised by this test.
  platform::ClearRecordedMessageBoxes();
  dataset_test::GameDevices devices;
  ASSERT_TRUE(devices.Open("match loading"));
  CTextureManager& textures = devices.textures;
  CSoundManager sounds;
  // The sound manager is initialised before any fighter loads its sounds into it.
  ASSERT_NO_THROW(sounds.Init());
  {
    // The block closes before ReleaseSounds, so the level and lists are gone before the sounds are
    // released.
    MasterLists masters;
    auto level = std::make_unique<CLevel>();
    for (const dataset::FighterDef& def : dataset::Fighters()) {
      SCOPED_TRACE(def.name);
      // Fighter ids start at 100, so id 100 fills character slot 0.
      CCharacter& c = level->m_characters[def.id - 100];
      ASSERT_TRUE(masters.LoadCharacter(c, def.id, &textures, &sounds, nullptr));
      EXPECT_EQ(c.m_kind, def.id);
      EXPECT_EQ(c.m_lives, 2);
      EXPECT_NE(c.GetTexture(), nullptr);
      EXPECT_EQ(c.GetNumFrames(), static_cast<uint32_t>(def.numFrames));
      EXPECT_EQ(c.GetNumProjectiles(), def.projectiles.size());
      for (size_t i = 0; i < def.projectiles.size(); ++i)
        EXPECT_EQ(c.GetProjectile(static_cast<uint32_t>(i)), 700 + def.projectiles[i]);
      int loaded = 0;
      // Empty sound slots are allowed, as long as at least 26 sounds loaded.
      for (CSound* s : c.m_sounds) loaded += s != nullptr;
      EXPECT_GE(loaded, 26);
    }
    for (int map = 1; map <= 8; ++map) {
      const std::string name = "Map" + std::to_string(map);
      SCOPED_TRACE(name);
      // The map's file is read on its own so its arrays and graph serve as the expected values.
      CFileioLDF file("datafiles/ldf/" + name + ".ldf");
      // The one level is reused for every map, so the size checks hold only if each load replaces
      // the previous map's contents.
      ASSERT_TRUE(masters.LoadLevel(*level, name, &textures, &sounds));
      const auto& placed = file.m_arrays[kPlacedObjectArray];
      EXPECT_EQ(level->m_objects.size(), placed.size());
      // Every copy lies inside the level, so every one is placed.
      size_t copies = std::accumulate(placed.begin(), placed.end(), size_t{0},
                                      [](size_t n, const LevelObject& o) { return n + o.repeatRight; });
      EXPECT_EQ(level->m_decorations.size(), copies);
      EXPECT_NE(level->m_tileLayer.GetTexture(), nullptr);
      // The loaded graph must keep every node from the file.
      EXPECT_EQ(level->m_graph.GetNumNodes(), file.m_graph.GetNumNodes());
      for (const CSprite& o : level->m_objects) EXPECT_NE(o.GetTexture(), nullptr);
    }
  }
  // Any message box raised while loading fails the test.
  EXPECT_TRUE(platform::RecordedMessageBoxes().empty());
  sounds.ReleaseSounds();
}

}  // namespace
