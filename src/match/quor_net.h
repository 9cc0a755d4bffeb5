#pragma once
#include <cstdint>

// Who runs the match: a client, the server (every single-player match too), or nobody.
enum NetRole : int32_t { ROLE_CLIENT = 1, ROLE_SERVER = 2, ROLE_NONE = 3 };

// The network game's values a match reads: who takes part and which player this machine is.
// The UDP game itself (join, lobby, commands and snapshots) is not in the game yet; a match
// started directly is a server with the single-player flag and no client.
class CQuorNet {
 public:
  // The frame's exchange of command words and snapshots; nothing to exchange yet.
  void UpdateGame() {}

  uint32_t m_playerCount = 0;  // players 0 .. count - 1 take part, at most 8
  uint32_t m_localIndex = 0;
  uint8_t m_singlePlayer = 0;
  NetRole m_role = ROLE_NONE;
};
