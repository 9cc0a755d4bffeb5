/*
 * Tests the fighter state machine against a move set built here rather than a real fighter's. Its
 * guards read the global World g, every enter handler appends to g.log, and every execute handler
 * raises g.events through RaiseFighterEvent, so transitions nested inside a running handler leave
 * a trace. Each test builds through Build(), which installs g_moveSet via BuildWith and
 * BuildTestFighter. It then sets m_current directly, puts command words in the slot and calls
 * Update or HandleCommand. Guards and handlers share g, so g has to be reset before each build.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "fighters/fighter_state_machine.h"
#include "shell/error_message.h"
#include "world/player_slot.h"

namespace {

using FS = FighterState;
// One-letter key masks keep the case tables on one line; Word() joins them with the valid bit into
// a command word.
constexpr uint32_t U = CommandWord::kUp, D = CommandWord::kDown, L = CommandWord::kLeft, R = CommandWord::kRight,
                   A = CommandWord::kAttack, S = CommandWord::kSpecial, P = CommandWord::kParry;

// What the character-reading guards see; the real ones read the character, which the move sets own.
struct World {
  // Read by TestMoveFinished; cases set it so that rows waiting on a finished move can pass.
  bool moveFinished = false;
  bool onGround = true;
  // The health guards compare it with 100 and 1: 100 allows the best special, 101 refuses it, and
  // 1 refuses parry.
  int health = 200;
  // Counted by TestJump, the move set's jump action, so a case can check whether the row it took
  // carried the jump.
  int jumps = 0;
  std::string log;
  std::vector<uint32_t> events;  // raised in order by the running execute handler
  // Lets RaiseQueued reach the machine under test; Build sets it after building.
  FighterStateMachine* machine = nullptr;
};
// One instance shared by guards, handlers and tests, so SetUp and each case loop assign a fresh
// World to it.
World g;

bool TestMoveFinished(void*) { return g.moveFinished; }
bool TestOnGround(void*) { return g.onGround; }
bool TestHealthAtMostHalf(void*) { return g.health <= 100; }
bool TestHealthNotOne(void*) { return g.health != 1; }
void TestJump(void*) { ++g.jumps; }

// One instantiation per state id, so the log names the state that was entered.
template <int Id>
void LogEnter(void*) {
  g.log += std::string("enter ") + kFighterStateNames[Id] + "; ";
}

// Raises the queued events one by one, noting the state after each, and goes on afterwards.
void RaiseQueued(PlayerSlot* slot) {
  // Each event may change m_current before the next one is raised, so a later event is matched
  // against the new state's rows, as in "hit, then killed", where killed only matches in Damaged.
  for (uint32_t event : g.events) {
    RaiseFighterEvent(*g.machine, event, slot);
    g.log += std::string("now ") + kFighterStateNames[g.machine->m_current] + "; ";
  }
  // Emptied so that a later Update's execute handler raises nothing.
  g.events.clear();
  // Marks that control came back to the handler after all nested transitions ran.
  g.log += "handler goes on; ";
}

// A fold expression stores LogEnter<Id> in the enter slot of every state id from 0 to
// kFighterStateCount - 1.
template <int... Ids>
void FillEnters(FighterMoveSet& set, std::integer_sequence<int, Ids...>) {
  ((set.handlers[Ids][kEnterHandler] = LogEnter<Ids>), ...);
}

// A move set with logging enter handlers and one execute handler for every state that raises the
// queued events; the real move sets come with each fighter.
FighterMoveSet TestMoveSet() {
  FighterMoveSet set;
  set.title = "Test Fighter's State Machine";
  FillEnters(set, std::make_integer_sequence<int, kFighterStateCount>());
  // The same execute handler in every state, so queued events are raised whichever state is
  // current.
  for (auto& roles : set.handlers) roles[kExecuteHandler] = SlotHandler<RaiseQueued>;
  SetCharacterGuards<TestMoveFinished, TestOnGround, TestHealthAtMostHalf, TestHealthNotOne>(set);
  set.jumpAction = TestJump;
  return set;
}

// Each variant changes one row guard in Build, standing for one fighter's choice in its table.
enum Variant { kTemplate, kKadrelLike, kVessikLike, kValtrinLike, kGrisholtLike };

FighterMoveSet g_moveSet;
// Has the signature BuildWith takes; it reads g_moveSet, so g_moveSet must be set before BuildWith
// runs.
void BuildTestFighter(FighterStateMachine& machine, PlayerSlot* slot) { machine.InstallMoveSet(g_moveSet, slot); }

// An empty mask gives a default, not valid word, which is the "no key held" case; any other mask
// gets the valid bit.
CommandWord Word(uint32_t keys) { return keys ? CommandWord(CommandWord::kValid | keys, 0) : CommandWord(); }

class FighterMachine : public ::testing::Test {
 protected:
  void SetUp() override { g = World(); }
  void Build(Variant variant = kTemplate) {
    // Rebuilt from scratch so that a change made by an earlier variant does not carry over.
    g_moveSet = TestMoveSet();
    if (variant == kKadrelLike) g_moveSet.standToSpecialAttack4 = RowGuard::AlwaysAllow;
    if (variant == kVessikLike) g_moveSet.standToSpecialAttack2 = RowGuard::IsSpecialPressed;
    if (variant == kValtrinLike) g_moveSet.aerialToAerialSpecialAttack = RowGuard::NeverAllow;
    if (variant == kGrisholtLike) g_moveSet.aerialToAerialSpecialAttack = RowGuard::IsSpecialPressed;
    machine.BuildWith(BuildTestFighter, &slot);
    g.machine = &machine;
    // Cleared so that anything logged while building stays out of a case's expected log.
    g.log.clear();
  }

  FighterStateMachine machine;
  PlayerSlot slot;
};

TEST_F(FighterMachine, HeldAndPressedWordsOverTheSharedTransitions) {
  struct Case {
    const char* what;
    FS from;
    uint32_t held, pressed;
    FS to;
    Variant variant = kTemplate;
    int health = 200;
    bool onGround = true;
    bool moveFinished = false;
  } cases[] = {
      {"down crouches", FS::Stand, D, 0, FS::Crouch},
      {"direction from crouch walks", FS::Crouch, L, 0, FS::Walk},
      {"down with attack newly pressed", FS::Crouch, D | A, A, FS::CrouchingForwardAttack},
      {"parry", FS::Stand, P, P, FS::Parry},
      {"no parry at health 1", FS::Stand, P, P, FS::Stand, kTemplate, 1},
      {"walk left", FS::Stand, L, 0, FS::Walk},
      {"walk right", FS::Stand, R, R, FS::Walk},
      {"left held walks on", FS::Walk, L, 0, FS::Walk},
      {"jump on up newly pressed", FS::Stand, U, U, FS::Aerial},
      {"up held, not pressed: no jump", FS::Stand, U, 0, FS::Stand},
      {"up held on ground in Walk: the row refuses", FS::Walk, U, 0, FS::Walk},
      {"attack newly pressed", FS::Stand, A, A, FS::NormalStandAttack},
      {"attack held does not attack again", FS::Stand, A, 0, FS::Stand},
      {"left and attack pressed together", FS::Stand, L | A, L | A, FS::StrongStandAttack},
      {"attack added while walking left", FS::Walk, L | A, A, FS::StrongStandAttack},
      {"walk rows need no new press", FS::Walk, L | A, 0, FS::StrongStandAttack},
      {"left, right and attack match nothing", FS::Stand, L | R | A, L | R | A, FS::Stand},
      {"left, attack and parry match nothing", FS::Stand, L | A | P, L | A | P, FS::Stand},
      {"no key held: the word is not valid", FS::Stand, 0, 0, FS::Stand},
      {"dodge", FS::Stand, R | P, P, FS::Dodge},
      {"taunt needs a direction and parry newly pressed", FS::Stand, D | P, D | P, FS::Taunt},
      {"taunt refused on parry alone pressed", FS::Stand, D | P, P, FS::Stand},
      {"parry to taunt on down newly pressed", FS::Parry, D | P, D, FS::Taunt},
      {"special newly pressed", FS::Stand, S, S, FS::SpecialAttack1},
      {"side special on a new direction", FS::Stand, L | S, L, FS::SpecialAttack2},
      {"side special on special alone pressed refused", FS::Stand, L | S, S, FS::Stand},
      {"Vessik: side special on special pressed", FS::Stand, L | S, S, FS::SpecialAttack2, kVessikLike},
      {"Vessik: not on a direction pressed", FS::Stand, L | S, L, FS::Stand, kVessikLike},
      {"fourth special refused", FS::Stand, U | S, U | S, FS::Stand},
      {"Kadrel: fourth special", FS::Stand, U | S, 0, FS::SpecialAttack4, kKadrelLike},
      {"best special at half health", FS::Stand, A | S, S, FS::BestSpecialAttack, kTemplate, 100},
      {"no best special above half health", FS::Stand, A | S, S, FS::Stand, kTemplate, 101},
      {"down with special from Stand does nothing", FS::Stand, D | S, D | S, FS::Stand},
      {"down with special from Walk", FS::Walk, D | S, 0, FS::SpecialAttack3},
      {"aerial special", FS::Aerial, U | R | S, 0, FS::AerialSpecialAttack},
      {"Valtrin: no aerial special", FS::Aerial, S, S, FS::Aerial, kValtrinLike},
      {"Grisholt: aerial special only newly pressed", FS::Aerial, S, 0, FS::Aerial, kGrisholtLike},
      {"Grisholt: aerial special pressed", FS::Aerial, S, S, FS::AerialSpecialAttack, kGrisholtLike},
      {"aerial down attack", FS::Aerial, D | L | A, A, FS::AerialDownAttack},
      {"up attack interrupted by a direction", FS::NormalUpAttack, R, 0, FS::Walk},
      {"parry left by a direction", FS::Parry, L, 0, FS::Walk},
      {"side special walks on a new direction once finished", FS::SpecialAttack2, R, R, FS::Walk, kTemplate, 200, true,
       true},
      {"side special not finished", FS::SpecialAttack2, R, R, FS::SpecialAttack2},
      {"side special finished, direction only held", FS::SpecialAttack2, R, 0, FS::SpecialAttack2, kTemplate, 200,
       true, true},
      {"first special walks once finished", FS::SpecialAttack1, L, 0, FS::Walk, kTemplate, 200, true, true},
      {"attack held keeps the crouch", FS::Crouch, D | A, 0, FS::Crouch},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset per case, since earlier cases changed health, ground contact or the jump count.
    g = World();
    Build(c.variant);
    g.health = c.health;
    g.onGround = c.onGround;
    g.moveFinished = c.moveFinished;
    // The start state is set directly, so no enter handler runs and only the way out of it is
    // tested.
    machine.m_current = StateId(c.from);
    slot.m_held = Word(c.held);
    slot.m_pressed = Word(c.pressed);
    machine.Update(&slot);
    // On failure, streams the name of the state actually reached.
    EXPECT_EQ(machine.CurrentState(), c.to) << kFighterStateNames[machine.m_current];
    // Only a row that enters Aerial from another state runs the jump action, once; the
    // Aerial-to-Aerial cases expect none.
    EXPECT_EQ(g.jumps, c.to == FS::Aerial && c.from != FS::Aerial ? 1 : 0);
  }
}

TEST_F(FighterMachine, WordsDifferingOnlyInUncomparedBitsStillMatch) {
  Build();
  CommandWord held = Word(L);
  // Player, count, changed, pressed-word and accept bits are all added, and none of them is
  // compared, so left still walks.
  held.SetPlayer(5);
  held.SetCount(1);
  held.word0 |= CommandWord::kChanged | CommandWord::kPressedWord;
  held.word1 |= CommandWord::kAccept;
  slot.m_held = held;
  machine.Update(&slot);
  EXPECT_EQ(machine.CurrentState(), FS::Walk);
  // A key combined with an event is a trigger of its own, and matches no row.
  machine.HandleCommand(CommandWord(CommandWord::kValid | A, CommandWord::kHit), &slot);
  EXPECT_EQ(machine.CurrentState(), FS::Walk);
}

TEST_F(FighterMachine, FirstEqualWordEndsTheSearchEvenWhenItsGuardRefuses) {
  Build();
  // Let the later Damaged row accept {attack} too: the refused Attack row still hides it.
  machine.m_triggers[StateId(FS::Stand)][13][1] = Word(A);
  // Attack held but not newly pressed: the Attack row's word is equal but its guard refuses, and
  // Stand stays.
  slot.m_held = Word(A);
  machine.Update(&slot);
  EXPECT_EQ(machine.CurrentState(), FS::Stand);
  // With attack newly pressed, the same first row's guard passes.
  slot.m_pressed = Word(A);
  machine.Update(&slot);
  EXPECT_EQ(machine.CurrentState(), FS::NormalStandAttack);
}

TEST_F(FighterMachine, EventsRaisedInsideARunningHandlerGoOnInTheNewState) {
  constexpr uint32_t kHit = CommandWord::kHit, kKilled = CommandWord::kKilled, kAir = CommandWord::kAirborne,
                     kRespawn = CommandWord::kRespawn, kDone = CommandWord::kMoveFinished;
  // Each case lists the events raised from inside the execute handler and the exact log: an enter
  // line for each transition, then the state after each event.
  struct Case {
    const char* what;
    FS from;
    std::vector<uint32_t> events;
    std::string log;
    FS to;
    bool moveFinished = false;
    bool onGround = true;
  } cases[] = {
      {"hit, then killed matched in Damaged", FS::Stand, {kHit, kKilled},
       "enter Damaged; now Damaged; enter Dead; now Dead; handler goes on; ", FS::Dead},
      {"killed in Stand has no row", FS::Stand, {kKilled}, "now Stand; handler goes on; ", FS::Stand},
      {"hit ignored when dead, then respawn", FS::Dead, {kHit, kRespawn},
       "now Dead; enter Stand; now Stand; handler goes on; ", FS::Stand},
      {"walking off a ledge", FS::Walk, {kAir}, "enter Aerial; now Aerial; handler goes on; ", FS::Aerial, false, false},
      {"landing, then no direction held", FS::Aerial, {kDone, kDone},
       "enter Walk; now Walk; enter Stand; now Stand; handler goes on; ", FS::Stand},
      {"special not finished refuses moveFinished", FS::SpecialAttack1, {kDone},
       "now Special Attack #1; handler goes on; ", FS::SpecialAttack1},
      {"special finished", FS::SpecialAttack1, {kDone}, "enter Stand; now Stand; handler goes on; ", FS::Stand, true},
      {"airborne in Stand needs up newly pressed", FS::Stand, {kAir}, "now Stand; handler goes on; ", FS::Stand},
      {"dodge falls without the jump action", FS::Dodge, {kAir}, "enter Aerial; now Aerial; handler goes on; ",
       FS::Aerial},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g = World();
    Build();
    // Set before Update, because the rows matched by the raised events consult these guards.
    g.moveFinished = c.moveFinished;
    g.onGround = c.onGround;
    // Set directly, so the start state's enter handler does not log.
    machine.m_current = StateId(c.from);
    g.events = c.events;
    machine.Update(&slot);  // nothing held: only the execute handler runs
    EXPECT_EQ(g.log, c.log);
    EXPECT_EQ(machine.CurrentState(), c.to);
    EXPECT_EQ(g.jumps, c.from == FS::Walk ? 1 : 0);  // Walk's row into Aerial carries the jump
  }
}

TEST_F(FighterMachine, BuildRegistersTheStatesAndTheSharedRows) {
  Build();
  EXPECT_TRUE(machine.m_initialized);
  EXPECT_EQ(machine.m_name, "Test Fighter's State Machine");
  EXPECT_EQ(machine.CurrentState(), FS::Stand);
  // Twenty-four states are registered; the names checked at 0, 11 and 23 fix the order of their
  // ids.
  ASSERT_EQ(machine.m_states.size(), 24u);
  EXPECT_STREQ(machine.m_states[0].m_name, "Normal stand attack");
  EXPECT_STREQ(machine.m_states[11].m_name, "Special Attack #4");
  EXPECT_STREQ(machine.m_states[23].m_name, "Aerial");
  // Jump and Frozen: registered, no row leads into or out of them.
  for (int i = 0; i < kCommonTransitionCount; ++i) {
    const FighterTransitionRow& row = kCommonTransitions[i];
    EXPECT_NE(row.target, FS::Jump);
    EXPECT_NE(row.target, FS::Frozen);
  }
  EXPECT_TRUE(machine.m_states[StateId(FS::Jump)].m_transitions.empty());
  // Stand has 14 rows, so the Damaged row changed in the earlier test, Stand's row 13, is its
  // last.
  EXPECT_EQ(machine.m_states[StateId(FS::Stand)].m_transitions.size(), 14u);
  EXPECT_EQ(machine.m_states[StateId(FS::Walk)].m_transitions.size(), 12u);
  // Rows with no guard or action at all, the jump rows, and an ordinary row.
  const Transition& dodgeAir = machine.m_states[StateId(FS::Dodge)].m_transitions[2];
  EXPECT_EQ(dodgeAir.m_guard, nullptr);
  EXPECT_EQ(dodgeAir.m_action, nullptr);
  // Action tables: Stand's row 0 and Walk's row 1 carry TestJump, Dead's row 0 has none, and
  // Stand's row 1 has NoAction.
  EXPECT_EQ(machine.m_actions[StateId(FS::Dead)][0], nullptr);
  EXPECT_EQ(machine.m_actions[StateId(FS::Stand)][0], &TestJump);
  EXPECT_EQ(machine.m_actions[StateId(FS::Walk)][1], &TestJump);
  EXPECT_EQ(machine.m_actions[StateId(FS::Stand)][1], &NoAction);
  // Stand's row 7, the fourth special, is NeverAllow in the template; the Kadrel-like variant sets
  // AlwaysAllow there.
  EXPECT_EQ(machine.m_guards[StateId(FS::Stand)][7], &NeverAllow);
  // A row can hold several trigger words; Aerial's row 4 has down, left and special as word 8 and
  // the default empty word as word 9.
  EXPECT_TRUE(machine.m_triggers[StateId(FS::Aerial)][4][8] == Word(D | L | S));
  EXPECT_TRUE(machine.m_triggers[StateId(FS::Aerial)][4][9] == CommandWord());
}

TEST_F(FighterMachine, FighterWithoutFourthSpecialLeavesItsRowsUnset) {
  g_moveSet = TestMoveSet();
  // Without the fourth special's rows, its 5 transitions still exist, but their guard and action
  // slots stay null.
  g_moveSet.specialAttack4Rows = false;
  g_moveSet.handlers[StateId(FS::SpecialAttack4)][kEnterHandler] = nullptr;
  machine.BuildWith(BuildTestFighter, &slot);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(machine.m_guards[StateId(FS::SpecialAttack4)][k], nullptr);
    EXPECT_EQ(machine.m_actions[StateId(FS::SpecialAttack4)][k], nullptr);
  }
  EXPECT_EQ(machine.m_states[StateId(FS::SpecialAttack4)].m_transitions.size(), 5u);
}

TEST_F(FighterMachine, IncompleteMoveSetIsRefusedAndChangesNothing) {
  g_moveSet = TestMoveSet();
  // One missing guard makes the install throw, with the move set's title in the text.
  g_moveSet.isMoveFinished = nullptr;
  try {
    machine.BuildWith(BuildTestFighter, &slot);
    FAIL() << "incomplete move set accepted";
  } catch (const ErrorMessage& e) {
    EXPECT_STREQ(e.Text(), "(FighterStateMachine::InstallMoveSet) Incomplete Move Set: Test Fighter's State Machine");
  }
  // The throw comes before anything is stored: the machine is not initialized and Stand's guards
  // are still null.
  EXPECT_FALSE(machine.m_initialized);
  EXPECT_EQ(machine.m_guards[StateId(FS::Stand)][1], nullptr);
  g_moveSet = TestMoveSet();
  g_moveSet.standToSpecialAttack4 = RowGuard::None;  // a fighter's choice must name a guard
  EXPECT_THROW(machine.BuildWith(BuildTestFighter, &slot), ErrorMessage);
}

TEST_F(FighterMachine, UnbuiltMachineIgnoresCommandsAndUpdates) {
  // -1 means there is no current state before any build.
  EXPECT_EQ(machine.m_current, -1);
  slot.m_held = Word(L);
  machine.Update(&slot);
  machine.HandleCommand(Word(L), &slot);
  EXPECT_EQ(machine.m_current, -1);
  // Ids outside the fighter range, among them 0 and one past the last type, build nothing.
  for (uint32_t type : {0u, 99u, kFirstFighterType + kFighterTypeCount, 666u}) {
    machine.BuildForType(type, &slot);
    EXPECT_FALSE(machine.m_initialized) << type;
  }
  try {
    // Unlike Update and HandleCommand, which do nothing, a direct execute on an unbuilt machine
    // throws.
    machine.ExecuteCurrentState(&slot);
    FAIL() << "no error thrown";
  } catch (const ErrorMessage& e) {
    EXPECT_STREQ(e.Text(), "(StateMachine::ExecuteCurrentState) State Machine Not Initialized");
  }
}

TEST_F(FighterMachine, ResetClearsEverythingAndTheMachineBuildsAgain) {
  Build();
  slot.m_held = Word(L);
  machine.Update(&slot);
  // Reset empties the states and puts every table back to the values of a default-constructed
  // machine.
  machine.Reset();
  EXPECT_FALSE(machine.m_initialized);
  EXPECT_EQ(machine.m_current, -1);
  EXPECT_TRUE(machine.m_states.empty());
  FighterStateMachine fresh;
  EXPECT_TRUE(machine.m_triggers == fresh.m_triggers);
  EXPECT_TRUE(machine.m_handlers == fresh.m_handlers);
  EXPECT_TRUE(machine.m_guards == fresh.m_guards);
  EXPECT_TRUE(machine.m_actions == fresh.m_actions);
  machine.Update(&slot);  // harmless after reset
  // Built twice without a reset: the second build replaces the first.
  Build();
  Build(kKadrelLike);
  // Counts match a single build, so the second build did not append rows to the first.
  EXPECT_EQ(machine.m_states.size(), 24u);
  EXPECT_EQ(machine.m_states[StateId(FS::Stand)].m_transitions.size(), 14u);
  // Up and special held with nothing pressed reach SpecialAttack4, so the second build's
  // Kadrel-like guard is the one in force.
  slot.m_held = Word(U | S);
  machine.Update(&slot);
  EXPECT_EQ(machine.CurrentState(), FS::SpecialAttack4);
}

}  // namespace
