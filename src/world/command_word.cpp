#include "world/command_word.h"

std::array<uint8_t, 8> CommandWord::ToBytes() const {
  std::array<uint8_t, 8> bytes{};
  for (int i = 0; i < 4; ++i) {
    bytes[i] = static_cast<uint8_t>(word0 >> (8 * i));
    bytes[4 + i] = static_cast<uint8_t>(word1 >> (8 * i));
  }
  return bytes;
}

CommandWord CommandWord::FromBytes(const uint8_t bytes[8]) {
  CommandWord word;
  for (int i = 0; i < 4; ++i) {
    word.word0 |= static_cast<uint32_t>(bytes[i]) << (8 * i);
    word.word1 |= static_cast<uint32_t>(bytes[4 + i]) << (8 * i);
  }
  return word;
}
