#pragma once
#include <cstdint>
#include <string>

#include "world/command_word.h"
#include "world/player_state.h"

class CCharacter;

// The game holds this many player slots for the whole run; slot i plays the level's character i.
constexpr uint32_t kPlayerSlots = 64;

// One participant of a match (local, remote or computer player). The game object holds 64 of them
// for the whole run; the slot number is the player index. Fighter handlers receive the slot.
class PlayerSlot {
 public:
  static constexpr uint32_t kEmptyFighter = 666;
  static constexpr uint32_t kNoAttacker = 8;

  PlayerSlot() = default;
  PlayerSlot(const PlayerSlot&) = default;
  PlayerSlot& operator=(const PlayerSlot&) = default;

  // Empties the slot between runs. The character pointer and both texts stay, so a slot reset
  // during a match still points at its character.
  void Reset();

  // One frame of the slot's character on the machine that runs the match: forces cleared, the
  // state machine fed the held word, timer advanced, forces and the one-shot push applied to the
  // velocity, the sprite moved and animated, the push cleared. Defined with the character
  // (player_slot_update.cpp).
  void UpdateCharacter(uint32_t dtMs);

  std::string m_address;
  int32_t m_index = 0;
  CommandWord m_held;
  CommandWord m_pressed;
  // Slot 0's also holds the game's settings (map, lives, mode): the next match of the same game
  // starts from them, so they outlive a match.
  PlayerState m_state;
  uint32_t m_joinTime = 0;
  CCharacter* m_character = nullptr;  // not owned
  uint32_t m_fighterId = kEmptyFighter;
  std::string m_name;
  uint8_t m_deaths = 0;
  uint8_t m_kills = 0;
  uint8_t m_suicides = 0;
  int32_t m_lives = 1;
  // The ladder's or network game's score over its matches: outlives a match (the next match of the
  // same game carries the local player's across the unload).
  uint8_t m_wins = 0;
  uint8_t m_losses = 0;
  uint8_t m_ties = 0;
  int32_t m_lastAttacker = kNoAttacker;
};
