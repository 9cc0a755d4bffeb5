#pragma once
#include <cstdint>

// The ten fighters; the value is also the fighter's object kind.
enum class FighterType : uint32_t {
  Kadrel = 100,
  Commando = 101,
  ElderTavin = 102,
  Valtrin = 103,
  Morrek = 104,
  Grisholt = 105,
  Drubble = 106,
  Vessik = 107,
  Belgrin = 108,
  Torvik = 109,
};

constexpr uint32_t kFirstFighterType = 100;
constexpr uint32_t kFighterTypeCount = 10;

constexpr bool IsFighterType(uint32_t kind) { return kind - kFirstFighterType < kFighterTypeCount; }
