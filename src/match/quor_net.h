#pragma once
#include <cstdint>
#include <cstring>

#include "shell/error_message.h"

// Who runs the match: a client, the server (every single-player match too), or nobody.
enum NetRole : int32_t { ROLE_CLIENT = 1, ROLE_SERVER = 2, ROLE_NONE = 3 };

// The network game's values a match and the menus read: who takes part and which player this
// machine is. The UDP game itself (join, lobby, commands and snapshots) is not in the game yet:
// a game is hosted on this machine alone, and joining another finds no server.
class CQuorNet {
 public:
  // The frame's exchange of command words and snapshots; nothing to exchange yet.
  void UpdateGame() {}
  // The lobby's exchange of player records; nobody to exchange them with yet.
  void UpdateLobby() {}

  // This machine hosts a game of at most maxPlayers; it is player 0.
  void BecomeServer(uint8_t singlePlayer, uint32_t maxPlayers) {
    if (maxPlayers > 8) throw MakeErrorMessage("(CQuorNet::BecomeServer) - Invalid p_maxPlayers");
    m_maxPlayers = maxPlayers;
    m_singlePlayer = singlePlayer;
    m_role = ROLE_SERVER;
    std::memcpy(m_serverAddress, m_localIP, sizeof m_serverAddress);
    m_localIndex = 0;
    m_playerCount = 1;
  }
  // No server answers until the network game is in.
  bool JoinServer(const char*) { return false; }

  char m_localIP[16] = "127.0.0.1";
  char m_serverAddress[16] = {};
  uint32_t m_playerCount = 0;  // players 0 .. count - 1 take part, at most 8
  uint32_t m_maxPlayers = 0;
  uint32_t m_localIndex = 0;
  uint8_t m_singlePlayer = 0;
  NetRole m_role = ROLE_NONE;
};
