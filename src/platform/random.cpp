/*
 * One shared linear congruential state, advanced by Rand and replaced whole by SeedRand.
 */
#include "platform/random.h"

#include <cstdint>

namespace {
uint32_t g_state = 1;
}

namespace platform {

int Rand() {
  g_state = g_state * 214013u + 2531011u;
  return static_cast<int>((g_state >> 16) & 0x7FFF);
}

void SeedRand(unsigned seed) { g_state = seed; }

}  // namespace platform
