#pragma once

namespace platform {

constexpr int kRandMax = 32767;

// The game's one random generator, with the classic C runtime's 15-bit range.
int Rand();
void SeedRand(unsigned seed);

}  // namespace platform
