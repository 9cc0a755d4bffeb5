// Shared set-up of the datagram fuzz targets: a game whose network game is a server with two
// joined clients, or a client of such a server, with characters in its first three slots. The
// sockets are never made: replies the server would send go nowhere.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "match/net/quor_net.h"
#include "world/game_object.h"

namespace net_fuzz {

inline const char* const kSenders[] = {"10.9.0.1", "10.9.0.2", "10.9.0.3", "10.9.0.4"};

inline void AddCharacters(CGameObject& game) {
  for (uint32_t i = 0; i < 3; ++i) {
    CCharacter& ch = game.m_level.m_characters[i];
    ch.SetNumFrames(40);
    ch.SetCellSize(64, 64);
    ch.SetKind(100);
    game.m_players[i].m_character = &ch;
  }
}

inline CGameObject& Server() {
  static std::unique_ptr<CGameObject> game = [] {
    auto g = std::make_unique<CGameObject>();
    AddCharacters(*g);
    g->m_net.BecomeServer(true, 8);  // no sockets
    g->m_net.SetRole(ROLE_SERVER);  // a game others join
    const uint8_t join[4] = {5, 0, 0, 0};
    g->m_net.OnJoinDatagram(join, sizeof join, kSenders[1]);
    g->m_net.OnJoinDatagram(join, sizeof join, kSenders[2]);
    return g;
  }();
  return *game;
}

inline CGameObject& Client() {
  static std::unique_ptr<CGameObject> game = [] {
    auto g = std::make_unique<CGameObject>();
    AddCharacters(*g);
    g->m_net.SetRole(ROLE_CLIENT);
    g->m_net.SetPlayerCount(3);
    g->m_net.SetLocalIndex(1);
    g->m_net.SetServerAddress(kSenders[0]);
    g->m_net.UpdateGame();  // in its match: snapshots reach it
    return g;
  }();
  return *game;
}

// The first byte picks the sender, the rest is the datagram.
inline const char* Sender(const uint8_t*& data, size_t& size) {
  if (size == 0) return kSenders[0];
  const char* sender = kSenders[data[0] % 4];
  ++data;
  --size;
  return sender;
}

}  // namespace net_fuzz
