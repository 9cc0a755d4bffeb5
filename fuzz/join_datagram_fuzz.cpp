// The server's join socket on arbitrary datagrams from known and unknown senders.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Server();
  const char* sender = net_fuzz::Sender(data, size);
  const uint32_t players = game.m_net.PlayerCount();
  game.m_net.OnJoinDatagram(data, size, sender);
  if (game.m_net.PlayerCount() > kMaxMatchPlayers) __builtin_trap();
  // Only a request whose every field is in range takes a slot.
  if (game.m_net.PlayerCount() != players && (size != JOIN_MESSAGE_SIZE || !InRange(TakeRecord<JoinRequest>(data)))) {
    __builtin_trap();
  }
  return 0;
}
