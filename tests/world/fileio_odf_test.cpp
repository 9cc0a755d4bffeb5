#include <gtest/gtest.h>

#include <filesystem>

#include "world/fileio/fileio_odf.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::Bytes;
using fileio_test::ReadAll;
using fileio_test::ScratchDir;
using fileio_test::ThrownText;
using fileio_test::WriteAll;

const ObjectHeader kHeader{0, 71, 64, 32};
const std::vector<FrameTiming> kTwoFrames{{100, 0}, {150, 0}};

SpriteData MakeSprite() {
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.mass = 12;
  sprite.bounceCoeff = 0.25f;
  sprite.frictionCoeff = 0.5f;
  sprite.normal = 90;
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
  player.numProjectiles = numProjectiles;
  player.normalAttacks[0] = {Slash, 30.0f, 12.5f};
  player.specialAttacks[5] = {270, 40, 25, 60};
  return player;
}

TEST(FileioODF, ObjectFileHasTheExactBytes) {
  ScratchDir dir;
  CFileioODF odf;
  odf.Save(dir.File("a.odf"), "ODF", 2, kTwoFrames, kHeader, nullptr, nullptr, {});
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
  for (const Case& c : {Case{"ODF", 24 + 16}, Case{"SDF", 19000 + 16}, Case{"PDF", 35712 + 16 + 12}}) {
    SCOPED_TRACE(c.tag);
    const std::string path = dir.File(std::string("f.") + c.tag);
    CFileioODF saver;
    saver.Save(path, c.tag, 2, kTwoFrames, kHeader, &sprite, &player, projectiles);
    const Bytes written = ReadAll(path);
    EXPECT_EQ(written.size(), c.size);

    CFileioODF loader(path);
    EXPECT_EQ(loader.SaveToBytes(), written);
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
