/*
 * Checks where radar dots land and what the radar and the whole scene draw on an offscreen device,
 * by reading back single pixels. The table test calls PlaceRadarDot alone. Each fixture changes
 * into a fresh temporary folder, writes the pictures the code loads there, creates a real window
 * and device, draws, then reads pixels. Members are built in declaration order, so the folder
 * exists before ScopedChdir enters it, and it is left before the folder is removed.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/kind_files.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "match/render_scene.h"
#include "match/run_game.h"
#include "platform/window.h"
#include "world/character.h"
#include "shell/error_message.h"
#include "world/game_object.h"
#include "world/player_slot.h"

namespace {

// Reading the table: a zero offset sits at (746, 46), x is held between 698 and 794, and y reaches
// 94 at most. An offset of 760 lands exactly on 794 and is not flagged, while 776 and -2000 go
// past the rim and are flagged.
TEST(Radar, DotsAreRoundedToTheirCellAndClampedToTheRim) {
  struct Case {
    float dx, dy;
    int32_t x, y;
    bool clamped;
  } cases[] = {
      {8, 0, 747, 46, false},     {7, 0, 746, 46, false},     {7.9f, 5.9f, 746, 46, false},
      {-2000, 0, 698, 46, true},  {760, 0, 794, 46, false},   {776, 0, 794, 46, true},
      {0, 6, 746, 47, false},     {0, -7, 746, 46, false},    {0, -18, 746, 45, false},
      {0, 570, 746, 94, false},   {0, 582, 746, 94, true},    {-24, -30, 745, 44, false},
  };
  for (const Case& c : cases) {
    const RadarDot dot = PlaceRadarDot(c.dx, c.dy);
    EXPECT_EQ(dot.x, c.x) << c.dx << ", " << c.dy;
    EXPECT_EQ(dot.y, c.y) << c.dx << ", " << c.dy;
    EXPECT_EQ(dot.clamped, c.clamped) << c.dx << ", " << c.dy;
  }
}

// The radar drawn on the offscreen device: its picture is all transparent but the 4 x 4 dot.
class RadarDevice : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_window.Create("radar test", 800, 600));
    m_gfx.Create(&m_window, 800, 600, 32, false);
    m_textures.SetDevice(m_gfx.m_device);
    m_gfx.Clear(0, 0, 0);
    // The dot is the four-by-four white block at x 0 to 3 in rows 112 to 115 of a 100 x 116
    // picture; every other pixel is magenta.
    fixtures::WriteFile("./radar.bmp", fixtures::MakeBmp24(100, 116, [](int x, int y) {
                          if (x < 4 && y >= 112) return fixtures::Rgba{255, 255, 255, 255};
                          return fixtures::Rgba{255, 0, 255, 255};
                        }));
    m_radar = m_textures.AddTexture("radar.bmp");
  }
  void TearDown() override {
    // Textures go before the device they were made on.
    m_textures.ReleaseAll();
    m_gfx.Release();
  }
  // The tests compare this value with alpha, red, green and blue packed from the high byte down.
  uint32_t Pixel(int x, int y) { return m_gfx.m_device->ReadPixels(x, y, 1, 1).at(0); }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
  platform::Window m_window;
  CGFX m_gfx;
  CTextureManager m_textures;
  CTexture* m_radar = nullptr;
};

TEST_F(RadarDevice, OtherFightersAppearInTheirTintDimmedBeyondReach) {
  CCharacter me, near, far;
  me.SetPosition(1000, 500, 0);
  near.SetPosition(1008, 500, 0);  // one radar pixel right
  near.SetTint(200, 100, 50);
  far.SetPosition(-1000, 500, 0);  // beyond the left rim
  far.SetTint(200, 100, 50);
  PlayerSlot slots[3];
  slots[0].m_character = &me;
  slots[1].m_character = &near;
  slots[2].m_character = &far;
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  // Slot 0 is passed as the local player, so only slots 1 and 2 get dots.
  DrawRadar(m_radar, &sprite, slots, 3, 0);
  sprite.End();
  // The near fighter is 8 units right, which the table maps to x 747, so its 4 x 4 dot covers 747
  // to 750 and 46 to 49 in its tint 200, 100, 50 unchanged.
  EXPECT_EQ(Pixel(748, 48), 0xFFC86432u);
  // The far dot is clamped to x 698 and drawn at half its tint: 0x64, 0x32 and 0x19 are 100, 50
  // and 25.
  EXPECT_EQ(Pixel(700, 48), 0xFF643219u);
  EXPECT_EQ(Pixel(746, 46), 0xFF000000u);  // the local fighter has no dot
  // 702 is just past the clamped dot's last column, 701.
  EXPECT_EQ(Pixel(702, 48), 0xFF000000u);
}

}  // namespace

namespace {

// The whole scene on the offscreen device, with a font whose every glyph is a white square, so
// that any text shows as lit pixels where it is drawn.
class SceneDevice : public testing::Test {
 protected:
  void SetUp() override {
    const auto white = [](int, int) { return fixtures::Rgba{255, 255, 255, 255}; };
    // Both font sheets are all white, so each glyph drawn lights its whole cell.
    fixtures::WriteFile("images/interface/quorfont32.bmp", fixtures::MakeBmp24(512, 512, white));
    fixtures::WriteFile("images/interface/quorfont32alt.bmp", fixtures::MakeBmp24(512, 512, white));
    fixtures::EnsureStartupFiles(".");
    fixtures::EnsureKindFiles(".");
    // The last argument 0 keeps any audio driver already set in the environment.
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // the game's start-up needs a sound device
    ASSERT_TRUE(m_window.Create("scene test", 800, 600));
    m_game = std::make_unique<CGameObject>();
    m_game->m_hWnd = &m_window;
    // Init can fail by returning false or by throwing ErrorMessage; the catch turns the message
    // into a test failure instead of an escaped exception.
    try {
      ASSERT_TRUE(m_game->Init());
    } catch (const ErrorMessage& message) {
      FAIL() << message.Text();
    }
    m_game->m_net.SetPlayerCount(1);
  }
  void TearDown() override {
    m_game.reset();
  }
  // Alpha is masked off, so a pixel counts as lit when any of red, green or blue is nonzero.
  bool Lit(int x, int y) { return (m_game->m_device->ReadPixels(x, y, 1, 1).at(0) & 0xFFFFFF) != 0; }

  fixtures::TempDir m_dir;
  fixtures::ScopedChdir m_chdir{m_dir.Path()};
  platform::Window m_window;
  std::unique_ptr<CGameObject> m_game;
};

// (300, 200) falls inside the countdown digit's glyph.
TEST_F(SceneDevice, TheCountdownDigitShowsInTheGameButNotUnderThePauseMenu) {
  m_game->m_screenState = SCREEN_GAME;
  m_game->m_match.m_countdownDigit = 3;
  m_game->RenderScene(0, 0, 0);
  EXPECT_TRUE(Lit(300, 200));

  m_game->m_match.m_countdownDigit = 0;  // "fight": nothing drawn
  m_game->RenderScene(0, 0, 0);
  EXPECT_FALSE(Lit(300, 200));

  m_game->m_match.m_countdownDigit = 2;
  // The same digit state, but the pause menu screen hides it.
  m_game->m_screenState = SCREEN_GAME_MENU;
  m_game->RenderScene(0, 0, 0);
  EXPECT_FALSE(Lit(300, 200));
}

TEST_F(SceneDevice, AKillRaceShowsTheLocalPlayersKillsEvenAtZero) {
  m_game->m_matchLoaded = 1;  // an empty level: nothing of it is drawn
  m_game->m_screenState = SCREEN_GAME;
  // The counter appears because of the local player's mode, not because any kill was scored.
  m_game->m_players[0].m_state.mode = MODE_SERIAL_KILLER;
  m_game->RenderScene(0, 0, 0);
  EXPECT_TRUE(Lit(660, 110));  // "Kills: "
  EXPECT_TRUE(Lit(756, 110));  // 0

  m_game->m_players[0].m_state.mode = MODE_SURVIVAL;
  m_game->RenderScene(0, 0, 0);
  EXPECT_FALSE(Lit(660, 110));
  EXPECT_FALSE(Lit(756, 110));
}

TEST_F(SceneDevice, TheLocalFightersNameSitsAboveItsScreenPosition) {
  CCharacter& ch = m_game->m_level.m_characters[0];
  std::strcpy(ch.m_name, "Kadrel");
  ch.SetCellSize(64, 64);
  ch.SetDrawOffset(400, 300, 0);
  m_game->m_players[0].m_character = &ch;
  m_game->m_screenState = SCREEN_GAME;
  m_game->RenderScene(0, 0, 0);
  // x = 400 + 32 - 8 x 6 = 384, y = 280, sixteen-pixel glyphs.
  EXPECT_TRUE(Lit(386, 282));
  // Just left of x 384 and just above y 280 stay dark, so the name starts exactly at that corner.
  EXPECT_FALSE(Lit(382, 282));
  EXPECT_FALSE(Lit(386, 278));
}

}  // namespace
