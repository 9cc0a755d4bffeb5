/*
 * Converts command words to and from their eight little-endian wire bytes, and builds a word from
 * a button mask. FromBytes undoes ToBytes exactly.
 */
#include "world/command_word.h"

std::array<uint8_t, 8> CommandWord::ToBytes() const {
  std::array<uint8_t, 8> bytes{};
  for (int i = 0; i < 4; ++i) {
    // Byte i holds bits 8i to 8i+7, so a word0 of 0x04030201 gives bytes 01 02 03 04.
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

CommandWord CommandWord::FromButtons(uint32_t mask) {
  static constexpr uint32_t kFirst[] = {kUp, kDown, kLeft, kRight, kAttack, kSpecial, kParry, kMenu, kFlag31};
  static constexpr uint32_t kSecond[] = {kSwitchScreenMode, kKilled, kHit, kAirborne, kRespawn, kMoveFinished};
  CommandWord word;
  uint32_t bit = 0;
  // The bit counter runs on into the second loop, so its flags read mask bits 9 to 14; higher mask
  // bits are ignored.
  for (uint32_t flag : kFirst) word.Set0(flag, (mask >> bit++ & 1u) != 0);
  for (uint32_t flag : kSecond) word.Set1(flag, (mask >> bit++ & 1u) != 0);
  // Valid is set only when some flag is set.
  if (word.word0 != 0 || word.word1 != 0) word.Set0(kValid, true);
  return word;
}
