#pragma once
#include <cstdint>

// A player's lobby record: two little-endian 32-bit words (type, count, ready, start, fighter,
// player, map, colour and lives in the first; the game mode in the second). The network lobby
// gives the fields their accessors; the slots only hold and clear the record.
struct PlayerState {
  uint32_t word0 = 0;
  uint32_t word1 = 0;

  // Equal when bits 0-15 of the first words agree (type, count, ready, start, fighter, player);
  // map, colour, lives and mode are not compared.
  bool operator==(const PlayerState& other) const { return ((word0 ^ other.word0) & 0xFFFFu) == 0; }
};
