#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/font.h"
#include "engine/gfx.h"
#include "engine/texture.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/window.h"
#include "shell/error_message.h"

namespace {

using fixtures::Rgba;

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFF0000FF;

// A device on a hidden window, a texture manager on it, and pixels read back after each frame.
// Every case runs twice on the software renderer: drawn by our own rasterizer, and by SDL's
// geometry as accelerated renderers draw.
class Drawing : public testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    platform::Renderer::UseSdlGeometryForTest(GetParam());
    ASSERT_TRUE(m_window.Create("drawing test", 800, 600));
    m_gfx.Create(&m_window, 800, 600, 32, false);
    m_textures.SetDevice(m_gfx.m_device);
    m_gfx.Clear(0, 0, 0);
  }
  void TearDown() override {
    ResetFont();
    g_fontNormal = g_fontAlternative = nullptr;
    m_textures.ReleaseAll();
    m_gfx.Release();
    platform::Renderer::UseSdlGeometryForTest(false);
  }
  CTexture* Texture(const std::string& name, int w, int h, const fixtures::PixelFn& pixel) {
    fixtures::WriteFile(m_dir / name, fixtures::MakeBmp24(w, h, pixel));
    return m_textures.AddTexture(m_dir / name);
  }
  CTexture* White32() {
    return Texture("white.bmp", 32, 32, [](int, int) { return Rgba{255, 255, 255, 255}; });
  }
  uint32_t Pixel(int x, int y) { return m_gfx.m_device->ReadPixels(x, y, 1, 1).at(0); }
  // Every glyph cell white but the blank's, which is magenta.
  void LoadWhiteFont() {
    const auto cells = [](int x, int y) {
      return (y / 32) * 16 + x / 32 == ' ' ? Rgba{255, 0, 255, 255} : Rgba{255, 255, 255, 255};
    };
    g_fontNormal = Texture("font.bmp", 512, 512, cells);
    g_fontAlternative = g_fontNormal;
  }
  // The columns of row y that are not black, as [first, last] runs.
  std::vector<std::pair<int, int>> LitRuns(int y) {
    const auto row = m_gfx.m_device->ReadPixels(0, y, 800, 1);
    std::vector<std::pair<int, int>> runs;
    for (int x = 0; x < 800; ++x) {
      if (row[x] == kBlack) continue;
      if (!runs.empty() && runs.back().second == x - 1) runs.back().second = x;
      else runs.push_back({x, x});
    }
    return runs;
  }

  fixtures::TempDir m_dir;
  platform::Window m_window;
  CGFX m_gfx;
  CTextureManager m_textures;
};

TEST_P(Drawing, MagentaIsFullyTransparentAndColourMultipliesEveryChannel) {
  m_gfx.Clear(0, 0, 255);
  CTexture* t = Texture("half.bmp", 32, 32, [](int x, int) {
    return x < 16 ? Rgba{255, 0, 255, 255} : Rgba{255, 0, 0, 255};
  });
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(&sprite, t->m_texture, nullptr, kOpaqueWhite, 100, 100, 1, 1);
  DrawSprite(&sprite, White32()->m_texture, nullptr, MakeColor(128, 255, 0, 0), 300, 100, 1, 1);
  sprite.End();
  EXPECT_EQ(Pixel(105, 110), kBlue);
  EXPECT_EQ(Pixel(125, 110), kRed);
  // Half-transparent red over blue.
  const uint32_t mixed = Pixel(316, 116);
  EXPECT_NEAR(static_cast<int>((mixed >> 16) & 0xFF), 128, 2);
  EXPECT_EQ((mixed >> 8) & 0xFF, 0u);
  EXPECT_NEAR(static_cast<int>(mixed & 0xFF), 127, 2);
}

// Frames of one colour in a row, a drawing between them, a clear after a texture is gone: every
// frame shows what was asked for it, however little changed since the last.
TEST_P(Drawing, EachFrameShowsItsOwnClearAndDrawing) {
  const auto frame = [&](uint32_t r, uint32_t g, uint32_t b, CTexture* sprite32) {
    m_gfx.Clear(r, g, b);
    if (sprite32) {
      SpriteBatch sprite(m_gfx.m_device);
      ASSERT_TRUE(sprite.Begin());
      DrawSprite(&sprite, sprite32->m_texture, nullptr, kOpaqueWhite, 100, 100, 1, 1);
    }
    m_gfx.Flip();
  };
  frame(255, 0, 0, nullptr);
  frame(255, 0, 0, nullptr);
  EXPECT_EQ(Pixel(110, 110), kRed);
  frame(255, 0, 0, White32());
  EXPECT_EQ(Pixel(110, 110), kWhite);
  frame(255, 0, 0, nullptr);
  EXPECT_EQ(Pixel(110, 110), kRed);
  frame(0, 0, 255, nullptr);
  EXPECT_EQ(Pixel(110, 110), kBlue);
  // Queued quads of a texture that goes before the frame is shown are drawn while it is there.
  m_gfx.Clear(0, 0, 0);
  {
    SpriteBatch sprite(m_gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, White32()->m_texture, nullptr, kOpaqueWhite, 100, 100, 1, 1);
  }
  m_textures.ReleaseAll();
  m_gfx.Flip();
  EXPECT_EQ(Pixel(110, 110), kWhite);
}

TEST_P(Drawing, ScaleIsAboutTheRectangleCentre) {
  const Rect whole{0, 0, 32, 32};
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(&sprite, White32()->m_texture, &whole, kOpaqueWhite, 10, 20, 2, 2);
  sprite.End();
  // Covers (-6, 4) to (58, 68): on screen columns 0 to 57 and rows 4 to 67.
  EXPECT_EQ(Pixel(0, 4), kWhite);
  EXPECT_EQ(Pixel(57, 67), kWhite);
  EXPECT_EQ(Pixel(58, 40), kBlack);
  EXPECT_EQ(Pixel(30, 3), kBlack);
  EXPECT_EQ(Pixel(30, 68), kBlack);
}

TEST_P(Drawing, WithoutARectangleTheWholeTextureScalesAboutItsTopLeft) {
  CTexture* t = Texture("wide.bmp", 20, 10, [](int, int) { return Rgba{255, 255, 255, 255}; });
  EXPECT_EQ(t->m_width, 20u);
  EXPECT_EQ(t->m_height, 10u);
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(&sprite, t->m_texture, nullptr, kOpaqueWhite, 100.4f, 50.6f, 2, 2);
  sprite.End();
  // Edges at x = 99.6 and 139.6. SDL's software geometry rounds such edges its own way.
  const auto runs = LitRuns(60);
  ASSERT_EQ(runs.size(), 1u);
  if (GetParam()) {
    EXPECT_NEAR(runs[0].first, 100, 1);
    EXPECT_NEAR(runs[0].second, 139, 1);
  } else {
    EXPECT_EQ(runs[0], (std::pair<int, int>{100, 139}));
  }
  EXPECT_EQ(Pixel(120, 51), kWhite);
  EXPECT_EQ(Pixel(120, 70), kWhite);
  EXPECT_EQ(Pixel(120, 71), kBlack);
}

TEST_P(Drawing, MirroredAndRotatedDrawsLandWhereTheTransformPutsThem) {
  CTexture* leftRight = Texture("lr.bmp", 32, 32, [](int x, int) {
    return x < 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
  });
  CTexture* topBottom = Texture("tb.bmp", 32, 32, [](int, int y) {
    return y < 16 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
  });
  const Rect whole{0, 0, 32, 32};
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(&sprite, leftRight->m_texture, &whole, kOpaqueWhite, 100, 100, -1, 1);  // mirrored
  DrawSpriteRotated(&sprite, topBottom->m_texture, &whole, 255, 255, 255, 255, 200, 200, 1, 1, 90);
  // A transform set by hand: mirror about x = 316, as the drawables do for a facing of 1.
  sprite.SetTransform(Transform2D::Translation(-316, 0) * Transform2D::Scaling(-1, 1) *
                      Transform2D::Translation(316, 0));
  const Vec3 at{300, 300, 0};
  sprite.Draw(leftRight->m_texture, &whole, nullptr, &at, kOpaqueWhite);
  sprite.End();
  EXPECT_EQ(Pixel(104, 116), kGreen);
  EXPECT_EQ(Pixel(128, 116), kRed);
  // Turned clockwise by 90 degrees: the top half is now on the right.
  EXPECT_EQ(Pixel(226, 216), kRed);
  EXPECT_EQ(Pixel(206, 216), kGreen);
  EXPECT_EQ(Pixel(304, 316), kGreen);
  EXPECT_EQ(Pixel(328, 316), kRed);
}

TEST_P(Drawing, RotatedAtAngleZeroInWhiteDrawsWhatDrawSpriteDraws) {
  CTexture* t = Texture("grad.bmp", 24, 24, [](int x, int y) {
    return Rgba{static_cast<uint8_t>(x * 10), static_cast<uint8_t>(y * 10), 77, 255};
  });
  const Rect part{2, 3, 20, 17};
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(&sprite, t->m_texture, &part, kOpaqueWhite, 50.3f, 60.7f, 1.5f, 0.75f);
  DrawSpriteRotated(&sprite, t->m_texture, &part, 255, 255, 255, 255, 350.3f, 60.7f, 1.5f, 0.75f, 0);
  sprite.End();
  EXPECT_EQ(m_gfx.m_device->ReadPixels(30, 40, 60, 40), m_gfx.m_device->ReadPixels(330, 40, 60, 40));
}

TEST_P(Drawing, DrawsKeepTheirOrderAndNullsDrawNothing) {
  CTexture* red = Texture("red.bmp", 8, 8, [](int, int) { return Rgba{255, 0, 0, 255}; });
  CTexture* green = Texture("green.bmp", 8, 8, [](int, int) { return Rgba{0, 255, 0, 255}; });
  SpriteBatch sprite(m_gfx.m_device);
  DrawSprite(&sprite, red->m_texture, nullptr, kOpaqueWhite, 0, 0, 1, 1);  // before Begin: nothing
  ASSERT_TRUE(sprite.Begin());
  DrawSprite(nullptr, red->m_texture, nullptr, kOpaqueWhite, 0, 0, 1, 1);
  DrawSprite(&sprite, nullptr, nullptr, kOpaqueWhite, 0, 0, 1, 1);
  for (int i = 0; i < 10; ++i) {
    DrawSprite(&sprite, (i % 2 ? green : red)->m_texture, nullptr, kOpaqueWhite, 20, 20, 1, 1);
    DrawSprite(&sprite, red->m_texture, nullptr, kOpaqueWhite, 40 + 4 * i, 40, 1, 1);
  }
  DrawSprite(&sprite, green->m_texture, nullptr, kOpaqueWhite, 40, 40, 1, 1);
  sprite.End();
  EXPECT_EQ(Pixel(2, 2), kBlack);
  EXPECT_EQ(Pixel(22, 22), kGreen);  // the last of the ten
  EXPECT_EQ(Pixel(42, 42), kGreen);
  EXPECT_EQ(Pixel(80, 42), kRed);
}

TEST_P(Drawing, TwoCharactersAtSixteenCoverThirtyTwoBySixteen) {
  LoadWhiteFont();
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawFontText(&sprite, "AB", 16, 100, 50, 0);
  DrawFontText(&sprite, "tiny", 7, 100, 200, 0);
  DrawFontText(&sprite, "HELLO", 8, 100, 300, 3);
  DrawFontText(&sprite, "HELLO", 8, 100, 320, 10);
  sprite.End();
  EXPECT_EQ(LitRuns(50), (std::vector<std::pair<int, int>>{{100, 131}}));
  EXPECT_EQ(LitRuns(65), (std::vector<std::pair<int, int>>{{100, 131}}));
  EXPECT_TRUE(LitRuns(49).empty());
  EXPECT_TRUE(LitRuns(66).empty());
  EXPECT_TRUE(LitRuns(203).empty());
  EXPECT_EQ(LitRuns(303), (std::vector<std::pair<int, int>>{{100, 123}}));
  EXPECT_EQ(LitRuns(323), (std::vector<std::pair<int, int>>{{100, 139}}));
}

TEST_P(Drawing, TextWrapsAtTheFirstBlankPastTheWrapColumn) {
  LoadWhiteFont();
  SetFontWrap(200);
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawFontText(&sprite, "abc def ghijk", 32, 100, 100, 0);
  sprite.End();
  // The blank after "abc" is drawn (invisible) at 196; the one after "def" breaks the line.
  EXPECT_EQ(LitRuns(110), (std::vector<std::pair<int, int>>{{100, 195}, {228, 323}}));
  EXPECT_EQ(LitRuns(140), (std::vector<std::pair<int, int>>{{100, 259}}));
}

TEST_P(Drawing, NumbersDrawTheirDigitsWithoutLeadingZeros) {
  LoadWhiteFont();
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawFontNumber(&sprite, 0, 8, 10, 10);
  DrawFontNumber(&sprite, 42, 8, 10, 30);
  DrawFontNumber(&sprite, 1234567890, 8, 10, 50);
  DrawFontNumber(&sprite, 1000, 8, 10, 70);
  sprite.End();
  EXPECT_EQ(LitRuns(12), (std::vector<std::pair<int, int>>{{10, 17}}));
  EXPECT_EQ(LitRuns(32), (std::vector<std::pair<int, int>>{{10, 25}}));
  EXPECT_EQ(LitRuns(52), (std::vector<std::pair<int, int>>{{10, 89}}));
  EXPECT_EQ(LitRuns(72), (std::vector<std::pair<int, int>>{{10, 41}}));
  EXPECT_EQ(GetTextHalfWidth("abcde", 40), 100u);
}

TEST_P(Drawing, GlyphsAtTheScreenEdgeAreSkippedButAdvanceThePen) {
  LoadWhiteFont();
  SpriteBatch sprite(m_gfx.m_device);
  ASSERT_TRUE(sprite.Begin());
  DrawFontText(&sprite, "ab", 16, -16, 100, 0);  // the first glyph at exactly -size is skipped
  sprite.End();
  EXPECT_EQ(LitRuns(105), (std::vector<std::pair<int, int>>{{0, 15}}));
}

// A frame that asks what the picture shown was drawn from is neither drawn nor presented; any
// difference in a quad, a picture, a tint or the clear, and anything that may have spoilt the
// window, has the frame drawn and presented.
TEST_P(Drawing, OnlyAFrameThatChangesThePictureOrFollowsAWindowEventIsPresented) {
  CTexture* white = White32();
  CTexture* red = Texture("red.bmp", 8, 8, [](int, int) { return Rgba{255, 0, 0, 255}; });
  struct Frame {
    uint32_t clearBlue = 0;
    float x = 100;
    ColorARGB tint = MakeColor(128, 255, 255, 255);
    CTexture* second = nullptr;  // the red square's picture
    bool third = false;  // one quad more
  };
  const auto draw = [&](const Frame& f) {
    m_gfx.Clear(0, 0, f.clearBlue);
    SpriteBatch sprite(m_gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, white->m_texture, nullptr, kOpaqueWhite, f.x, 100, 1, 1);
    DrawSprite(&sprite, (f.second ? f.second : red)->m_texture, nullptr, f.tint, 300, 100, 1, 1);
    if (f.third) DrawSprite(&sprite, red->m_texture, nullptr, kOpaqueWhite, 400, 100, 1, 1);
    sprite.End();
    m_gfx.Flip();
  };
  const auto presented = [&](const Frame& f) {
    const uint64_t before = m_gfx.m_device->FramesPresented();
    draw(f);
    return m_gfx.m_device->FramesPresented() - before;
  };
  const Frame still;
  presented(still);
  EXPECT_EQ(presented(still), 0u);
  EXPECT_EQ(m_gfx.m_device->FramesUnchanged(), 1u);
  EXPECT_EQ(Pixel(110, 110), kWhite);
  EXPECT_NE(Pixel(304, 104), kBlack);

  CTexture* redAgain = Texture("red2.bmp", 8, 8, [](int, int) { return Rgba{255, 0, 0, 255}; });
  const std::pair<const char*, Frame> changes[] = {
      {"clear colour", {.clearBlue = 255}},
      {"position", {.x = 101}},
      {"tint", {.tint = MakeColor(129, 255, 255, 255)}},
      {"picture of the same pixels", {.second = redAgain}},
      {"one quad more", {.third = true}},
  };
  for (const auto& [what, changed] : changes) {
    EXPECT_EQ(presented(changed), 1u) << what;
    EXPECT_EQ(presented(changed), 0u) << what;
    EXPECT_EQ(presented(still), 1u) << what << " undone";
    EXPECT_EQ(Pixel(110, 110), kWhite) << what;
    EXPECT_EQ(Pixel(102, 110), kWhite) << what;
  }
  EXPECT_EQ(Pixel(410, 110), kBlack);  // the quad more is gone again

  // The window uncovered, restored, resized: the same frame is shown again.
  for (const uint8_t event : {SDL_WINDOWEVENT_EXPOSED, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SIZE_CHANGED}) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.windowID = m_window.Id();
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    platform::WindowMessage message;
    while (m_window.PeekMessage(message)) {
    }
    EXPECT_EQ(presented(still), 1u) << int{event};
    EXPECT_EQ(presented(still), 0u) << int{event};
  }
  m_gfx.m_device->MarkPictureStale();
  EXPECT_EQ(presented(still), 1u);

  // Read halfway, a frame held back is drawn as far as it goes, then shown.
  const uint64_t before = m_gfx.m_device->FramesPresented();
  m_gfx.Clear(0, 0, 0);
  EXPECT_EQ(Pixel(110, 110), kBlack);
  {
    SpriteBatch sprite(m_gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, white->m_texture, nullptr, kOpaqueWhite, 100, 100, 1, 1);
    DrawSprite(&sprite, red->m_texture, nullptr, still.tint, 300, 100, 1, 1);
  }
  m_gfx.Flip();
  EXPECT_EQ(m_gfx.m_device->FramesPresented() - before, 1u);
  EXPECT_EQ(Pixel(110, 110), kWhite);

  // A frame without a clear draws over what is there: it is always shown.
  for (int i = 0; i < 2; ++i) {
    const uint64_t was = m_gfx.m_device->FramesPresented();
    SpriteBatch sprite(m_gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, red->m_texture, nullptr, still.tint, 300, 100, 1, 1);
    sprite.End();
    m_gfx.Flip();
    EXPECT_EQ(m_gfx.m_device->FramesPresented() - was, 1u);
  }
  // A held frame whose picture goes before it is shown is drawn while the picture is there.
  presented(still);
  m_gfx.Clear(0, 0, 0);
  {
    SpriteBatch sprite(m_gfx.m_device);
    ASSERT_TRUE(sprite.Begin());
    DrawSprite(&sprite, white->m_texture, nullptr, kOpaqueWhite, 100, 100, 1, 1);
  }
  m_textures.ReleaseAll();
  m_gfx.Flip();
  EXPECT_EQ(Pixel(110, 110), kWhite);
  EXPECT_EQ(Pixel(305, 105), kBlack);
}

TEST_P(Drawing, ALostDeviceIsReportedWithoutThrowing) {
  m_gfx.m_device->LoseDeviceForTest();
  EXPECT_NO_THROW(m_gfx.Flip());
  EXPECT_EQ(m_gfx.m_deviceLost, 1);
  m_gfx.Release();
  m_gfx.Release();
  try {
    m_gfx.Flip();
    FAIL() << "Flip without a device must throw";
  } catch (const ErrorMessage& message) {
    EXPECT_STREQ(message.Text(), "(CGFX::Flip) need to create the D3DDevice");
  }
}

INSTANTIATE_TEST_SUITE_P(Renderers, Drawing, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "SdlGeometry" : "InMemory"; });

}  // namespace
