/*
 * Turns a computer controller's queue of timed commands into one command word per frame. Generate
 * pops the front (command, frames) pair and puts it back with one frame fewer while frames remain.
 * It then looks up the command's row in kShapes to choose the word. Some shapes push further
 * commands in front of the queue instead, so a compound move unfolds into plain ones over the next
 * frames. Each roster index gets its own GenerateAt instance and its own GeneratorMemory, so every
 * controller of one fighter type shares the last word, which Alternating shapes read to pick the
 * next.
 */
#include "fighters/ai/input_generators.h"

#include <array>
#include <iterator>
#include <utility>

#include "fighters/ai/ai.h"
#include "fighters/fighter_type.h"
#include "world/character.h"

namespace {

using namespace ai_buttons;

// How a command turns into words.
enum class Shape : uint8_t {
  Repeat,           // the last word again
  Plain,            // always the first word
  Alternating,      // first, second, first, ... frame after frame
  Facing,           // the first word plus the direction the character faces
  JumpThenSpecial,  // six frames of jump, then one of special
  // Walks left for kPaceWalkFrames and paces again, turning around when blocked and stopping when
  // falling.
  PaceLeft,
  PaceRight,
};

struct CommandShape {
  Shape shape;
  uint32_t first;
  uint32_t second;
};

// By command value, from 0 to the last command.
constexpr CommandShape kShapes[] = {
    {Shape::Repeat, 0, 0},
    {Shape::Repeat, 0, 0},
    {Shape::Plain, kLeft, 0},                                // WalkLeft
    {Shape::Plain, kRight, 0},                               // WalkRight
    {Shape::Plain, kUp, 0},                                  // Jump
    {Shape::Plain, kDown, 0},                                // Crouch
    {Shape::Plain, kParry | kLeft, 0},                       // DodgeLeft
    {Shape::Plain, kParry | kRight, 0},                      // DodgeRight
    {Shape::Alternating, kDown | kParry, kParry},            // Taunt
    {Shape::Plain, kAttack, 0},                              // Attack
    {Shape::Alternating, kDown | kAttack, kDown},            // CrouchAttack
    {Shape::Facing, kAttack, 0},                             // StrongAttack
    {Shape::Alternating, kUp | kAttack, 0},                  // UpAttack
    {Shape::Alternating, kDown | kAttack, kDown},            // DownAttack
    {Shape::Plain, kSpecial, 0},                             // Special
    {Shape::Plain, kDown | kSpecial, 0},                     // SpecialDown
    {Shape::Plain, kSpecial, 0},                             // Special2
    {Shape::Facing, kSpecial, 0},                            // SpecialForward
    {Shape::Alternating, kSpecial | kAttack, kAttack},       // BestSpecial
    {Shape::Plain, kDown | kSpecial, 0},                     // SpecialDown2
    {Shape::Alternating, kSpecial | kAttack, kAttack},       // BestSpecial2
    {Shape::JumpThenSpecial, 0, 0},                          // JumpThenSpecial
    {Shape::PaceLeft, 0, 0},                                 // PaceLeft
    {Shape::PaceRight, 0, 0},                                // PaceRight
};
// Ties the table's length to the last command, so adding a command without a row here stops the
// build.
static_assert(std::size(kShapes) == static_cast<std::size_t>(AICommand::PaceRight) + 1);

constexpr uint32_t kPaceWalkFrames = 3;
// Pacing stops once m_velocity[1] exceeds this while the character is off the ground.
constexpr float kFallingSpeed = 1.0f;

// What one generator remembers: the last word it returned.
struct GeneratorMemory {
  bool called = false;
  CommandWord last;
};

// One memory per roster position, in static storage; each GenerateAt<Index> touches only its own
// entry.
std::array<GeneratorMemory, kFighterTypeCount> g_memories;

// Keeps a pace going by pushing commands in front of the queue. Normally it pushes the walk for
// kPaceWalkFrames and then this pace again, so the walk plays first. When blocked, it pushes one
// frame of the opposite pace, which turns it around. When falling, it pushes nothing, so the pace
// ends and the word is cleared. With no character only the normal branch runs. The word of the
// pacing frame itself is left as it was.
void Pace(CAI& ai, const CCharacter* ch, CommandWord& last, AICommand self, AICommand other, AICommand walk) {
  if (ch && ch->m_velocity[1] > kFallingSpeed && !ch->m_contact.onGround) {
    last = CommandWord();
    return;
  }
  if (ch && ch->m_contact.blocked) {
    ai.m_commandQueue.push_front({other, 1});
    return;
  }
  ai.m_commandQueue.push_front({self, 1});
  ai.m_commandQueue.push_front({walk, kPaceWalkFrames});
}

CommandWord Generate(CAI& ai, GeneratorMemory& memory) {
  CommandWord& last = memory.last;
  if (!memory.called) {
    memory.called = true;
    last = CommandWord();
  }
  auto& queue = ai.m_commandQueue;
  // An empty queue clears the memory and returns the cleared word.
  if (queue.empty()) {
    last = CommandWord();
    return last;
  }
  const QueuedCommand front = queue.front();
  queue.pop_front();
  // A pair queued for n frames plays n frames; 0 plays one like 1.
  if (front.frames > 1) queue.push_front({front.command, front.frames - 1});

  const uint32_t value = static_cast<uint32_t>(front.command);
  // Commands past the table behave as Repeat, returning the remembered word unchanged.
  const CommandShape shape = value < std::size(kShapes) ? kShapes[value] : CommandShape{Shape::Repeat, 0, 0};
  const CCharacter* ch = ai.m_ownCharacter;
  switch (shape.shape) {
    case Shape::Repeat:
      break;
    case Shape::Plain:
      last = CommandWord::FromButtons(shape.first);
      break;
    case Shape::Alternating: {
      const CommandWord a = CommandWord::FromButtons(shape.first);
      // Example for Taunt: from an empty memory the frames give Down|Parry, Parry, Down|Parry and
      // so on; any other remembered word restarts at the first.
      last = last == a ? CommandWord::FromButtons(shape.second) : a;
      break;
    }
    case Shape::Facing: {
      const bool facingLeft = ch && ch->m_facing != 0;
      last = CommandWord::FromButtons(shape.first | (facingLeft ? kLeft : kRight));
      break;
    }
    // The command was already requeued above if it had frames left, so the pushed jump and special
    // play before the rest of it; this frame returns the last word again.
    case Shape::JumpThenSpecial:
      queue.push_front({AICommand::Special, 1});
      queue.push_front({AICommand::Jump, kJumpThenSpecialJumpFrames});
      break;
    case Shape::PaceLeft:
      Pace(ai, ch, last, AICommand::PaceLeft, AICommand::PaceRight, AICommand::WalkLeft);
      break;
    case Shape::PaceRight:
      Pace(ai, ch, last, AICommand::PaceRight, AICommand::PaceLeft, AICommand::WalkRight);
      break;
  }
  return last;
}

// The generator of the fighter at a roster index, with that fighter's memory.
template <std::size_t Index>
CommandWord GenerateAt(CAI* controller) {
  return Generate(*controller, g_memories[Index]);
}

// Expands to one function pointer per index, each to a distinct GenerateAt instance, so a plain
// pointer with no context argument still reaches its own memory.
template <std::size_t... Index>
constexpr std::array<AIInputGenerator, sizeof...(Index)> MakeGenerators(std::index_sequence<Index...>) {
  return {GenerateAt<Index>...};
}

// One generator per row of the roster.
constexpr auto kGenerators = MakeGenerators(std::make_index_sequence<kFighterTypeCount>());

template <FighterType F>
CommandWord GenerateFor(CAI* controller) {
  // F's offset from the first fighter type picks its row of kGenerators.
  return kGenerators[TypeId(F) - kFirstFighterType](controller);
}

}  // namespace

CommandWord KadrelAIInput(CAI* c) { return GenerateFor<FighterType::Kadrel>(c); }
CommandWord CommandoAIInput(CAI* c) { return GenerateFor<FighterType::Commando>(c); }
CommandWord ElderTavinAIInput(CAI* c) { return GenerateFor<FighterType::ElderTavin>(c); }
CommandWord ValtrinAIInput(CAI* c) { return GenerateFor<FighterType::Valtrin>(c); }
CommandWord MorrekAIInput(CAI* c) { return GenerateFor<FighterType::Morrek>(c); }
CommandWord GrisholtAIInput(CAI* c) { return GenerateFor<FighterType::Grisholt>(c); }
CommandWord DrubbleAIInput(CAI* c) { return GenerateFor<FighterType::Drubble>(c); }
CommandWord VessikAIInput(CAI* c) { return GenerateFor<FighterType::Vessik>(c); }
CommandWord BelgrinAIInput(CAI* c) { return GenerateFor<FighterType::Belgrin>(c); }
CommandWord TorvikAIInput(CAI* c) { return GenerateFor<FighterType::Torvik>(c); }

AIInputGenerator InputGeneratorFor(uint32_t fighterType) {
  return IsFighterType(fighterType) ? kGenerators[fighterType - kFirstFighterType] : nullptr;
}
