#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "world/display_info.h"
#include "world/float_convert.h"

namespace {

DisplayInfo MakeAnimated(uint32_t frames, int32_t frameTime) {
  DisplayInfo d;
  d.Init(frames, 0, 0, 0, 64, 64, 500, false);
  for (uint32_t i = 0; i < frames; ++i) d.SetFrameTiming(i, 7, frameTime);
  return d;
}

TEST(Animation, AdvancesAtMostOneFrameAndCarriesTheSurplus) {
  DisplayInfo d = MakeAnimated(3, 100);
  d.SetAnimationRange(0, 2);
  d.Animate(250);
  EXPECT_EQ(d.GetCurrentFrame(), 1u);
  EXPECT_EQ(d.m_msInFrame, 150u);
  d.Animate(0);  // 150 > 100: a step of 0 ms still advances on the carried time
  EXPECT_EQ(d.GetCurrentFrame(), 2u);
  EXPECT_EQ(d.m_msInFrame, 50u);
  d.Animate(50);  // exactly the frame time does not advance
  EXPECT_EQ(d.GetCurrentFrame(), 2u);
  EXPECT_EQ(d.m_msInFrame, 100u);
}

TEST(Animation, TheLastFrameFlagIsSetOnWrappingAndClearedWhenTheFirstFrameIsLeft) {
  DisplayInfo d = MakeAnimated(3, 10);
  d.SetAnimationRange(1, 2);
  EXPECT_EQ(d.GetCurrentFrame(), 1u);
  d.Animate(11);
  EXPECT_EQ(d.GetCurrentFrame(), 2u);
  EXPECT_EQ(d.m_atLastFrame, 0);
  d.Animate(11);
  EXPECT_EQ(d.GetCurrentFrame(), 1u);
  EXPECT_EQ(d.m_atLastFrame, 1);  // stays set while the first frame shows
  d.Animate(11);
  EXPECT_EQ(d.GetCurrentFrame(), 2u);
  EXPECT_EQ(d.m_atLastFrame, 0);

  DisplayInfo single = MakeAnimated(3, 10);
  single.SetAnimationRange(1, 1);
  single.Animate(11);
  EXPECT_EQ(single.GetCurrentFrame(), 1u);
  EXPECT_EQ(single.m_atLastFrame, 1);

  DisplayInfo frozen = MakeAnimated(3, 0);
  frozen.SetAnimationRange(0, 2);
  frozen.Animate(0);  // the match countdown's step of 0 freezes every animation
  EXPECT_EQ(frozen.GetCurrentFrame(), 0u);
}

TEST(Animation, RangeBoundsOutsideTheSheetBecomeFrameZero) {
  DisplayInfo d = MakeAnimated(4, 10);
  d.SetAnimationRange(1, 4);
  EXPECT_EQ(d.m_firstFrame, 1u);
  EXPECT_EQ(d.m_lastFrame, 0u);

  // A first frame past the sheet starts at frame 0, never past the frame table.
  d.SetAnimationRange(9, 2);
  EXPECT_EQ(d.GetCurrentFrame(), 0u);
  EXPECT_EQ(d.m_firstFrame, 0u);
  for (int i = 0; i < 5; ++i) d.Animate(11);
  EXPECT_LT(d.GetCurrentFrame(), 4u);

  d.SetCurrentFrame(3);
  EXPECT_EQ(d.GetCurrentFrame(), 3u);
  d.SetCurrentFrame(4);
  EXPECT_EQ(d.GetCurrentFrame(), 0u);

  // Shrinking the table under the current frame does not read past it either.
  d.SetCurrentFrame(3);
  d.SetNumFrames(2);
  d.Animate(1);
  EXPECT_LT(d.GetCurrentFrame(), 2u);
}

TEST(Animation, FrameTimingsOutsideTheTableAreIgnored) {
  DisplayInfo d = MakeAnimated(2, 10);
  d.SetFrameTiming(2, 1, 1);
  EXPECT_EQ(d.GetFrameTiming(2), nullptr);
  ASSERT_NE(d.GetFrameTiming(1), nullptr);
  EXPECT_EQ(d.GetFrameTiming(1)->frameTimeInterval, 10);
  EXPECT_EQ(d.GetFrameTiming(1)->moveTimeInterval, 7);
  d.SetNumFrames(0);
  EXPECT_FALSE(d.HasFrameTable());
  d.Animate(100);  // without a table nothing happens
  EXPECT_EQ(d.m_msInFrame, 0u);
}

TEST(FrameRect, CellsRunDownEachColumnFirst) {
  struct Case {
    uint32_t frame, cellW, cellH;
    int32_t sheetH;
    Rect expected;
  } cases[] = {
      {5, 64, 64, 256, {64, 64, 128, 128}},
      {0, 64, 64, 256, {0, 0, 64, 64}},
      {3, 64, 64, 256, {0, 192, 64, 256}},
      {4, 64, 64, 256, {64, 0, 128, 64}},
      {2, 30, 40, 100, {30, 0, 60, 40}},  // 100 / 40 = 2.5 rows, truncated to 2
  };
  for (const Case& c : cases) {
    Rect r;
    ASSERT_TRUE(ComputeFrameRect(c.frame, c.cellW, c.cellH, c.sheetH, r)) << c.frame;
    EXPECT_EQ(r.left, c.expected.left);
    EXPECT_EQ(r.top, c.expected.top);
    EXPECT_EQ(r.right, c.expected.right);
    EXPECT_EQ(r.bottom, c.expected.bottom);
  }
}

TEST(FrameRect, ASheetWithoutAWholeCellHasNoRectangle) {
  Rect r;
  EXPECT_FALSE(ComputeFrameRect(0, 64, 64, 63, r));  // shorter than one cell
  EXPECT_FALSE(ComputeFrameRect(3, 64, 0, 256, r));  // cell height 0
  EXPECT_FALSE(ComputeFrameRect(0, 64, 0, 0, r));
  // A cell that would reach past the 32-bit pixel range (as an editor may open such a file).
  EXPECT_FALSE(ComputeFrameRect(0, 1u << 31, 64, 64, r));
  EXPECT_FALSE(ComputeFrameRect(2, 1u << 30, 64, 64, r));
  DisplayInfo d;
  d.Init(1, 0, 0, 0, 64, 0, 1, false);
  FramePlacement p;
  EXPECT_FALSE(d.ComputePlacement(256, 1, 1, 0, p));
}

TEST(BoundingRect, SpansOneCellFromThePosition) {
  DisplayInfo d;
  d.Init(1, 10.5f, 20, 3, 33, 40, 1, false);
  BoundingRect r;
  d.GetBoundingRect(r);
  EXPECT_FLOAT_EQ(r.left, 10.5f);
  EXPECT_FLOAT_EQ(r.top, 20);
  EXPECT_FLOAT_EQ(r.right, 43.5f);
  EXPECT_FLOAT_EQ(r.bottom, 60);
}

// Where the transform puts the drawn cell: the quad is placed with its centre point on the
// position, then transformed.
void QuadSpan(const FramePlacement& p, float cellW, float cellH, float& minX, float& maxX, float& minY,
              float& maxY) {
  const float x0 = p.position.x - p.centre.x, y0 = p.position.y - p.centre.y;
  const float xs[2] = {x0, x0 + cellW}, ys[2] = {y0, y0 + cellH};
  minX = minY = 1e9f;
  maxX = maxY = -1e9f;
  for (float x : xs) {
    for (float y : ys) {
      float tx, ty;
      p.transform.Apply(x, y, tx, ty);
      minX = std::min(minX, tx);
      maxX = std::max(maxX, tx);
      minY = std::min(minY, ty);
      maxY = std::max(maxY, ty);
    }
  }
}

TEST(Placement, TheCellLandsOnTheDrawOffsetAndMirrorsAboutItsCentre) {
  struct Case {
    uint32_t cellW, facing;
    float expectedMinX, expectedMaxX;
  } cases[] = {
      {64, 0, 100, 164},
      {64, 1, 100, 164},  // mirrored in place
      {33, 0, 100, 133},
      {33, 1, 101, 134},  // odd width: half width 17, the mirror axis lies at 117
  };
  for (const Case& c : cases) {
    DisplayInfo d;
    d.Init(1, 0, 0, 0, c.cellW, 64, 1, false);
    d.SetDrawOffset(99.6f, 50.2f, 0);
    d.SetFacing(c.facing);
    FramePlacement p;
    ASSERT_TRUE(d.ComputePlacement(64, 1, 1, 0, p));
    float minX, maxX, minY, maxY;
    QuadSpan(p, static_cast<float>(c.cellW), 64, minX, maxX, minY, maxY);
    EXPECT_NEAR(minX, c.expectedMinX, 1e-4) << c.cellW << " facing " << c.facing;
    EXPECT_NEAR(maxX, c.expectedMaxX, 1e-4);
    EXPECT_NEAR(minY, 50, 1e-4);
    EXPECT_NEAR(maxY, 114, 1e-4);
    EXPECT_EQ(p.centre.x, c.cellW == 33 ? 17 : 32);
    // x mirrored: the left edge of the sheet cell lands on the right.
    float tx, ty;
    p.transform.Apply(p.position.x - p.centre.x, p.position.y, tx, ty);
    EXPECT_NEAR(tx, c.facing == 1 ? c.expectedMaxX : c.expectedMinX, 1e-4);
  }
}

TEST(Placement, ALeftFacingDrawableTurnsTheOtherWayAndCarriesItsTint) {
  DisplayInfo d;
  d.Init(1, 0, 0, 0, 32, 32, 1, false);
  d.SetTint(0x1FF, 128, -1);
  FramePlacement right, left;
  ASSERT_TRUE(d.ComputePlacement(32, 1, 1, 30, right));
  d.SetFacing(1);
  ASSERT_TRUE(d.ComputePlacement(32, 1, 1, 30, left));
  const float angle = 30 * 0.0174533f;
  // Facing right: clockwise on screen by 30 degrees.
  EXPECT_NEAR(right.transform.m11, std::cos(angle), 1e-6);
  EXPECT_NEAR(right.transform.m12, std::sin(angle), 1e-6);
  // Facing left: mirrored x, then turned by -30 degrees.
  EXPECT_NEAR(left.transform.m11, -std::cos(angle), 1e-6);
  EXPECT_NEAR(left.transform.m12, std::sin(angle), 1e-6);
  EXPECT_NEAR(left.transform.m21, std::sin(angle), 1e-6);
  EXPECT_NEAR(left.transform.m22, std::cos(angle), 1e-6);
  // The centre stays where it is.
  float cx, cy;
  left.transform.Apply(left.position.x, left.position.y, cx, cy);
  EXPECT_NEAR(cx, left.position.x, 1e-4);
  EXPECT_NEAR(cy, left.position.y, 1e-4);
  EXPECT_EQ(left.colour, 0xFFFF80FFu);  // alpha 255 and the low 8 bits of each tint value
}

TEST(DisplayInfoCopy, EachCopyOwnsItsFrameTable) {
  int owner = 0;
  DisplayInfo source = MakeAnimated(3, 40);
  source.SetAnimationRange(1, 2);
  source.m_owner = &owner;
  source.m_rotation = 45;
  source.SetTextureName("images/objects_sprites/goat.bmp");

  DisplayInfo copy(source);
  EXPECT_EQ(copy.m_owner, nullptr);
  EXPECT_EQ(copy.m_rotation, 0);
  EXPECT_STREQ(copy.m_textureName, "images/objects_sprites/goat.bmp");
  EXPECT_EQ(copy.GetCurrentFrame(), 1u);
  EXPECT_NE(copy.GetFrameTiming(0), source.GetFrameTiming(0));

  DisplayInfo assigned;
  assigned.m_rotation = 10;
  assigned = source;
  EXPECT_EQ(assigned.m_owner, &owner);
  EXPECT_EQ(assigned.m_rotation, 10);
  source.SetNumFrames(0);
  ASSERT_NE(assigned.GetFrameTiming(2), nullptr);
  EXPECT_EQ(assigned.GetFrameTiming(2)->frameTimeInterval, 40);
  EXPECT_EQ(copy.GetFrameTiming(2)->frameTimeInterval, 40);
}

TEST(FloatConvert, OutOfRangeValuesGiveTheIntegerIndefinite) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double v;
    int32_t expected;
  } cases[] = {{2.9, 2},          {-2.9, -2},         {2147483647.9, 2147483647}, {-2147483648.9, INT32_MIN},
               {2147483648.0, INT32_MIN}, {-2147483649.0, INT32_MIN}, {1e20, INT32_MIN}, {inf, INT32_MIN},
               {-inf, INT32_MIN}, {nan, INT32_MIN}};
  for (const Case& c : cases) EXPECT_EQ(TruncToInt32(c.v), c.expected) << c.v;
  EXPECT_EQ(TruncToUint32(4294967295.0), 4294967295u);
  EXPECT_EQ(TruncToUint32(4294967296.0 + 5), 5u);  // the low word of the 64-bit result
  EXPECT_EQ(TruncToUint32(-1.5), 4294967295u);
  EXPECT_EQ(TruncToUint32(nan), 0u);
}

}  // namespace
