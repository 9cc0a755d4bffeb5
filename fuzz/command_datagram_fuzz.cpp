// The server's command socket on arbitrary datagrams.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Server();
  const char* sender = net_fuzz::Sender(data, size);
  const CommandWord local = game.m_players[0].m_held;
  game.m_net.OnCommandDatagram(data, size, sender);
  if (!(game.m_players[0].m_held == local)) __builtin_trap();  // nobody speaks for the server's player
  return 0;
}
