#pragma once
#include <cstdint>

// Kadrel, fighter 100: the template with his values, a one-way dodge, the invulnerable stance of
// Special Attack #4 and a forward rush that holds its last frame. His builder is in the roster.

// The best special attack's hold, shared by every Kadrel of a match.
struct KadrelHold {
  uint32_t start = 0;
  bool holding = false;
};
KadrelHold& KadrelBestHold();
