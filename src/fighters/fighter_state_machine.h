#pragma once
#include <cstdint>

#include "fighters/fighter_type.h"
#include "fighters/on_demand_table.h"
#include "fighters/state_machine.h"
#include "world/command_word.h"
#include "world/roster/fighter_roster.h"

class PlayerSlot;

constexpr int kFighterMaxRows = 20;          // transition rows per state
constexpr int kFighterMaxAlternatives = 10;  // accepted words per row

// The shared state names ("Stand", "Special Attack #1", ...), by state id.
extern const char* const kFighterStateNames[kFighterStateCount];

// Handler roles of one state.
enum HandlerRole { kEnterHandler = 0, kExecuteHandler = 1, kExitHandler = 2 };

// The guard every fighter installs on a row of the common table. Guards that read only the slot's
// key words are defined with the machine; those that read the character come with the move set;
// the last three rows are each fighter's own choice.
enum class RowGuard : uint8_t {
  None,  // the row keeps a null guard: always allowed
  AlwaysAllow,
  NeverAllow,
  IsUpPressed,
  IsAttackPressed,
  IsSpecialPressed,
  IsDirectionPressed,
  TauntGuard,
  CrouchToStandGuard,
  ParryToDodgeGuard,
  // Read the character.
  IsMoveFinished,
  IsOnGround,
  ParryGuard,
  BestSpecialAttackGuard,
  WalkToAerialGuard,
  SpecialAttack2ToWalkGuard,
  // The fighter's choice.
  StandToSpecialAttack2,
  StandToSpecialAttack4,
  AerialToAerialSpecialAttack,
};

enum class RowAction : uint8_t {
  None,      // the row keeps a null action
  NoAction,  // an action that does nothing
  Jump,      // the fighter's jump impulse
};

// One row of the transition table that all ten fighters share.
struct FighterTransitionRow {
  FighterState source;
  CommandWord accepted[kFighterMaxAlternatives];  // unused alternatives all zero
  FighterState target;
  RowGuard guard;
  RowAction action;
};

extern const FighterTransitionRow kCommonTransitions[];
extern const int kCommonTransitionCount;

// Everything one fighter's builder installs, as data. Each fighter's move set fills one of these;
// the defaults are the choices most fighters make.
struct FighterMoveSet {
  const char* title = "";  // "Kadrel's State Machine" ...
  StateHandler handlers[kFighterStateCount][3] = {};  // enter, execute, exit by state id

  // Guards that read the character (animation, contact, health), the same for every fighter.
  TransitionGuard isMoveFinished = nullptr;
  TransitionGuard isOnGround = nullptr;
  TransitionGuard parryGuard = nullptr;
  TransitionGuard bestSpecialAttackGuard = nullptr;
  TransitionGuard walkToAerialGuard = nullptr;
  TransitionGuard specialAttack2ToWalkGuard = nullptr;
  // Adds the fighter's jump impulse; on the rows from Stand and Walk into Aerial.
  TransitionAction jumpAction = nullptr;

  // The fighter's own choices; each may be AlwaysAllow, NeverAllow or a key guard.
  RowGuard standToSpecialAttack2 = RowGuard::IsDirectionPressed;  // Vessik: IsSpecialPressed
  RowGuard standToSpecialAttack4 = RowGuard::NeverAllow;          // Kadrel: AlwaysAllow
  RowGuard aerialToAerialSpecialAttack = RowGuard::AlwaysAllow;   // Grisholt, Drubble, Valtrin differ
  // False: the rows out of Special Attack #4 keep null guards and actions (a fighter that never
  // enters it may leave them unset).
  bool specialAttack4Rows = true;

  void SetEnter(FighterState state, StateHandler enter) { handlers[StateId(state)][kEnterHandler] = enter; }
  void SetExecute(FighterState state, StateHandler execute) { handlers[StateId(state)][kExecuteHandler] = execute; }
};

class FighterStateMachine : public StateMachine {
 public:
  FighterStateMachine() = default;
  ~FighterStateMachine() = default;

  // A fighter type of the roster runs its builder, then registers the states and adds the common
  // transitions. Any other type, or a fighter whose move set is not in the game, leaves the
  // machine unbuilt.
  void BuildForType(uint32_t fighterType, PlayerSlot* slot);
  // The same with a given builder (which fills the tables and initialises the machine).
  void BuildWith(FighterBuilder builder, PlayerSlot* slot);

  // Builder body shared by every fighter: fills the handler, guard and action tables from the move
  // set over the common table, then initialises the machine in Stand with the Stand enter handler.
  // Throws an ErrorMessage when the move set lacks a guard or action its rows need.
  void InstallMoveSet(const FighterMoveSet& moveSet, PlayerSlot* slot);

  void RegisterStates();
  void AddCommonTransitions();

  // Matches the word exactly against the current state's rows; the first equal accepted word ends
  // the search and tries its row, whether or not the row's guard lets it through. Handlers raise
  // their events through here, also while they run.
  void HandleCommand(const CommandWord& command, PlayerSlot* slot);
  // One frame: the death of a fighter whose health ran out in the last one, then the held word,
  // then the current state's execute handler; a fighter that ends the frame dead lies at 0 health.
  void Update(PlayerSlot* slot);
  // Into Dead from whatever state the fighter is in, as a transition goes: the state's exit
  // handler, then Dead's enter handler. Not every state has a row for the killed event.
  void EnterDead(PlayerSlot* slot);
  // Shut down and all four tables cleared.
  void Reset();

  FighterState CurrentState() const { return static_cast<FighterState>(m_current); }

  // Made on first use: a machine that is never built holds no tables.
  OnDemandTable<CommandWord[kFighterMaxRows][kFighterMaxAlternatives], kFighterStateCount> m_triggers;
  OnDemandTable<StateHandler[3], kFighterStateCount> m_handlers;
  OnDemandTable<TransitionGuard[kFighterMaxRows], kFighterStateCount> m_guards;
  OnDemandTable<TransitionAction[kFighterMaxRows], kFighterStateCount> m_actions;
};

// The builder of each fighter type (the roster's), or null while that fighter's move set is not in
// the game.
FighterBuilder FighterBuilderFor(uint32_t fighterType);

// Row guards and the empty action that need no more than the slot's key words.
bool AlwaysAllow(void* slot);
bool NeverAllow(void* slot);
bool IsAttackPressed(void* slot);
bool IsSpecialPressed(void* slot);
bool IsUpPressed(void* slot);
bool IsParryPressed(void* slot);
bool IsDirectionPressed(void* slot);  // up, down, left or right newly pressed
bool IsAttackHeld(void* slot);
bool TauntGuard(void* slot);          // a direction and parry newly pressed
bool CrouchToStandGuard(void* slot);  // attack not held
bool ParryToDodgeGuard(void* slot);   // always
void NoAction(void* slot);

// Move sets are written as functions of the slot; these wrap them as the machine's handler types.
template <void (*F)(PlayerSlot*)>
void SlotHandler(void* context) {
  F(static_cast<PlayerSlot*>(context));
}
template <bool (*F)(PlayerSlot*)>
bool SlotGuard(void* context) {
  return F(static_cast<PlayerSlot*>(context));
}

// Fills a move set's six character-reading guards from the four character predicates they are
// made of: the move has finished, on ground, health at most 100, health not exactly 1.
template <TransitionGuard IsMoveFinished, TransitionGuard IsOnGround, TransitionGuard IsHealthAtMostHalf,
          TransitionGuard IsHealthNotOne>
void SetCharacterGuards(FighterMoveSet& set) {
  set.isMoveFinished = IsMoveFinished;
  set.isOnGround = IsOnGround;
  set.parryGuard = IsHealthNotOne;
  set.bestSpecialAttackGuard = [](void* slot) { return IsHealthAtMostHalf(slot) && IsSpecialPressed(slot); };
  set.walkToAerialGuard = [](void* slot) { return IsUpPressed(slot) || !IsOnGround(slot); };
  set.specialAttack2ToWalkGuard = [](void* slot) { return IsMoveFinished(slot) && IsDirectionPressed(slot); };
}

// A fighter event for the machine: valid plus one of the event bits of the second word.
inline void RaiseFighterEvent(FighterStateMachine& machine, uint32_t eventBit, PlayerSlot* slot) {
  machine.HandleCommand(MakeFighterEvent(eventBit), slot);
}
