#pragma once
#include <cstdint>

// The key commands a computer player plans with; each is held for a number of frames.
enum class AICommand : uint32_t {
  WalkLeft = 2,
  WalkRight = 3,
  Jump = 4,
  Crouch = 5,
  DodgeLeft = 6,
  DodgeRight = 7,
  Taunt = 8,
  Attack = 9,
  CrouchAttack = 10,
  StrongAttack = 11,
  UpAttack = 12,
  DownAttack = 13,
  Special = 14,
  SpecialDown = 15,
  Special2 = 16,
  SpecialForward = 17,
  BestSpecial = 18,
  SpecialDown2 = 19,
  BestSpecial2 = 20,
  JumpThenSpecial = 21,
  PaceLeft = 22,
  PaceRight = 23,
};

// One entry of a computer player's plan: the command and for how many frames it is held.
struct QueuedCommand {
  AICommand command;
  uint32_t frames;
  bool operator==(const QueuedCommand&) const = default;
};
