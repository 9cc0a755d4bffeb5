/*
 * Builds and runs a fighter's state machine from one shared transition table plus a per-fighter
 * move set. A builder fills a FighterMoveSet and calls InstallMoveSet, which resolves each table
 * row's guard and action against it, stores them with the state handlers, and starts the machine
 * in Stand. BuildWith then registers one state per FighterState and adds each table row as a
 * transition. Each transition's index matches its resolved guard and its copied trigger words.
 * Each frame, Update matches the slot's held word against the current state's triggers and runs
 * the state.
 */
#include "fighters/fighter_state_machine.h"

#include <algorithm>
#include <iterator>
#include <string>

#include "fighters/move_set_template.h"
#include "shell/error_message.h"
#include "world/player_slot.h"

// Display names by state id, handed to AddState; their order must follow FighterState.
constexpr const char* const kFighterStateNames[kFighterStateCount] = {
    "Normal stand attack",   "Strong stand attack", "Normal up attack",      "Aerial up attack",
    "Aerial down attack",    "Aerial forward attack", "Crouching forward attack", "Aerial special attack",
    "Special Attack #1",     "Special Attack #2",   "Special Attack #3",     "Special Attack #4",
    "Best Special Attack",   "Stand",               "Walk",                  "Jump",
    "Parry",                 "Crouch",              "Dodge",                 "Taunt",
    "Damaged",               "Dead",                "Frozen",                "Aerial",
};
// An initializer shorter than the state count would leave the last entry null, so this catches a
// missing name.
static_assert(kFighterStateNames[kFighterStateCount - 1] != nullptr);

namespace {

constexpr uint32_t U = CommandWord::kUp;
constexpr uint32_t D = CommandWord::kDown;
constexpr uint32_t L = CommandWord::kLeft;
constexpr uint32_t R = CommandWord::kRight;
constexpr uint32_t A = CommandWord::kAttack;
constexpr uint32_t S = CommandWord::kSpecial;
constexpr uint32_t P = CommandWord::kParry;

// An accepted word of keys, or of one event.
constexpr CommandWord Keys(uint32_t keys) { return CommandWord(CommandWord::kValid | keys, 0); }
constexpr CommandWord Event(uint32_t event) { return MakeFighterEvent(event); }
// Event words the rows accept; Keys words carry the valid flag and the keys in the first word,
// with the second word zero.
constexpr CommandWord kHitWord = Event(CommandWord::kHit);
constexpr CommandWord kKilledWord = Event(CommandWord::kKilled);
constexpr CommandWord kAirborneWord = Event(CommandWord::kAirborne);
constexpr CommandWord kRespawnWord = Event(CommandWord::kRespawn);
constexpr CommandWord kFinishedWord = Event(CommandWord::kMoveFinished);

using FS = FighterState;
using G = RowGuard;
// kNo rows get the empty NoAction, kNone rows keep a null action, and kJump rows take the move
// set's jumpAction, which must be set.
constexpr RowAction kNo = RowAction::NoAction;
constexpr RowAction kJump = RowAction::Jump;
constexpr RowAction kNone = RowAction::None;

}  // namespace

// The rows of each state in row order. A finished aerial attack returns to Aerial, Aerial turns
// into Walk on landing, and Walk into Stand when no direction is held.
constexpr FighterTransitionRow kCommonTransitions[] = {
    {FS::Stand, {Keys(U), kAirborneWord}, FS::Aerial, G::IsUpPressed, kJump},
    {FS::Stand, {Keys(L), Keys(R)}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::Stand, {Keys(R | A), Keys(L | A)}, FS::StrongStandAttack, G::IsAttackPressed, kNo},
    {FS::Stand, {Keys(U | A)}, FS::NormalUpAttack, G::IsAttackPressed, kNo},
    {FS::Stand, {Keys(A)}, FS::NormalStandAttack, G::IsAttackPressed, kNo},
    {FS::Stand, {Keys(S)}, FS::SpecialAttack1, G::IsSpecialPressed, kNo},
    {FS::Stand, {Keys(L | S), Keys(R | S)}, FS::SpecialAttack2, G::StandToSpecialAttack2, kNo},
    {FS::Stand, {Keys(U | S)}, FS::SpecialAttack4, G::StandToSpecialAttack4, kNo},
    {FS::Stand, {Keys(A | S)}, FS::BestSpecialAttack, G::BestSpecialAttackGuard, kNo},
    {FS::Stand, {Keys(D)}, FS::Crouch, G::AlwaysAllow, kNo},
    {FS::Stand, {Keys(L | P), Keys(R | P)}, FS::Dodge, G::AlwaysAllow, kNo},
    {FS::Stand, {Keys(D | P)}, FS::Taunt, G::TauntGuard, kNo},
    {FS::Stand, {Keys(P)}, FS::Parry, G::ParryGuard, kNo},
    {FS::Stand, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::Aerial, {kFinishedWord}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::Aerial, {Keys(U | A)}, FS::AerialUpAttack, G::IsAttackPressed, kNo},
    {FS::Aerial, {Keys(D | A), Keys(D | R | A), Keys(D | L | A)}, FS::AerialDownAttack, G::IsAttackPressed, kNo},
    {FS::Aerial, {Keys(L | A), Keys(R | A), Keys(A), Keys(U | R | A), Keys(U | L | A)}, FS::AerialForwardAttack,
     G::IsAttackPressed, kNo},
    {FS::Aerial,
     {Keys(S), Keys(U | S), Keys(L | S), Keys(R | S), Keys(U | R | S), Keys(U | L | S), Keys(D | S), Keys(D | R | S),
      Keys(D | L | S)},
     FS::AerialSpecialAttack, G::AerialToAerialSpecialAttack, kNo},
    {FS::Aerial, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::Walk, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(U | L), Keys(U | R), Keys(U), kAirborneWord}, FS::Aerial, G::WalkToAerialGuard, kJump},
    {FS::Walk, {Keys(L | P), Keys(R | P)}, FS::Dodge, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(U | A)}, FS::NormalUpAttack, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(A)}, FS::NormalStandAttack, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(R | A), Keys(L | A)}, FS::StrongStandAttack, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(D)}, FS::Crouch, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(S)}, FS::SpecialAttack1, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(L | S), Keys(R | S)}, FS::SpecialAttack2, G::IsSpecialPressed, kNo},
    {FS::Walk, {Keys(D | S)}, FS::SpecialAttack3, G::AlwaysAllow, kNo},
    {FS::Walk, {Keys(A | S)}, FS::BestSpecialAttack, G::BestSpecialAttackGuard, kNo},
    {FS::Walk, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::NormalUpAttack, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::NormalUpAttack, {Keys(L), Keys(R)}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::NormalUpAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    // A ground attack whose floor goes from under it ends in the air: the end of its animation
    // off the ground is never a finished move, and the fighter would stay in it for good.
    {FS::NormalUpAttack, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},

    {FS::NormalStandAttack, {kFinishedWord}, FS::Stand, G::IsMoveFinished, kNo},
    {FS::NormalStandAttack, {Keys(L), Keys(R)}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::NormalStandAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::StrongStandAttack, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::StrongStandAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::StrongStandAttack, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},

    {FS::SpecialAttack1, {kFinishedWord}, FS::Stand, G::IsMoveFinished, kNo},
    {FS::SpecialAttack1, {Keys(L), Keys(R)}, FS::Walk, G::IsMoveFinished, kNo},
    {FS::SpecialAttack1, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::SpecialAttack1, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::SpecialAttack1, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::SpecialAttack2, {kFinishedWord}, FS::Stand, G::IsMoveFinished, kNo},
    {FS::SpecialAttack2, {Keys(L), Keys(R)}, FS::Walk, G::SpecialAttack2ToWalkGuard, kNo},
    {FS::SpecialAttack2, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::SpecialAttack2, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::SpecialAttack2, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::SpecialAttack3, {kFinishedWord}, FS::Stand, G::IsOnGround, kNo},
    {FS::SpecialAttack3, {Keys(L), Keys(R)}, FS::Walk, G::IsMoveFinished, kNo},
    {FS::SpecialAttack3, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::SpecialAttack3, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::SpecialAttack3, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::SpecialAttack4, {kFinishedWord}, FS::Stand, G::IsMoveFinished, kNo},
    {FS::SpecialAttack4, {Keys(L), Keys(R)}, FS::Walk, G::IsMoveFinished, kNo},
    {FS::SpecialAttack4, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::SpecialAttack4, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::SpecialAttack4, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::BestSpecialAttack, {kFinishedWord}, FS::Stand, G::IsMoveFinished, kNo},
    {FS::BestSpecialAttack, {Keys(L), Keys(R)}, FS::Walk, G::IsMoveFinished, kNo},
    {FS::BestSpecialAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::BestSpecialAttack, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::BestSpecialAttack, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::Crouch, {kFinishedWord}, FS::Stand, G::CrouchToStandGuard, kNo},
    {FS::Crouch, {Keys(L), Keys(R)}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::Crouch, {Keys(D | A)}, FS::CrouchingForwardAttack, G::IsAttackPressed, kNo},
    {FS::Crouch, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::Crouch, {Keys(D | P)}, FS::Taunt, G::AlwaysAllow, kNo},
    {FS::Crouch, {Keys(D | S)}, FS::SpecialAttack3, G::AlwaysAllow, kNo},

    {FS::CrouchingForwardAttack, {kFinishedWord}, FS::Crouch, G::IsMoveFinished, kNo},
    {FS::CrouchingForwardAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::CrouchingForwardAttack, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},

    {FS::Dodge, {kFinishedWord}, FS::Parry, G::AlwaysAllow, kNo},
    {FS::Dodge, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::Dodge, {kAirborneWord}, FS::Aerial, G::None, kNone},

    {FS::Taunt, {kFinishedWord}, FS::Parry, G::AlwaysAllow, kNo},
    {FS::Taunt, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::Parry, {Keys(L), Keys(R)}, FS::Walk, G::AlwaysAllow, kNo},
    {FS::Parry, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::Parry, {Keys(D | P)}, FS::Taunt, G::IsDirectionPressed, kNo},
    {FS::Parry, {Keys(L | P), Keys(R | P)}, FS::Dodge, G::ParryToDodgeGuard, kNo},
    {FS::Parry, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::AerialSpecialAttack, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::AerialSpecialAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::AerialSpecialAttack, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},

    {FS::AerialUpAttack, {kFinishedWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::AerialUpAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::AerialDownAttack, {kFinishedWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::AerialDownAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},
    {FS::AerialForwardAttack, {kFinishedWord}, FS::Aerial, G::AlwaysAllow, kNo},
    {FS::AerialForwardAttack, {kHitWord}, FS::Damaged, G::AlwaysAllow, kNo},

    {FS::Damaged, {kKilledWord}, FS::Dead, G::AlwaysAllow, kNo},
    {FS::Damaged, {kFinishedWord}, FS::Stand, G::AlwaysAllow, kNo},
    {FS::Damaged, {kAirborneWord}, FS::Aerial, G::AlwaysAllow, kNo},

    {FS::Dead, {kRespawnWord}, FS::Stand, G::None, kNone},
};
const int kCommonTransitionCount = static_cast<int>(std::size(kCommonTransitions));

namespace {

// Matching stops at the first row whose first three alternatives are empty, so every row must
// start with a word, and no state may have more rows than the table holds.
constexpr bool CommonTableFits() {
  // Rows are counted per source state, the same count InstallMoveSet and AddCommonTransitions use
  // as each row's index.
  int rows[kFighterStateCount] = {};
  for (const FighterTransitionRow& row : kCommonTransitions) {
    // Checking the first alternative is enough: a row with a word there is never mistaken for the
    // end of a state's rows.
    if (row.accepted[0].word0 == 0 && row.accepted[0].word1 == 0) return false;
    if (++rows[StateId(row.source)] > kFighterMaxRows) return false;
  }
  return true;
}
static_assert(CommonTableFits());

// Guards and handlers read their void* context as a PlayerSlot.
PlayerSlot& Slot(void* context) { return *static_cast<PlayerSlot*>(context); }

// Tests the first word of the slot's m_pressed, which the guards read, unlike m_held, which Update
// matches against the rows.
bool Pressed(void* slot, uint32_t key) { return Slot(slot).m_pressed.Has0(key); }

bool IsEmpty(const CommandWord& word) { return word.word0 == 0 && word.word1 == 0; }

// Any move set that lacks something a row needs ends here, with its title in the message, or an
// empty title when it has none.
[[noreturn]] void ThrowIncomplete(const FighterMoveSet& moveSet) {
  throw MakeErrorMessage(std::string("(FighterStateMachine::InstallMoveSet) Incomplete Move Set: ") +
                         (moveSet.title ? moveSet.title : ""));
}

TransitionGuard Required(TransitionGuard guard, const FighterMoveSet& moveSet) {
  if (!guard) ThrowIncomplete(moveSet);
  return guard;
}

// Plain guards map to this file's functions; the rest come from the move set and must be set
// there, or the install throws.
TransitionGuard ResolveGuard(RowGuard guard, const FighterMoveSet& moveSet) {
  switch (guard) {
    case RowGuard::None: return nullptr;
    case RowGuard::AlwaysAllow: return AlwaysAllow;
    case RowGuard::NeverAllow: return NeverAllow;
    case RowGuard::IsUpPressed: return IsUpPressed;
    case RowGuard::IsAttackPressed: return IsAttackPressed;
    case RowGuard::IsSpecialPressed: return IsSpecialPressed;
    case RowGuard::IsDirectionPressed: return IsDirectionPressed;
    case RowGuard::TauntGuard: return TauntGuard;
    case RowGuard::CrouchToStandGuard: return CrouchToStandGuard;
    case RowGuard::ParryToDodgeGuard: return ParryToDodgeGuard;
    case RowGuard::IsMoveFinished: return Required(moveSet.isMoveFinished, moveSet);
    case RowGuard::IsOnGround: return Required(moveSet.isOnGround, moveSet);
    case RowGuard::ParryGuard: return Required(moveSet.parryGuard, moveSet);
    case RowGuard::BestSpecialAttackGuard: return Required(moveSet.bestSpecialAttackGuard, moveSet);
    case RowGuard::WalkToAerialGuard: return Required(moveSet.walkToAerialGuard, moveSet);
    case RowGuard::SpecialAttack2ToWalkGuard: return Required(moveSet.specialAttack2ToWalkGuard, moveSet);
    case RowGuard::StandToSpecialAttack2:
    case RowGuard::StandToSpecialAttack4:
    case RowGuard::AerialToAerialSpecialAttack: break;
  }
  // Reached by the three choice values, which only ResolveChoice may resolve; ThrowIncomplete
  // never returns, so no value is needed.
  ThrowIncomplete(moveSet);
}

// A fighter's choice names a plain guard, never another choice or "none".
TransitionGuard ResolveChoice(RowGuard choice, const FighterMoveSet& moveSet) {
  // Refuses None and every RowGuard value from StandToSpecialAttack2 onward, going by the enum's
  // order, then resolves the named guard like any plain row.
  if (choice == RowGuard::None || choice >= RowGuard::StandToSpecialAttack2) ThrowIncomplete(moveSet);
  return ResolveGuard(choice, moveSet);
}

}  // namespace

bool AlwaysAllow(void*) { return true; }
bool NeverAllow(void*) { return false; }
bool IsAttackPressed(void* slot) { return Pressed(slot, CommandWord::kAttack); }
bool IsSpecialPressed(void* slot) { return Pressed(slot, CommandWord::kSpecial); }
bool IsUpPressed(void* slot) { return Pressed(slot, CommandWord::kUp); }
bool IsParryPressed(void* slot) { return Pressed(slot, CommandWord::kParry); }
bool IsDirectionPressed(void* slot) { return Pressed(slot, U | D | L | R); }
bool IsAttackHeld(void* slot) { return Slot(slot).m_held.Has0(CommandWord::kAttack); }
// Taunt starts only on a frame where a direction and parry are both in m_pressed.
bool TauntGuard(void* slot) { return IsDirectionPressed(slot) && IsParryPressed(slot); }
// Crouch leaves for Stand on a finished move only while attack is not held.
bool CrouchToStandGuard(void* slot) { return !IsAttackHeld(slot); }
bool ParryToDodgeGuard(void*) { return true; }
void NoAction(void*) {}

// Looks up the fighter's facts and returns their builder; null when the type has no facts.
FighterBuilder FighterBuilderFor(uint32_t fighterType) {
  const FighterFacts* facts = FindFighter(fighterType);
  return facts ? facts->build : nullptr;
}

// A type outside the roster, or one without a builder, leaves the machine as it was.
void FighterStateMachine::BuildForType(uint32_t fighterType, PlayerSlot* slot) {
  if (!IsFighterType(fighterType)) return;
  if (FighterBuilder builder = FighterBuilderFor(fighterType)) BuildWith(builder, slot);
}

// Order matters: the builder's InstallMoveSet fills the handler, guard and action tables,
// RegisterStates needs the handlers to add states, and AddCommonTransitions needs those states and
// guards.
void FighterStateMachine::BuildWith(FighterBuilder builder, PlayerSlot* slot) {
  builder(*this, slot);
  RegisterStates();
  AddCommonTransitions();
}

void FighterStateMachine::InstallMoveSet(const FighterMoveSet& moveSet, PlayerSlot* slot) {
  // Stand's enter handler is required because Initialize starts the machine in Stand with it.
  const StateHandler standEnter = moveSet.handlers[StateId(FighterState::Stand)][kEnterHandler];
  if (!standEnter) ThrowIncomplete(moveSet);
  // Resolve every row before touching the tables, so a refused move set changes nothing.
  TransitionGuard guards[kFighterStateCount][kFighterMaxRows] = {};
  TransitionAction actions[kFighterStateCount][kFighterMaxRows] = {};
  int rows[kFighterStateCount] = {};
  for (const FighterTransitionRow& row : kCommonTransitions) {
    const int source = StateId(row.source);
    // The index advances before any skip, so k is the same per-state index AddCommonTransitions
    // gives the row, even after skipped rows.
    const int k = rows[source]++;
    // Without specialAttack4Rows, the rows leaving SpecialAttack4 keep a null guard and action;
    // the Stand row into it still resolves through standToSpecialAttack4.
    if (row.source == FighterState::SpecialAttack4 && !moveSet.specialAttack4Rows) continue;
    switch (row.guard) {
      case RowGuard::StandToSpecialAttack2: guards[source][k] = ResolveChoice(moveSet.standToSpecialAttack2, moveSet); break;
      case RowGuard::StandToSpecialAttack4: guards[source][k] = ResolveChoice(moveSet.standToSpecialAttack4, moveSet); break;
      case RowGuard::AerialToAerialSpecialAttack:
        guards[source][k] = ResolveChoice(moveSet.aerialToAerialSpecialAttack, moveSet);
        break;
      default: guards[source][k] = ResolveGuard(row.guard, moveSet); break;
    }
    switch (row.action) {
      case RowAction::None: break;
      case RowAction::NoAction: actions[source][k] = NoAction; break;
      case RowAction::Jump:
        if (!moveSet.jumpAction) ThrowIncomplete(moveSet);
        actions[source][k] = moveSet.jumpAction;
        break;
    }
  }
  // Three handlers per state (enter, execute and exit), copied with the other tables only once
  // every row has resolved.
  std::copy(&moveSet.handlers[0][0], &moveSet.handlers[0][0] + kFighterStateCount * 3, &m_handlers[0][0]);
  std::copy(&guards[0][0], &guards[0][0] + kFighterStateCount * kFighterMaxRows, &m_guards[0][0]);
  std::copy(&actions[0][0], &actions[0][0] + kFighterStateCount * kFighterMaxRows, &m_actions[0][0]);
  // An untitled move set starts with an empty title.
  Initialize(moveSet.title ? moveSet.title : "", StateId(FighterState::Stand), standEnter, slot);
}

// States are added in id order, so on a machine with no states yet, m_states[id] is the state for
// that FighterState id, as AddCommonTransitions and EnterDead expect.
void FighterStateMachine::RegisterStates() {
  for (int id = 0; id < kFighterStateCount; ++id) {
    AddState(m_handlers[id][kEnterHandler], m_handlers[id][kExecuteHandler], m_handlers[id][kExitHandler], kFighterStateNames[id]);
  }
}

void FighterStateMachine::AddCommonTransitions() {
  for (const FighterTransitionRow& row : kCommonTransitions) {
    const int source = StateId(row.source);
    // k counts the transitions the state already has, so the n-th table row of a state reads the
    // n-th guard and action InstallMoveSet resolved for it.
    const int k = static_cast<int>(m_states.at(source).m_transitions.size());
    // Past kFighterMaxRows there is no slot in m_guards, m_actions or m_triggers.
    if (k >= kFighterMaxRows) throw MakeErrorMessage("(FighterStateMachine::AddCommonTransitions) Too Many Rows");
    AddTransition(source, m_guards[source][k], m_actions[source][k], StateId(row.target));
    // The row's accepted words go into the trigger slot of the same index, the index HandleCommand
    // passes to TakeTransition.
    std::copy(std::begin(row.accepted), std::end(row.accepted), m_triggers[source][k]);
  }
}

void FighterStateMachine::HandleCommand(const CommandWord& command, PlayerSlot* slot) {
  if (!HasCurrentState()) return;
  // Words without the valid flag never match a row.
  if (!command.Has0(CommandWord::kValid)) return;
  const CommandWord (&rows)[kFighterMaxRows][kFighterMaxAlternatives] = m_triggers[m_current];
  for (uint32_t k = 0; k < kFighterMaxRows; ++k) {
    // Rows are filled from the front, so the first one whose first three alternatives are all
    // empty ends the state's rows.
    if (IsEmpty(rows[k][0]) && IsEmpty(rows[k][1]) && IsEmpty(rows[k][2])) return;
    // The first row with an equal alternative wins, so row order in the table sets priority.
    // Example: in Walk, kAirborneWord is found in the second row, which leads to Aerial through
    // WalkToAerialGuard with the jump action.
    for (const CommandWord& accepted : rows[k]) {
      if (accepted == command) {
        TakeTransition(k, slot);  // also when its guard refuses: the first equal word decides
        return;
      }
    }
  }
}

// Each frame, death is settled first, then the held word is matched, so a state entered this frame
// executes at once. The held word is offered every frame a key stays down, and guards that test
// m_pressed let it through only on frames where the key is pressed.
void FighterStateMachine::Update(PlayerSlot* slot) {
  if (!HasCurrentState()) return;
  SettleDeath(slot);
  HandleCommand(slot->m_held, slot);
  ExecuteCurrentState(slot);
  KeepDeadBodyAtZero(slot);
}

// Goes to Dead without guards or rows, exiting the current state even when it is Dead already;
// does nothing while no Dead state is registered.
void FighterStateMachine::EnterDead(PlayerSlot* slot) {
  if (!HasCurrentState() || m_states.size() <= static_cast<std::size_t>(StateId(FighterState::Dead))) return;
  m_states[static_cast<std::size_t>(m_current)].Exit(slot);
  m_current = StateId(FighterState::Dead);
  m_states[static_cast<std::size_t>(m_current)].Enter(slot);
}

// Shuts the machine down, then releases the trigger, handler, guard and action tables.
void FighterStateMachine::Reset() {
  Shutdown();
  m_triggers.Release();
  m_handlers.Release();
  m_guards.Release();
  m_actions.Release();
}
