/*
 * Tests CCamera, which keeps a view rectangle from m_viewMin to m_viewMax inside the level bounds
 * and moves it by centring, by following a fighter's box past the margins, and by scrolling in
 * coded directions. MatchCamera builds the shared setup of an 800 x 600 view with a scroll step of
 * 1. Each test then checks the view edges, m_center, the velocity and the moved flags after one
 * call.
 */
#include <gtest/gtest.h>

#include "world/camera.h"

namespace {

CCamera MatchCamera(float levelWidth, float levelHeight, Vec3 centre) {
  CCamera camera;
  // The level height is passed before its width: with MatchCamera(2000, 1500, ...) the view's
  // bottom is clamped to 1500.
  camera.SetBounds(0, 0, levelHeight, levelWidth);
  camera.m_scrollStep = 1;
  camera.SetMargins(200, 190);
  camera.SetView(centre, 800, 600);
  return camera;
}

// Turns a position and a size into the corner form BoundingRect takes.
BoundingRect Rect(float x, float y, float w, float h) { return BoundingRect(x, y, x + w, y + h); }

TEST(Camera, SetViewCentresAndClampsInsideTheLevel) {
  // Worked example: the centre (1000, 700) with an 800 x 600 view gives a minimum of (600, 400).
  // The centre (10, 1490) would put the view outside the level, so it is pushed to x 0 and to a
  // bottom of 1500, and m_center follows the clamped view: 1500 - 300 = 1200.
  CCamera camera = MatchCamera(2000, 1500, {1000, 700, 0});
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, 600);
  EXPECT_FLOAT_EQ(camera.m_viewMin.y, 400);
  EXPECT_FLOAT_EQ(camera.m_center.x, 1000);

  CCamera corner = MatchCamera(2000, 1500, {10, 1490, 0});
  EXPECT_FLOAT_EQ(corner.m_viewMin.x, 0);
  EXPECT_FLOAT_EQ(corner.m_viewMax.y, 1500);
  EXPECT_FLOAT_EQ(corner.m_center.y, 1200);
}

// A level 500 wide cannot hold an 800-wide view; ClampToBounds returns true when it moves the
// view. With the left edge out, the left edge wins: 0 to 800. With only the right edge out, the
// view's right goes to 500 and its left to -300.
TEST(Camera, LeftAndTopEdgesWinInALevelSmallerThanTheView) {
  CCamera camera;
  camera.SetBounds(0, 0, 600, 500);
  camera.m_viewWidth = 800;
  camera.m_viewHeight = 600;
  camera.m_viewMin = {-10, 0, 0};
  camera.m_viewMax = {790, 600, 0};
  EXPECT_TRUE(camera.ClampToBounds());
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, 0);
  EXPECT_FLOAT_EQ(camera.m_viewMax.x, 800);

  camera.m_viewMin = {0, 0, 0};
  camera.m_viewMax = {800, 600, 0};
  EXPECT_TRUE(camera.ClampToBounds());  // only the right edge is out: the right edges align
  EXPECT_FLOAT_EQ(camera.m_viewMax.x, 500);
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, -300);
}

// Follow moves the view by the whole-pixel part of how far the fighter's right edge passes the
// inner edge at 1000: 1001.4 moves 1, 1000.6 moves 0 and 1050 moves 50. m_movedX is set for any
// overshoot, even one that truncates to 0.
TEST(Camera, FollowMovesByWholePixelsPastTheMargins) {
  struct Case {
    float fighterRight;  // the fighter's right edge, against the inner edge at 1200 - 200 = 1000
    float expectedVelocity;
  } cases[] = {{1000.6f, 0}, {1001.4f, 1}, {1000, 0}, {1050, 50}};
  for (const Case& c : cases) {
    CCamera camera = MatchCamera(4000, 1500, {800, 700, 0});  // view 400..1200
    const BoundingRect fighter = Rect(c.fighterRight - 40, 700, 40, 60);
    camera.Follow(&fighter);
    EXPECT_FLOAT_EQ(camera.m_velocityX, c.expectedVelocity) << c.fighterRight;
    EXPECT_FLOAT_EQ(camera.m_viewMin.x, 400 + c.expectedVelocity);
    EXPECT_EQ(camera.m_movedX, c.fighterRight > 1000 ? 1 : 0);  // a move that truncates to 0 still counts
    EXPECT_FLOAT_EQ(camera.m_center.x, camera.m_viewMin.x + 400);
  }
}

TEST(Camera, FollowCutByTheBoundsLeavesNoVelocity) {
  // When the bounds cut the move, the velocity is zeroed together with m_movedX.
  CCamera camera = MatchCamera(1000, 600, {600, 300, 0});  // view 200..1000, at the right edge
  const BoundingRect fighter = Rect(900, 300, 40, 60);
  camera.Follow(&fighter);
  EXPECT_EQ(camera.m_movedX, 0);
  EXPECT_FLOAT_EQ(camera.m_velocityX, 0);
  EXPECT_FLOAT_EQ(camera.m_viewMax.x, 1000);

  camera.m_velocityX = 5;
  camera.m_movedY = 1;
  const Vec3 before = camera.m_viewMin;
  // Following nothing clears the velocity and the moved flags and leaves the view where it is.
  camera.Follow(nullptr);
  EXPECT_FLOAT_EQ(camera.m_velocityX, 0);
  EXPECT_EQ(camera.m_movedY, 0);
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, before.x);
}

TEST(Camera, ScrollStepsAndStaysInTheLevel) {
  CCamera camera = MatchCamera(2000, 1500, {1000, 750, 0});
  camera.m_scrollStep = 2;
  // Direction 7 moves both x and y by m_scrollStep, 600 to 602 and 450 to 452.
  camera.Scroll(7, nullptr);  // down and right
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, 602);
  EXPECT_FLOAT_EQ(camera.m_viewMin.y, 452);
  camera.Scroll(9, nullptr);  // not a direction
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, 602);
  // Repeated direction 0 ends clamped at the left edge, where the centre is half the view width.
  for (int i = 0; i < 1000; ++i) camera.Scroll(0, nullptr);
  EXPECT_FLOAT_EQ(camera.m_viewMin.x, 0);
  EXPECT_FLOAT_EQ(camera.m_center.x, 400);
}

TEST(Camera, IsVisibleByCornerTest) {
  CCamera camera = MatchCamera(4000, 3000, {1000, 1000, 0});  // view (600,700)..(1400,1300)
  Vec3 screen{-1, -1, -1};
  // The screen position is measured from m_viewMin, so the view's own corner maps to (0, 0) and x
  // 570 maps to 570 - 600 = -30.
  EXPECT_TRUE(camera.IsVisible({600, 700, 0}, &screen));
  EXPECT_FLOAT_EQ(screen.x, 0);
  EXPECT_FLOAT_EQ(screen.y, 0);

  // Top-left just left of the view, right edge inside: visible, at a negative screen x.
  EXPECT_TRUE(camera.IsVisible({570, 800, 0}, &screen, 64, 64));
  EXPECT_FLOAT_EQ(screen.x, -30);
  EXPECT_FALSE(camera.IsVisible({570, 800, 0}, &screen));  // no size: the corner alone decides

  // Spanning the whole view with every corner outside: culled, the output untouched.
  screen = {7, 7, 7};
  // When no corner of the box lies in the view, it is reported hidden and the output is left
  // unwritten, even though the box spans the whole view.
  EXPECT_FALSE(camera.IsVisible({500, 600, 0}, &screen, 1000, 800));
  EXPECT_FLOAT_EQ(screen.x, 7);
}

}  // namespace
