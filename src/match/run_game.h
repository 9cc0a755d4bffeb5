#pragma once
#include <cstdint>

class CCharacter;
class PlayerSlot;

enum GameMode : uint32_t { MODE_SURVIVAL = 0, MODE_SERIAL_KILLER = 1 };

// What a hosted game's settings can name: its game modes, its levels, the colours its lobby hands
// out (one per tint and the untinted last), and the largest lives setting (the host's entry takes
// two digits: lives minus one in survival, the kill limit in a kill race). The name tables, the
// tints and the lobby's records are sized by these.
constexpr uint32_t kGameModeCount = 2;
constexpr uint32_t kLevelCount = 8;
constexpr uint32_t kColourCount = 13;
constexpr uint32_t kMaxLivesSetting = 99;

constexpr int32_t COUNTDOWN_MS = 4000;
constexpr int32_t SLOW_MOTION_MS = 2000;
constexpr uint32_t RESPAWN_DELAY_MS = 4000;

// A player's scores as a match ends on them: its slot's, or a row of a final score table.
struct PlayerScores {
  uint8_t kills = 0;
  uint8_t deaths = 0;
  uint8_t suicides = 0;
};

PlayerScores ScoresOf(const PlayerSlot& slot);

// Lies out: a fighter dead with no life left, as the machine that runs the match holds it or as
// the last snapshot showed it on a client.
bool LiesOut(const CCharacter& fighter);
// Counted out: a player's deaths reached the lives it started the match with.
bool CountedOut(const PlayerScores& scores, int32_t startLives);

// The win text and announcer slot of a fighter type; null text for a type without one.
struct WinAnnouncement {
  const char* text;
  int soundSlot;
};
WinAnnouncement WinAnnouncementFor(int32_t fighterType);

// The slow motion's time step: dt x (r / 2000)^2, truncated.
uint32_t SlowMotionStep(int32_t remainingMs, uint32_t dt);
