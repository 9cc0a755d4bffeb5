// Lobby records on arbitrary datagrams, as the server and as a client receive them.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* sender = net_fuzz::Sender(data, size);
  CGameObject& server = net_fuzz::Server();
  const uint32_t players = server.m_net.PlayerCount();
  server.m_net.OnPlayerStateDatagram(data, size, sender);
  if (server.m_net.PlayerCount() != players) __builtin_trap();  // only joins change the count
  CGameObject& client = net_fuzz::Client();
  client.m_net.OnPlayerStateDatagram(data, size, sender);
  if (client.m_net.PlayerCount() > kMaxMatchPlayers) __builtin_trap();
  // A record with a value that names nothing never reaches a slot, where a match would load it.
  for (const CGameObject* game : {&server, &client}) {
    for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) {
      if (!InRange(game->m_players[i].m_state)) __builtin_trap();
    }
  }
  return 0;
}
