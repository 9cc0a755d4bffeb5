// Lobby records on arbitrary datagrams, as the server and as a client receive them.
#include <array>

#include "net_fuzz.h"

namespace {

using SlotWords = std::array<std::array<uint32_t, WireRecord<PlayerState>::kWords>, kMaxMatchPlayers>;

SlotWords WordsOfSlots(const CGameObject& game) {
  SlotWords words;
  for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) words[i] = RecordWords(game.m_players[i].m_state);
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* sender = net_fuzz::Sender(data, size);
  CGameObject& server = net_fuzz::Server();
  CGameObject& client = net_fuzz::Client();
  const SlotWords before[] = {WordsOfSlots(server), WordsOfSlots(client)};
  const uint32_t players = server.m_net.PlayerCount();
  server.m_net.OnPlayerStateDatagram(data, size, sender);
  if (server.m_net.PlayerCount() != players) __builtin_trap();  // only joins change the count
  client.m_net.OnPlayerStateDatagram(data, size, sender);
  if (client.m_net.PlayerCount() > kMaxMatchPlayers) __builtin_trap();
  // A record with any field whose value names nothing never reaches a slot, where it would count a
  // player or set the match up: every slot the datagram changed holds a record in range whole.
  const CGameObject* games[] = {&server, &client};
  for (size_t g = 0; g < std::size(games); ++g) {
    const SlotWords after = WordsOfSlots(*games[g]);
    for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) {
      if (after[i] != before[g][i] && !InRange(games[g]->m_players[i].m_state)) __builtin_trap();
    }
  }
  return 0;
}
