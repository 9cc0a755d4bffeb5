// The server's command socket on arbitrary datagrams.
#include <array>

#include "net_fuzz.h"

namespace {

// The held and the pressed word of every slot.
using SlotWords = std::array<std::array<CommandWord, 2>, kMaxMatchPlayers>;

SlotWords WordsOfSlots(const CGameObject& game) {
  SlotWords words;
  for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) words[i] = {game.m_players[i].m_held, game.m_players[i].m_pressed};
  return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CGameObject& game = net_fuzz::Server();
  const char* sender = net_fuzz::Sender(data, size);
  const CommandWord local = game.m_players[0].m_held;
  const SlotWords before = WordsOfSlots(game);
  game.m_net.OnCommandDatagram(data, size, sender);
  if (!(game.m_players[0].m_held == local)) __builtin_trap();  // nobody speaks for the server's player
  // A word with any field whose value names nothing reaches no slot: every word a datagram
  // changed holds a word in range.
  const SlotWords after = WordsOfSlots(game);
  for (uint32_t i = 0; i < kMaxMatchPlayers; ++i) {
    for (size_t w = 0; w < 2; ++w) {
      const CommandWord& was = before[i][w];
      const CommandWord& is = after[i][w];
      if ((is.word0 != was.word0 || is.word1 != was.word1) && !InRange(is)) __builtin_trap();
    }
  }
  return 0;
}
