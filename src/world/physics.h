#pragma once

// The game's gravity vector; the gravity setting g is stored scaled as (0, g x 0.55).
// The rules that use it (gravity, friction, bounce) come with the collision pass.
class CPhysics {
 public:
  void SetGravity(float g) {
    m_gravity[0] = 0.0f;
    m_gravity[1] = g * 0.55f;
  }
  float GetGravity() const { return m_gravity[1] * 1.8181818f; }

  float m_gravity[2] = {0.0f, 0.0f};
};
