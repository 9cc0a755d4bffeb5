#pragma once
// What lives for one match, and the menus' set-up of the next one: each is one value the game
// object owns and resets by assigning a fresh one.
#include <cstdint>
#include <optional>
#include <string>

#include "world/physics.h"
#include "world/player_slot.h"
#include "world/player_state.h"

// The state of the match being played, the game object's m_match. A match starts with a fresh one
// (LoadGame) and leaves a fresh one behind (UnloadGame): nothing of one match carries into the
// next.
struct MatchState {
  int32_t m_countdownMs = 0;
  int32_t m_countdownDigit = 0;  // the digit the start countdown shows; 0: none
  int32_t m_winner = -1;
  uint8_t m_matchOver = 0;
  int32_t m_slowMotionMs = 2000;  // what is left of the slow motion after the decision
  // The windows and the pending hit Morrek's specials open for everybody.
  MatchEffects m_effects;
  // The kills that win a kill race (at least one); in any other mode UINT32_MAX, a count no player
  // reaches. Set by the menus right after the load: 0 before that.
  uint32_t m_killLimit = 0;
  // Client: a snapshot of this match has shown its fighters. A final score table counts only
  // after it: the wire carries no match number, and a table sent again from an earlier match
  // may come first.
  bool m_fightersShown = false;
  // The animation frame each player's sound pass last ran for: once per change of frame. None
  // before the match's first pass, so a sound due on the first frame plays in every match.
  std::optional<uint32_t> m_lastSoundFrame[kPlayerSlots];
};

// The menu flow's set-up of the next match, carried between menu frames. A new set-up starts
// fresh (leaving the game, choosing a ladder, joining, hosting); unloading a match and the end of
// a pause leave a fresh one too, keeping only what outlives the match.
struct MatchSetup {
  uint8_t bots = 0;                       // computer players of the next match
  uint8_t maxPlayers = kMaxMatchPlayers;  // most players of the game being set up
  std::string mapName;                    // base name of the next match's level; empty: none yet
  std::string serverAddress;              // the server being joined; empty: none
  // Slots of the current lobby that got their colour. Outlives a match: the lobby steps run on
  // over its result screen, and the next lobby colours only players it has not counted.
  uint8_t colorCount = 0;

  // What an unloaded match or the end of a pause leaves.
  MatchSetup Kept() const {
    MatchSetup kept;
    kept.colorCount = colorCount;
    return kept;
  }
};
