#pragma once
#include <cstdint>

#include "world/display_info.h"  // BoundingRect, Vec3

// The 800 x 600 view over the level: follows the local fighter with a margin, stays inside the
// level, scrolls by keys while its player watches, and culls every drawable by a corner test.
class CCamera {
 public:
  void SetBounds(float top, float left, float bottom, float right);
  void SetMargins(float x, float y);
  void SetView(const Vec3& centre, float width, float height);
  void UpdateCenter();
  // Keeps the view inside the bounds without changing its size; true when it had to move it.
  bool ClampToBounds();
  void Follow(const BoundingRect* rect);
  void Scroll(int direction, const BoundingRect* rect);
  // Whether a drawable at `position` (with an optional size) is in view; when it is, `screen`
  // receives its top-left corner in screen pixels.
  bool IsVisible(const Vec3& position, Vec3* screen, const uint32_t* width, const uint32_t* height) const;
  bool IsVisible(const Vec3& position, Vec3* screen) const { return IsVisible(position, screen, nullptr, nullptr); }
  bool IsVisible(const Vec3& position, Vec3* screen, uint32_t width, uint32_t height) const {
    return IsVisible(position, screen, &width, &height);
  }

  Vec3 m_viewMin;
  Vec3 m_viewMax;
  float m_marginX = 0;
  float m_marginY = 0;
  Vec3 m_boundsMin;
  Vec3 m_boundsMax;
  Vec3 m_center;
  int8_t m_scrollStep = 0;
  uint8_t m_movedX = 0;
  uint8_t m_movedY = 0;
  float m_viewWidth = 0;
  float m_viewHeight = 0;
  float m_velocityX = 0;
  float m_velocityY = 0;
};
