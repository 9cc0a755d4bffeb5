#pragma once
#include <array>
#include <cstdint>

// What a player asks for in one frame, and the events a fighter's own state machine consumes.
// Two 32-bit words, bit 0 first; the same layout travels little-endian on the wire, so the fields
// are masks over the words, never C++ bitfields.
struct CommandWord {
  uint32_t word0 = 0;
  uint32_t word1 = 0;

  // First word.
  static constexpr uint32_t kSpareMask = 0x0000001Fu;    // bits 0-4
  static constexpr uint32_t kKindMask = 0x00000060u;     // bits 5-6
  static constexpr uint32_t kPlayerMask = 0x00001F80u;   // bits 7-12
  static constexpr uint32_t kCountMask = 0x0007E000u;    // bits 13-18
  static constexpr uint32_t kValid = 1u << 19;
  static constexpr uint32_t kUp = 1u << 20;
  static constexpr uint32_t kDown = 1u << 21;
  static constexpr uint32_t kLeft = 1u << 22;
  static constexpr uint32_t kRight = 1u << 23;
  static constexpr uint32_t kAttack = 1u << 24;
  static constexpr uint32_t kSpecial = 1u << 25;
  static constexpr uint32_t kParry = 1u << 26;
  static constexpr uint32_t kChanged = 1u << 27;
  static constexpr uint32_t kPressedWord = 1u << 28;
  static constexpr uint32_t kFlag29 = 1u << 29;
  static constexpr uint32_t kMenu = 1u << 30;
  static constexpr uint32_t kFlag31 = 1u << 31;
  // The seven movement and fight keys: any of them makes a word valid.
  static constexpr uint32_t kSevenKeys = kUp | kDown | kLeft | kRight | kAttack | kSpecial | kParry;

  // Second word.
  static constexpr uint32_t kSwitchScreenMode = 1u << 0;
  static constexpr uint32_t kAccept = 1u << 1;
  static constexpr uint32_t kKilled = 1u << 2;
  static constexpr uint32_t kHit = 1u << 3;
  static constexpr uint32_t kAirborne = 1u << 4;
  static constexpr uint32_t kRespawn = 1u << 5;
  static constexpr uint32_t kMoveFinished = 1u << 6;

  // The bits equality compares: kind, valid, the seven keys, flag29, menu, flag31; and
  // switchScreenMode plus the five events. Owner, count, changed, pressedWord and accept differ
  // between otherwise identical words and never decide a trigger.
  static constexpr uint32_t kEqualityMask0 =
      kKindMask | kValid | kSevenKeys | kFlag29 | kMenu | kFlag31;  // 0xE7F80060
  static constexpr uint32_t kEqualityMask1 =
      kSwitchScreenMode | kKilled | kHit | kAirborne | kRespawn | kMoveFinished;  // 0x0000007D

  constexpr CommandWord() = default;
  constexpr CommandWord(uint32_t w0, uint32_t w1) : word0(w0), word1(w1) {}

  bool operator==(const CommandWord& other) const {
    return ((word0 ^ other.word0) & kEqualityMask0) == 0 && ((word1 ^ other.word1) & kEqualityMask1) == 0;
  }

  bool Has0(uint32_t bit) const { return (word0 & bit) != 0; }
  bool Has1(uint32_t bit) const { return (word1 & bit) != 0; }
  void Set0(uint32_t bit, bool on) { word0 = on ? (word0 | bit) : (word0 & ~bit); }
  void Set1(uint32_t bit, bool on) { word1 = on ? (word1 | bit) : (word1 & ~bit); }

  uint32_t Kind() const { return (word0 & kKindMask) >> 5; }
  void SetKind(uint32_t kind) { word0 = (word0 & ~kKindMask) | ((kind << 5) & kKindMask); }
  uint32_t Player() const { return (word0 & kPlayerMask) >> 7; }
  void SetPlayer(uint32_t player) { word0 = (word0 & ~kPlayerMask) | ((player << 7) & kPlayerMask); }
  uint32_t Count() const { return (word0 & kCountMask) >> 13; }
  void SetCount(uint32_t count) { word0 = (word0 & ~kCountMask) | ((count << 13) & kCountMask); }

  // A word from a button mask: bits 0 to 8 set up, down, left, right, attack, special, parry,
  // menu and flag31 of the first word, bits 9 to 14 switchScreenMode, killed, hit, airborne,
  // respawn and moveFinished of the second; any set bit also sets valid. Mask 0 is the empty word.
  static CommandWord FromButtons(uint32_t mask);

  // The eight bytes as they travel: word 0 then word 1, each little-endian.
  std::array<uint8_t, 8> ToBytes() const;
  static CommandWord FromBytes(const uint8_t bytes[8]);
};

// A command word carrying one event for the fighter's own state machine: kind 0, valid, and one of
// killed, hit, airborne, respawn or moveFinished. Built on the stack, never stored in a slot.
using FighterEvent = CommandWord;

// Builds the event word for one of kKilled, kHit, kAirborne, kRespawn or kMoveFinished.
constexpr FighterEvent MakeFighterEvent(uint32_t eventBit) { return FighterEvent(CommandWord::kValid, eventBit); }
