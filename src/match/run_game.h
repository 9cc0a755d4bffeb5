#pragma once
#include <cstdint>

class CCharacter;

enum GameMode : uint32_t { MODE_SURVIVAL = 0, MODE_SERIAL_KILLER = 1 };

constexpr int32_t COUNTDOWN_MS = 4000;
constexpr int32_t SLOW_MOTION_MS = 2000;
constexpr uint32_t RESPAWN_DELAY_MS = 4000;
constexpr uint32_t MAX_MATCH_PLAYERS = 8;
constexpr uint32_t WIN_TEXT_SIZE = 256;

// The win text and announcer slot of a fighter type; null text for a type without one.
struct WinAnnouncement {
  const char* text;
  int soundSlot;
};
WinAnnouncement WinAnnouncementFor(int32_t fighterType);

// The result table of a finished match as the result screen shows it: one row per player, at
// most eight. Names point at the characters' own names.
struct MatchResult {
  struct Row {
    const char* name = nullptr;
    uint8_t kills = 0;
    uint8_t deaths = 0;
    uint8_t suicides = 0;
  };
  int32_t winner = -1;
  uint32_t localIndex = 0;
  uint8_t rowCount = 0;
  Row rows[MAX_MATCH_PLAYERS];
  char message[WIN_TEXT_SIZE] = {};
  int32_t messageX = 0;
  int32_t messageY = 0;
  uint8_t messageSize = 0;
};

// The slow motion's time step: dt x (r / 2000)^2, truncated.
uint32_t SlowMotionStep(int32_t remainingMs, uint32_t dt);
