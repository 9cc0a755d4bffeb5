// A client's snapshot socket on arbitrary datagrams, applied to its match.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Client();
  const char* sender = net_fuzz::Sender(data, size);
  game.m_net.ClearReceived();
  game.m_net.OnSnapshotDatagram(data, size, sender);
  game.ApplyServerSnapshot();
  game.m_level.m_foodItems.clear();
  return 0;
}
