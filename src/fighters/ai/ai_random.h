#pragma once
#include <cstdint>

#include "platform/random.h"

// The next value of the game's one generator modulo n; "one time in n" is RandomBelow(n) == 0.
inline uint32_t RandomBelow(uint32_t n) { return static_cast<uint32_t>(platform::Rand()) % n; }
