#include <gtest/gtest.h>

#include <climits>
#include <iterator>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/hud_on_device.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/hud/ingame_hud.h"
#include "world/player_slot.h"
#include "world/roster/fighter_roster.h"

namespace {

struct Panels {
  CCharacter characters[6];
  PlayerSlot slots[6];
  Ingame_HUD hud{4};
  Panels() {
    for (int i = 0; i < 6; ++i) slots[i].m_character = &characters[i];
  }
};

TEST(HeadUpDisplay, PanelsTakeTheirGridPlacesAndAPlayerOnlyOnce) {
  Panels p;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.hud.AddPlayer(p.slots[i]));
  EXPECT_FALSE(p.hud.AddPlayer(p.slots[2]));
  EXPECT_FALSE(p.hud.AddPlayer(PlayerSlot{}));  // no character to show
  EXPECT_EQ(p.hud.m_entryCount, 4);
  p.hud.Update(100);  // the fourth panel is on its way to (400, 16)
  const Vec3 fourth = p.hud.m_entries[3].m_pos;
  ASSERT_TRUE(p.hud.AddPlayer(p.slots[4]));
  EXPECT_TRUE(p.hud.AddPlayer(p.slots[5]));

  const float places[6][2] = {{16, 16}, {144, 16}, {272, 16}, {400, 16}, {16, 80}, {144, 80}};
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(p.hud.m_entries[i].m_target.x, places[i][0]) << i;
    EXPECT_EQ(p.hud.m_entries[i].m_target.y, places[i][1]) << i;
  }
  // The fifth glides to the next row from where the fourth was when it came.
  EXPECT_EQ(p.hud.m_entries[4].m_pos.x, fourth.x);
  EXPECT_EQ(p.hud.m_entries[4].m_pos.y, fourth.y);
  EXPECT_EQ(fourth.x, 16.0f + 20.0f);

  p.hud.Clear();
  EXPECT_EQ(p.hud.m_entryCount, 0);
  EXPECT_TRUE(p.hud.m_entries.empty());
  EXPECT_TRUE(p.hud.AddPlayer(p.slots[0]));
}

TEST(HeadUpDisplay, PanelsAndBarsGlideAtTheirRatesAndStopOnTheGoal) {
  Panels p;
  p.hud.AddPlayer(p.slots[0]);
  p.hud.AddPlayer(p.slots[4]);  // from (16, 16) to (144, 16): 128 px at 0.2 px/ms
  p.characters[4].m_health = 140;
  p.characters[4].m_energy = 100;
  p.hud.Update(300);
  const HUDEntry& e = p.hud.m_entries[1];
  EXPECT_FLOAT_EQ(e.m_pos.x, 76.0f);
  EXPECT_FLOAT_EQ(e.m_shownHealth, 170.0f);  // 60 points take 600 ms
  EXPECT_FLOAT_EQ(e.m_shownEnergy, 100.0f);
  p.hud.Update(400);
  EXPECT_EQ(e.m_pos.x, 144.0f);
  EXPECT_EQ(e.m_shownHealth, 140.0f);
  p.hud.Update(0);  // the start countdown: nothing moves
  EXPECT_EQ(e.m_pos.x, 144.0f);
}

TEST(HeadUpDisplay, MeterWidthIsSixtyFourPixelsForAHundredPoints) {
  const struct {
    float value;
    int32_t width;
  } cases[] = {{0, 0}, {50, 32}, {99.9f, 63}, {100, 64}, {1, 1}, {0.9f, 0}, {255, 163}, {256, 0}};
  for (const auto& c : cases) EXPECT_EQ(MeterWidth(c.value), c.width) << c.value;
}

// Panels drawn on the offscreen device, with pictures of known shape: white border and life,
// a meter whose red channel tells its column.
class HudDevice : public testing::Test, public fixtures::HudOnDevice {
 protected:
  void SetUp() override {
    fixtures::WriteFile("images/interface/meter.bmp", fixtures::MakeBmp24(64, 32, [](int x, int) {
                          return fixtures::Rgba{static_cast<uint8_t>(4 * x + 2), 255, 255, 255};
                        }));
    const auto magenta = [](int, int) { return fixtures::Rgba{255, 0, 255, 255}; };
    fixtures::WriteFile("images/interface/HUD_Border.bmp", fixtures::MakeBmp24(128, 64, magenta));
    fixtures::WriteFile("images/interface/HUD_Highlight.bmp", fixtures::MakeBmp24(128, 64, [](int, int) {
                          return fixtures::Rgba{255, 255, 255, 255};
                        }));
    // Each fighter's icon in a red of its own.
    for (std::size_t i = 0; i < std::size(kFighterRoster); ++i) {
      const auto red = static_cast<uint8_t>(40 + 20 * i);
      fixtures::WriteFile(IconPictureOf(kFighterRoster[i]),
                          fixtures::MakeBmp24(256, 128, [=](int, int) { return fixtures::Rgba{red, 0, 0, 255}; }));
    }
    character.m_kind = 100;
    character.m_lives = 3;
    character.SetTint(255, 255, 255);
    ASSERT_TRUE(Start("hud test"));
  }
  static uint32_t Red(uint32_t p) { return p >> 16 & 0xFF; }
  // A meter pixel of the given column in a bar colour at the panel's alpha, over black.
  static void ExpectMeter(uint32_t pixel, int column, uint32_t colour) {
    const uint32_t texel[3] = {static_cast<uint32_t>(4 * column + 2), 255, 255};
    for (int c = 0; c < 3; ++c) {
      const uint32_t tint = colour >> (16 - 8 * c) & 0xFF;
      const double expected = texel[c] * tint / 255.0 * 0xBF / 255.0;
      EXPECT_NEAR(static_cast<double>(pixel >> (16 - 8 * c) & 0xFF), expected, 2.0)
          << "channel " << c << " of column " << column;
    }
  }
  static constexpr uint32_t kBlue = 0x7F7FFF, kRed = 0xFF7F7F, kGreen = 0x7FFF7F;
};

TEST_F(HudDevice, HealthAboveAHundredIsBlueOverRedAndEnergyIsGreen) {
  hud.m_entries[0].m_shownHealth = 150;
  hud.m_entries[0].m_shownEnergy = 50;
  Draw(7);
  // The panel is at (16, 16): health from x 64 at y 32, energy at y 48. 150 health: 32 pixels
  // of blue, then the red remainder from the meter's column 33, 31 pixels long.
  ExpectMeter(Pixel(64, 40), 0, kBlue);
  ExpectMeter(Pixel(64 + 31, 40), 31, kBlue);
  ExpectMeter(Pixel(64 + 32, 40), 33, kRed);
  ExpectMeter(Pixel(64 + 62, 40), 63, kRed);
  EXPECT_EQ(Pixel(64 + 63, 40) & 0xFFFFFF, 0u);
  // 50 energy: 32 green pixels.
  ExpectMeter(Pixel(64 + 31, 56), 31, kGreen);
  EXPECT_EQ(Pixel(64 + 32, 56) & 0xFFFFFF, 0u);
}

TEST_F(HudDevice, LowHealthIsRedAloneAndNoneDrawsNoBar) {
  hud.m_entries[0].m_shownHealth = 50;
  Draw(7);
  ExpectMeter(Pixel(64 + 31, 40), 31, kRed);
  EXPECT_EQ(Pixel(64 + 32, 40) & 0xFFFFFF, 0u);
  gfx.Clear(0, 0, 0);
  hud.m_entries[0].m_shownHealth = 0;
  Draw(7);
  EXPECT_EQ(Pixel(64, 40) & 0xFFFFFF, 0u);
}

TEST_F(HudDevice, LivesShowAllButTheOneBeingPlayed) {
  // Life pictures are 12 px at scale 0.75, the k-th centred at (16 + 16 + 12k + 8, 16 + 48 + 8).
  const struct {
    int32_t lives;
    int shown;
  } cases[] = {{1, 0}, {3, 2}, {10, 1}};
  for (const auto& c : cases) {
    gfx.Clear(0, 0, 0);
    character.m_lives = c.lives;
    Draw(7);
    for (int k = 0; k < 4; ++k) {
      const bool lit = (Pixel(40 + 12 * k, 72) & 0xFFFFFF) != 0;
      EXPECT_EQ(lit, k < c.shown) << c.lives << " lives, picture " << k;
    }
  }
}

// A kind that is no fighter (a broken file's, or a slot's that holds none) shows the nearest
// fighter's icon, however far it lies: the first fighter's below, the last one's above.
TEST_F(HudDevice, AKindThatIsNoFighterShowsTheNearestFightersIcon) {
  const auto iconPixel = [this](int32_t kind) {
    gfx.Clear(0, 0, 0);
    character.m_kind = kind;
    Draw(7);
    return Pixel(40, 48);  // the middle of the icon, drawn at a quarter size with its corner at (-24, -16)
  };
  const uint32_t first = iconPixel(100);
  const uint32_t last = iconPixel(109);
  ASSERT_NE(first, last);
  const struct {
    int32_t kind;
    uint32_t icon;
  } cases[] = {{INT32_MIN, first}, {INT32_MIN + 1, first}, {-1, first}, {0, first},     {99, first},
               {110, last},        {666, last},          {INT32_MAX - 1, last}, {INT32_MAX, last}};
  for (const auto& c : cases) EXPECT_EQ(iconPixel(c.kind), c.icon) << c.kind;
}

TEST_F(HudDevice, OnlyTheLocalPlayersPanelIsHighlighted) {
  Draw(1);
  EXPECT_EQ(Pixel(20, 20) & 0xFFFFFF, 0u);
  Draw(0);
  const uint32_t lit = Pixel(20, 20);
  EXPECT_NEAR(static_cast<int>(Red(lit)), 0x7F, 1);  // white at half alpha
}

}  // namespace
