/*
 * Draws sprite sheets through a real graphics device on a hidden 800 x 600 window and reads single
 * pixels back to check where each frame cell lands, how mirroring and tint show on screen, and
 * that texture sheets can be bound again. Each test writes its bitmaps into a scratch folder that
 * is the working directory for the test, binds them to a DisplayInfo through the shared texture
 * manager, draws inside one SpriteBatch Begin/End pair and only then reads pixels.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "world/display_info.h"
#include "world/master_lists.h"

namespace {

using fixtures::Rgba;

// The clear colour from SetUp as 0xAARRGGBB, so any pixel still this colour after drawing was
// never drawn over.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;

// A device on a hidden window with a texture manager; the test runs in a scratch folder.
class DrawableDevice : public testing::Test {
 protected:
  // The window must exist before the device is made on it, and the texture manager gets the device
  // only after Create has set it.
  void SetUp() override {
    ASSERT_TRUE(m_window.Create("drawable test", 800, 600));
    m_gfx.Create(&m_window, 800, 600, 32, false);
    m_textures.SetDevice(m_gfx.m_device);
    m_gfx.Clear(0, 0, 0);
  }
  // Textures go before the device that SetDevice handed to the manager.
  void TearDown() override {
    m_textures.ReleaseAll();
    m_gfx.Release();
  }
  // Reads a 1 x 1 block, so at(0) is the only value; an empty read throws instead of returning
  // garbage.
  uint32_t Pixel(int x, int y) { return m_gfx.m_device->ReadPixels(x, y, 1, 1).at(0); }

  fixtures::TempDir m_dir;
  // Declared after m_dir so the folder exists before the chdir, and the old directory is restored
  // before the folder is removed.
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
  platform::Window m_window;
  CGFX m_gfx;
  CTextureManager m_textures;
};

// Frame 3 with two 20-pixel rows per column sits in column 1, row 1, since cells run down each
// column first, which is why that cell alone is green.
TEST_F(DrawableDevice, TheCurrentCellLandsOnTheDrawOffsetAndMirrorsInPlace) {
  // Two columns of two 33 x 20 cells; each cell grey with a white stripe at its left edge,
  // and the cell of frame 3 (right column, lower row) green instead of grey.
  const auto sheet = [](int x, int y) {
    // The first five pixels of each 33-wide cell, so the stripe marks which side of the cell is
    // the sheet's left edge.
    if (x % 33 < 5) return Rgba{255, 255, 255, 255};
    if (x >= 33 && y >= 20) return Rgba{0, 255, 0, 255};
    return Rgba{128, 128, 128, 255};
  };
  // 66 x 40 is exactly two columns by two rows of 33 x 20 cells.
  fixtures::WriteFile("./sheet.bmp", fixtures::MakeBmp24(66, 40, sheet));
  DisplayInfo d;
  d.Init(4, 0, 0, 0, 33, 20, 1, false);
  BindSheet(d, "sheet.bmp", &m_textures);
  ASSERT_NE(d.GetTexture(), nullptr);
  d.SetCurrentFrame(3);
  d.SetDrawOffset(100, 200, 0);

  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  d.Draw(&sprite, 1, 1, 0);
  d.SetDrawOffset(300, 200, 0);
  d.SetFacing(1);
  d.Draw(&sprite, 1, 1, 0);
  // Called inside Begin/End so a crash or stray quad would show in the pixels checked below.
  d.Draw(nullptr, 1, 1, 0);  // no sprite object: nothing
  sprite.End();

  // Facing right: the stripe on the left, the cell from (100, 200) to (133, 220).
  EXPECT_EQ(Pixel(101, 205), kWhite);
  EXPECT_EQ(Pixel(120, 210), 0xFF00FF00u);
  EXPECT_EQ(Pixel(132, 219), 0xFF00FF00u);
  // x = 133 is one past the 33-wide cell starting at 100, and y = 220 one past its 20 rows.
  EXPECT_EQ(Pixel(133, 210), kBlack);
  EXPECT_EQ(Pixel(120, 220), kBlack);
  // Facing left, mirrored about x = 317 (half width 17): the cell covers 301 to 334, stripe right.
  EXPECT_EQ(Pixel(300, 205), kBlack);
  // Mirrored, the drawn cell's left edge shows the sheet cell's right side, which is green, and
  // the stripe moves to the right edge.
  EXPECT_EQ(Pixel(301, 205), 0xFF00FF00u);
  EXPECT_EQ(Pixel(331, 205), kWhite);
  EXPECT_EQ(Pixel(333, 205), kWhite);
  EXPECT_EQ(Pixel(334, 205), kBlack);
}

// White sheet times a tint of (255, 0, 0) gives pure red; a 33-tall cell on a 32-tall sheet gives
// 32 / 33 = 0 rows, and a 0-high cell none at all.
TEST_F(DrawableDevice, ATintColoursTheFrameAndASheetWithoutAWholeCellDrawsNothing) {
  fixtures::WriteFile("./white.bmp", fixtures::MakeBmp24(32, 32, [](int, int) { return Rgba{255, 255, 255, 255}; }));
  DisplayInfo tinted;
  tinted.Init(1, 0, 0, 0, 32, 32, 1, false);
  BindSheet(tinted, "white.bmp", &m_textures);
  tinted.SetTint(255, 0, 0);
  tinted.SetDrawOffset(10, 10, 0);
  DisplayInfo tooTall = tinted;
  tooTall.SetCellSize(32, 33);
  tooTall.SetDrawOffset(100, 10, 0);
  DisplayInfo noHeight = tinted;
  noHeight.SetCellSize(32, 0);

  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  tinted.Draw(&sprite, 1, 1, 0);
  tooTall.Draw(&sprite, 1, 1, 0);
  // Drawn at the same offset as the tinted frame, so the red check below also shows that this one
  // drew nothing over it.
  noHeight.Draw(&sprite, 1, 1, 0);
  sprite.End();
  EXPECT_EQ(Pixel(20, 20), 0xFFFF0000u);
  EXPECT_EQ(Pixel(110, 20), kBlack);
}

// The kind files fixture supplies 29 projectile and 17 food kinds, each naming its own sheet under
// images/objects_sprites.
TEST_F(DrawableDevice, MastersFetchTheSameSheetsAgainAfterTheTexturesWereReleased) {
  fixtures::EnsureKindFiles(".");
  MasterLists lists;
  ASSERT_TRUE(lists.LoadProjectileKinds(&m_textures));
  ASSERT_TRUE(lists.LoadFoodKinds(&m_textures));
  ASSERT_EQ(lists.m_projectiles.size(), 29u);
  ASSERT_EQ(lists.m_foods.size(), 17u);
  const CSprite* balloons = lists.FindMaster(724);
  ASSERT_NE(balloons, nullptr);
  EXPECT_STREQ(balloons->m_textureName, "images/objects_sprites/explosiveballoons.bmp");
  ASSERT_NE(balloons->GetTexture(), nullptr);
  EXPECT_EQ(balloons->GetTexture()->m_height, 32u);

  m_textures.ReleaseAll();
  // Every master must get a texture again from the emptied manager, loaded from the same file name
  // it kept.
  lists.RebindMasterListTextures(&m_textures);
  // Projectile masters are stored in kind order, so kind minus FIRST_PROJECTILE_KIND indexes the
  // name table.
  int32_t kind = FIRST_PROJECTILE_KIND;
  for (const CSprite& s : lists.m_projectiles) {
    ASSERT_NE(s.GetTexture(), nullptr);
    EXPECT_EQ(s.m_kind, kind);
    EXPECT_EQ(std::string(s.m_textureName),
              "images/objects_sprites/" + std::string(kProjectileNames[kind - FIRST_PROJECTILE_KIND]) + ".bmp");
    EXPECT_EQ(s.GetTexture()->m_fileName, s.m_textureName);
    ++kind;
  }
  // 46 is 29 + 17: one texture entry for each master's sheet after the rebind.
  EXPECT_EQ(m_textures.m_textures.size(), 46u);
}

}  // namespace
