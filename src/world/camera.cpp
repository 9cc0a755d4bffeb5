/*
 * Keeps a view rectangle over the level in step with a followed rectangle, key scrolling and the
 * level's bounds. SetBounds and SetView come first. Follow and Scroll then move the corners
 * m_viewMin and m_viewMax, clamp them through ClampToBounds and recompute m_center, and IsVisible
 * reads the result.
 */
#include "world/camera.h"

#include <cmath>

void CCamera::SetBounds(float top, float left, float bottom, float right) {
  // Parameters come top, left, bottom, right; the corners store x first, so top becomes y.
  m_boundsMin = {left, top, 0};
  m_boundsMax = {right, bottom, 0};
}

void CCamera::SetMargins(float x, float y) {
  m_marginX = x;
  m_marginY = y;
}

void CCamera::SetView(const Vec3& centre, float width, float height) {
  m_viewWidth = width;
  m_viewHeight = height;
  // For a centre of (400, 300) and 800 x 600 the view spans (0, 0) to (800, 600) before the clamp,
  // which may shift it and so its centre.
  m_viewMin.x = centre.x - width / 2;
  m_viewMin.y = centre.y - height / 2;
  m_viewMax.x = centre.x + width / 2;
  m_viewMax.y = centre.y + height / 2;
  ClampToBounds();
  m_velocityX = 0;
  m_velocityY = 0;
  UpdateCenter();
}

void CCamera::UpdateCenter() {
  m_center.x = m_viewMin.x + m_viewWidth * 0.5f;
  m_center.y = m_viewMin.y + m_viewHeight * 0.5f;
}

bool CCamera::ClampToBounds() {
  // The measured size, not m_viewWidth, is kept while an edge is moved: bounds 0 to 1000 and a
  // view 900 to 1700 become 200 to 1000.
  const float w = std::fabs(m_viewMax.x - m_viewMin.x);
  const float h = std::fabs(m_viewMax.y - m_viewMin.y);
  bool moved = false;
  // The left and top edges win when the view is larger than the bounds.
  if (m_viewMin.x < m_boundsMin.x) {
    m_viewMin.x = m_boundsMin.x;
    m_viewMax.x = m_viewMin.x + w;
    moved = true;
  } else if (m_viewMax.x > m_boundsMax.x) {
    m_viewMax.x = m_boundsMax.x;
    m_viewMin.x = m_viewMax.x - w;
    moved = true;
  }
  if (m_viewMin.y < m_boundsMin.y) {
    m_viewMin.y = m_boundsMin.y;
    m_viewMax.y = m_viewMin.y + h;
    moved = true;
  } else if (m_viewMax.y > m_boundsMax.y) {
    m_viewMax.y = m_boundsMax.y;
    m_viewMin.y = m_viewMax.y - h;
    moved = true;
  }
  return moved;
}

void CCamera::Follow(const BoundingRect* r) {
  m_velocityX = 0;
  m_velocityY = 0;
  m_movedX = 0;
  m_movedY = 0;
  if (!r) return;
  // One axis: when the rectangle passes an inner edge the view moves by the whole pixels it
  // passed; the move counts only when the bounds did not have to cut it.
  const auto follow = [this](float low, float high, float viewLow, float viewHigh, float margin, float& min,
                             float& max, float& velocity, uint8_t& moved) {
    // With a margin of 100 and the view's right at 800, a right edge at 750.6 gives d = 50.6, cut
    // to 50.
    float d;
    if (high > viewHigh - margin) {
      d = high - (viewHigh - margin);
    } else if (low < viewLow + margin) {
      d = low - (viewLow + margin);
    } else {
      return;
    }
    d = std::trunc(d);
    velocity = d;
    min += d;
    max += d;
    moved = ClampToBounds() ? 0 : 1;
  };
  follow(r->left, r->right, m_viewMin.x, m_viewMax.x, m_marginX, m_viewMin.x, m_viewMax.x, m_velocityX, m_movedX);
  follow(r->top, r->bottom, m_viewMin.y, m_viewMax.y, m_marginY, m_viewMin.y, m_viewMax.y, m_velocityY, m_movedY);

  // A move the bounds cut counts as no move: the background must not drift.
  if (!m_movedX) m_velocityX = 0;
  if (!m_movedY) m_velocityY = 0;
  UpdateCenter();
}

void CCamera::Scroll(int direction, const BoundingRect* r) {
  const float s = m_scrollStep;
  // Steps per direction: left, right, up, down, up-left, up-right, down-left, down-right.
  static const int kSteps[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
  if (direction >= 0 && direction < 8) {
    const float dx = s * kSteps[direction][0];
    const float dy = s * kSteps[direction][1];
    m_viewMin.x += dx;
    m_viewMax.x += dx;
    m_viewMin.y += dy;
    m_viewMax.y += dy;
    m_center.x += dx;
    m_center.y += dy;
  }
  ClampToBounds();
  if (r) {
    // Left and top are tested last, so they win for a rectangle narrower than the view; these
    // limits run after the bounds' clamp and so win over it.
    if (m_viewMax.x > r->right) {
      m_viewMax.x = r->right;
      m_viewMin.x = m_viewMax.x - m_viewWidth;
    }
    if (m_viewMin.x < r->left) {
      m_viewMin.x = r->left;
      m_viewMax.x = m_viewMin.x + m_viewWidth;
    }
    if (m_viewMax.y > r->bottom) {
      m_viewMax.y = r->bottom;
      m_viewMin.y = m_viewMax.y - m_viewHeight;
    }
    if (m_viewMin.y < r->top) {
      m_viewMin.y = r->top;
      m_viewMax.y = m_viewMin.y + m_viewHeight;
    }
  }
  UpdateCenter();
}

bool CCamera::IsVisible(const Vec3& p, Vec3* screen, const uint32_t* width, const uint32_t* height) const {
  auto inside = [this](float x, float y) {
    return x >= m_viewMin.x && x <= m_viewMax.x && y >= m_viewMin.y && y <= m_viewMax.y;
  };
  bool visible = inside(p.x, p.y);
  if (!visible && width && height) {
    const float right = p.x + static_cast<float>(*width);
    const float bottom = p.y + static_cast<float>(*height);
    // Only corners are tested: visible when at least one of the four lies inside the view, edges
    // included.
    visible = inside(right, p.y) || inside(right, bottom) || inside(p.x, bottom);
  }
  // Screen coordinates are offsets from the view's top-left: position (450, 320) in a view from
  // (400, 300) gives (50, 20).
  if (visible && screen) *screen = {p.x - m_viewMin.x, p.y - m_viewMin.y, p.z};
  return visible;
}
