/*
 * Pins how CommandWord compares, packs and serialises its two 32-bit words, and how a PlayerSlot
 * copies and resets. Equality is checked bit by bit against the two equality masks. Owner, count
 * and other bits outside the masks are shown not to matter. Fighter events stay apart from held
 * keys, the byte form is traced both ways, and the field setters stay inside their masks.
 */
#include <gtest/gtest.h>

#include "world/command_word.h"
#include "world/player_slot.h"

namespace {

using CW = CommandWord;

// Both masks are pinned to exact values, so any change to which bits form a trigger must update
// them here first.
TEST(CommandWord, EqualityComparesExactlyTheTriggerBits) {
  EXPECT_EQ(CW::kEqualityMask0, 0xE7F80060u);
  EXPECT_EQ(CW::kEqualityMask1, 0x0000007Du);
  // Flipping any single bit changes equality exactly when the bit is inside the mask.
  const CW base(CW::kValid | CW::kAttack, CW::kHit);
  // For each of the 32 positions, one copy flips the bit in the first word and another in the
  // second; equality must hold exactly when the matching mask has a 0 at that position.
  for (int bit = 0; bit < 32; ++bit) {
    CW a = base;
    a.word0 ^= 1u << bit;
    EXPECT_EQ(a == base, ((CW::kEqualityMask0 >> bit) & 1u) == 0) << "first word bit " << bit;
    CW b = base;
    b.word1 ^= 1u << bit;
    EXPECT_EQ(b == base, ((CW::kEqualityMask1 >> bit) & 1u) == 0) << "second word bit " << bit;
  }
}

TEST(CommandWord, OwnerCountChangedPressedAndAcceptNeverDecide) {
  CW a(CW::kValid | CW::kLeft, 0);
  CW b = a;
  b.SetPlayer(5);
  b.SetCount(1);
  // The low bits 0x1F and the changed and pressed bits go on top of owner 5 and count 1; all of
  // them lie outside the masks, so a still equals b.
  b.Set0(CW::kChanged | CW::kPressedWord | 0x1F, true);
  b.Set1(CW::kAccept | 0xFFFFFF80u, true);
  EXPECT_TRUE(a == b);
  CW c = a;
  // Clearing kValid, a bit inside the first mask, must break equality.
  c.Set0(CW::kValid, false);
  EXPECT_FALSE(a == c);
}

TEST(CommandWord, EventsAndKeysCombinedAreDistinctTriggers) {
  // A fighter event holds kValid alone in the first word and the event in the second, so it
  // differs from the same second word paired with a held key.
  const FighterEvent hit = MakeFighterEvent(CW::kHit);
  EXPECT_EQ(hit.word0, CW::kValid);
  EXPECT_EQ(hit.word1, CW::kHit);
  EXPECT_FALSE(hit == CW(CW::kValid | CW::kAttack, CW::kHit));
  EXPECT_FALSE(hit == MakeFighterEvent(CW::kKilled));
  // kChanged and kAccept lie outside the masks, so adding them keeps the event equal.
  EXPECT_TRUE(hit == CW(CW::kValid | CW::kChanged, CW::kHit | CW::kAccept));
}

TEST(CommandWord, BytesAreLittleEndianWordsInOrder) {
  // Left and attack held, owner 3, count 1, plus accept in the second word.
  CW w(CW::kValid | CW::kLeft | CW::kAttack, CW::kAccept);
  w.SetPlayer(3);
  w.SetCount(1);
  // word0 packs the key bits, owner 3 and count 1 together; ToBytes writes it low byte first,
  // 0x01482180 giving 80 21 48 01, then word1 the same way.
  EXPECT_EQ(w.word0, 0x01482180u);
  const std::array<uint8_t, 8> expected = {0x80, 0x21, 0x48, 0x01, 0x02, 0x00, 0x00, 0x00};
  EXPECT_EQ(w.ToBytes(), expected);
  const CW back = CW::FromBytes(expected.data());
  EXPECT_EQ(back.word0, w.word0);
  EXPECT_EQ(back.word1, w.word1);
  EXPECT_EQ(back.Player(), 3u);
  EXPECT_EQ(back.Count(), 1u);
  EXPECT_EQ(back.Kind(), 0u);
}

TEST(CommandWord, FieldSettersStayInsideTheirBits) {
  CW w;
  // Oversized values are masked to their field: 0xFFFF reads back as 63 for owner and count, and
  // 0xFF as 3 for kind, with no bit spilling into a neighbouring field.
  w.SetPlayer(0xFFFF);
  w.SetCount(0xFFFF);
  w.SetKind(0xFF);
  EXPECT_EQ(w.word0, CW::kPlayerMask | CW::kCountMask | CW::kKindMask);
  EXPECT_EQ(w.Player(), 63u);
  EXPECT_EQ(w.Count(), 63u);
  EXPECT_EQ(w.Kind(), 3u);
}

TEST(PlayerSlot, FreshAndResetSlotsAreEmptyButKeepCharacterAndTexts) {
  PlayerSlot fresh;
  EXPECT_EQ(fresh.m_fighterId, 666u);
  EXPECT_EQ(fresh.m_lives, 1);
  EXPECT_EQ(fresh.m_lastAttacker, 8);
  EXPECT_EQ(fresh.m_character, nullptr);

  PlayerSlot slot;
  auto* character = reinterpret_cast<CCharacter*>(&slot);  // only compared, never used
  slot.m_character = character;
  slot.m_address = "192.168.0.7";
  slot.m_name = "second";
  slot.m_index = 3;
  slot.m_held = CW(CW::kValid | CW::kUp, 1);
  slot.m_pressed = CW(CW::kValid | CW::kUp, 0);
  slot.m_state.fighter = 4;
  slot.m_state.mode = 1;
  slot.m_joinTime = 77;
  slot.m_fighterId = 104;
  slot.m_deaths = slot.m_kills = slot.m_suicides = 2;
  slot.m_wins = slot.m_losses = slot.m_ties = 4;
  slot.m_lives = 5;
  slot.m_lastAttacker = 2;

  // Copy assignment must carry the strings and the state as well as the counters.
  PlayerSlot copy;
  copy = slot;
  EXPECT_EQ(copy.m_address, "192.168.0.7");
  EXPECT_EQ(copy.m_name, "second");
  EXPECT_EQ(copy.m_state.fighter, 4u);
  EXPECT_EQ(copy.m_state.mode, 1u);
  EXPECT_EQ(copy.m_ties, 4);

  // Reset brings index, key words, state, join time and all six counters back to the fresh values,
  // but leaves the character pointer, address and name as they were.
  slot.Reset();
  EXPECT_EQ(slot.m_character, character);
  EXPECT_EQ(slot.m_address, "192.168.0.7");
  EXPECT_EQ(slot.m_name, "second");
  EXPECT_EQ(slot.m_index, 0);
  EXPECT_EQ(slot.m_held.word0 | slot.m_held.word1 | slot.m_pressed.word0 | slot.m_pressed.word1, 0u);
  EXPECT_TRUE(slot.m_state == PlayerState{});
  EXPECT_EQ(slot.m_state.mode, 0u);
  EXPECT_EQ(slot.m_joinTime, 0u);
  EXPECT_EQ(slot.m_fighterId, 666u);
  EXPECT_EQ(slot.m_deaths + slot.m_kills + slot.m_suicides + slot.m_wins + slot.m_losses + slot.m_ties, 0);
  EXPECT_EQ(slot.m_lives, 1);
  EXPECT_EQ(slot.m_lastAttacker, 8);
}

}  // namespace
