#pragma once
// The fields of a player's lobby record as the menu flow reads and writes them.
#include <cstdint>

#include "world/player_state.h"

namespace lobby {

struct Field {
  uint32_t shift;
  uint32_t bits;
};
constexpr Field kType{0, 2};
constexpr Field kReady{6, 1};
constexpr Field kStart{7, 1};
constexpr Field kFighter{8, 5};
constexpr Field kPlayer{13, 3};
constexpr Field kMap{16, 3};
constexpr Field kColor{19, 4};
constexpr Field kLives{23, 7};
constexpr Field kMode{0, 3};  // in the second word
constexpr uint32_t kInUse = 2;  // the type of a record in use

constexpr uint32_t Mask(Field f) { return ((1u << f.bits) - 1u) << f.shift; }
inline uint32_t Get(const PlayerState& s, Field f) { return (s.word0 & Mask(f)) >> f.shift; }
inline void Set(PlayerState& s, Field f, uint32_t v) { s.word0 = (s.word0 & ~Mask(f)) | ((v << f.shift) & Mask(f)); }
inline uint32_t Mode(const PlayerState& s) { return s.word1 & Mask(kMode); }
inline void SetMode(PlayerState& s, uint32_t mode) { s.word1 = (s.word1 & ~Mask(kMode)) | (mode & Mask(kMode)); }

}  // namespace lobby
