#pragma once
#include <cstdint>

// Snapshots carry 8 records and the records 3-bit player numbers: at most 8 players take part in
// a match.
constexpr uint32_t kMaxMatchPlayers = 8;

// A player's lobby record: type, count, ready, start, fighter, player, map, colour, lives and the
// game mode. The network lobby gives it its place on the wire; the slots only hold and clear it.
struct PlayerState {
  uint32_t type = 0;
  uint32_t count = 0;
  uint32_t ready = 0;
  uint32_t start = 0;
  uint32_t fighter = 0;
  uint32_t player = 0;
  uint32_t map = 0;
  uint32_t color = 0;
  uint32_t lives = 0;
  uint32_t mode = 0;

  // Equal when type, count, ready, start, fighter and player agree; map, colour, lives and mode
  // are not compared.
  bool operator==(const PlayerState& other) const {
    return type == other.type && count == other.count && ready == other.ready && start == other.start &&
           fighter == other.fighter && player == other.player;
  }
};
