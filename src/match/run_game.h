#pragma once
#include <cstdint>

class CCharacter;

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

// The win text and announcer slot of a fighter type; null text for a type without one.
struct WinAnnouncement {
  const char* text;
  int soundSlot;
};
WinAnnouncement WinAnnouncementFor(int32_t fighterType);

// The slow motion's time step: dt x (r / 2000)^2, truncated.
uint32_t SlowMotionStep(int32_t remainingMs, uint32_t dt);
