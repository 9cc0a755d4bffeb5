// The server's join socket on arbitrary datagrams from known and unknown senders.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Server();
  const char* sender = net_fuzz::Sender(data, size);
  game.m_net.OnJoinDatagram(data, size, sender);
  if (game.m_net.PlayerCount() > kMaxMatchPlayers) __builtin_trap();
  return 0;
}
