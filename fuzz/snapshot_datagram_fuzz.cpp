// A client's snapshot socket on arbitrary datagrams, applied to its match.
#include "net_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Client();
  const char* sender = net_fuzz::Sender(data, size);
  game.m_net.ClearReceived();
  game.m_net.OnSnapshotDatagram(data, size, sender);
  // A record with any field whose value names nothing goes whole: none reaches the match.
  for (uint32_t k = 0; k < game.m_net.ReceivedCount(); ++k) {
    if (!InRange(game.m_net.ReceivedRecords()[k])) __builtin_trap();
  }
  game.ApplyServerSnapshot();
  game.m_level.m_foodItems.clear();
  return 0;
}
