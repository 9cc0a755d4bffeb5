#pragma once
#include <cstdint>

#include "world/command_word.h"

class CAI;

// Turns one frame of a controller's plan into the frame's command word.
using AIInputGenerator = CommandWord (*)(CAI* controller);

// The frames of jump a jump with a special after it holds before its one frame of special.
constexpr uint32_t kJumpThenSpecialJumpFrames = 6;

// One generator per fighter. They behave alike; each remembers the last word it returned, and
// controllers of the same fighter share that memory. Every fighter of the roster has one; these
// name the first ten.
CommandWord KadrelAIInput(CAI* controller);
CommandWord CommandoAIInput(CAI* controller);
CommandWord ElderTavinAIInput(CAI* controller);
CommandWord ValtrinAIInput(CAI* controller);
CommandWord MorrekAIInput(CAI* controller);
CommandWord GrisholtAIInput(CAI* controller);
CommandWord DrubbleAIInput(CAI* controller);
CommandWord VessikAIInput(CAI* controller);
CommandWord BelgrinAIInput(CAI* controller);
CommandWord TorvikAIInput(CAI* controller);

// The generator of a fighter type of the roster; null for any other value.
AIInputGenerator InputGeneratorFor(uint32_t fighterType);

// Button mask bits of CommandWord::FromButtons that the generators use.
namespace ai_buttons {
constexpr uint32_t kUp = 1u << 0;
constexpr uint32_t kDown = 1u << 1;
constexpr uint32_t kLeft = 1u << 2;
constexpr uint32_t kRight = 1u << 3;
constexpr uint32_t kAttack = 1u << 4;
constexpr uint32_t kSpecial = 1u << 5;
constexpr uint32_t kParry = 1u << 6;
}  // namespace ai_buttons
