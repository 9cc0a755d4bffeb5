/*
 * Checks a StateMachine whose states carry enter, execute and exit handlers and numbered
 * transition rows, each row with an optional guard, an optional action and a target state. Every
 * handler gets the same opaque context pointer, here a Log, so the order in which handlers ran can
 * be compared as one string. Initialize runs the start state's enter once and drops any earlier
 * build; AddState and AddTransition then build the table. TakeTransition runs guard, exit, action
 * and enter in that order. ExecuteCurrentState throws until the machine is initialized, and
 * Shutdown of an initialized machine empties it for a fresh build.
 */
#include <gtest/gtest.h>

#include <string>

#include "fighters/state_machine.h"
#include "shell/error_message.h"

namespace {

// The context every handler gets: a log of what ran, and switches the guards read.
struct Log {
  // Each handler appends its name and a space, so a whole run reads as one exact string.
  std::string text;
  // What Guard returns; false refuses a guarded row.
  bool allow = true;
  // Lets a handler call back into the machine that runs it; null unless a test sets it.
  StateMachine* machine = nullptr;
};

// Valid only when the context the machine was given really is a Log.
Log& L(void* c) { return *static_cast<Log*>(c); }

void EnterA(void* c) { L(c).text += "enterA "; }
void ExitA(void* c) { L(c).text += "exitA "; }
void ExecA(void* c) { L(c).text += "execA "; }
void EnterB(void* c) { L(c).text += "enterB "; }
void ExitB(void* c) { L(c).text += "exitB "; }
void EnterC(void* c) { L(c).text += "enterC "; }
void Act(void* c) { L(c).text += "act "; }
// Guard logs before it answers, so a refused row still leaves "guard " in the log.
bool Guard(void* c) {
  L(c).text += "guard ";
  return L(c).allow;
}

// States A = 0, B = 1, C = 2; A row 0 -> B (guarded, with action), A row 1 -> A, B row 0 -> C.
void Build(StateMachine& m, Log& log) {
  m.Initialize("Test Machine", 0, EnterA, &log);
  EXPECT_EQ(m.AddState(EnterA, ExecA, ExitA, "A"), 0);
  EXPECT_EQ(m.AddState(EnterB, nullptr, ExitB, "B"), 1);
  EXPECT_EQ(m.AddState(EnterC, nullptr, nullptr, "C"), 2);
  // Row numbers count per state: A gets rows 0 and 1, and B's first row is 0 again.
  EXPECT_EQ(m.AddTransition(0, Guard, Act, 1), 0);
  EXPECT_EQ(m.AddTransition(0, nullptr, Act, 0), 1);
  EXPECT_EQ(m.AddTransition(1, nullptr, nullptr, 2), 0);
  // Drops the "enterA " that Initialize logged, so each test sees only what runs after the build.
  log.text.clear();
}

TEST(StateMachine, NeverInitialisedMachineThrowsOnExecuteAndKeepsItsStatesOnShutdown) {
  StateMachine m;
  Log log;
  EXPECT_EQ(m.m_current, -1);
  EXPECT_FALSE(m.m_initialized);
  m.AddState(EnterA, ExecA, ExitA, "A");
  m.Shutdown();
  EXPECT_EQ(m.m_states.size(), 1u);
  // With current at -1 and no rows, nothing runs and nothing throws.
  m.TakeTransition(0, &log);
  try {
    m.ExecuteCurrentState(&log);
    FAIL() << "no error thrown";
  } catch (const ErrorMessage& e) {
    EXPECT_STREQ(e.Text(), "(StateMachine::ExecuteCurrentState) State Machine Not Initialized");
  }
  EXPECT_EQ(log.text, "");
}

TEST(StateMachine, InitializeRunsTheStartEnterOnceAndDiscardsAnEarlierBuild) {
  StateMachine m;
  Log log;
  Build(m, log);
  char name[] = "Second";
  // A second Initialize with start 2 discards the three states of the first build.
  m.Initialize(name, 2, EnterC, &log);
  name[0] = 'X';  // the machine keeps its own copy
  EXPECT_EQ(log.text, "enterC ");
  EXPECT_EQ(m.m_name, "Second");
  EXPECT_TRUE(m.m_initialized);
  EXPECT_EQ(m.m_current, 2);  // the start state before any state is registered
  EXPECT_TRUE(m.m_states.empty());
  // Executing or transitioning with an unregistered current state does nothing.
  m.ExecuteCurrentState(&log);
  m.TakeTransition(0, &log);
  EXPECT_EQ(log.text, "enterC ");
}

TEST(StateMachine, TransitionRunsExitActionEnterInOrder) {
  struct Case {
    const char* what;
    int32_t start;
    uint32_t row;
    bool allow;
    const char* log;
    int32_t after;
  } cases[] = {
      {"guarded row allowed", 0, 0, true, "guard exitA act enterB ", 1},
      {"guarded row refused changes nothing", 0, 0, false, "guard ", 0},
      {"into the state itself runs exit and enter again", 0, 1, true, "exitA act enterA ", 0},
      {"null guard and action, no enter", 1, 0, false, "exitB enterC ", 2},
      {"row past the state's rows", 0, 2, true, "", 0},
      {"row far past, compared unsigned", 0, 0xFFFFFFFFu, true, "", 0},
      {"state without rows", 2, 0, true, "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StateMachine m;
    Log log;
    Build(m, log);
    // Sets the start state directly, so no enter handler runs before the transition under test.
    m.m_current = c.start;
    log.allow = c.allow;
    m.TakeTransition(c.row, &log);
    EXPECT_EQ(log.text, c.log);
    EXPECT_EQ(m.m_current, c.after);
  }
}

TEST(StateMachine, AddTransitionRefusesUnregisteredStatesAtBuildTime) {
  StateMachine m;
  Log log;
  Build(m, log);
  // A duplicate row to the same target is accepted and numbered on after A's rows 0 and 1.
  EXPECT_EQ(m.AddTransition(0, nullptr, nullptr, 2), 2);
  EXPECT_EQ(m.AddTransition(0, nullptr, nullptr, 2), 3);
  // A from-state or target outside 0..2 throws, and the row count stays at 4, so a refused row is
  // never added.
  for (auto [state, target] : {std::pair{0, 3}, {0, -1}, {3, 0}, {-1, 0}}) {
    try {
      m.AddTransition(state, nullptr, nullptr, target);
      ADD_FAILURE() << state << " -> " << target << " accepted";
    } catch (const ErrorMessage& e) {
      EXPECT_NE(std::string(e.Text()).find("(StateMachine::AddTransition)"), std::string::npos);
    }
  }
  EXPECT_EQ(m.m_states[0].m_transitions.size(), 4u);
  // A machine of 23 states hands out 23 next.
  while (m.m_states.size() < 23) m.AddState(nullptr, nullptr, nullptr, "x");
  EXPECT_EQ(m.AddState(nullptr, nullptr, nullptr, "x"), 23);
}

// An enter handler that takes a further transition from inside itself, then goes on.
void EnterBAndMoveOn(void* c) {
  L(c).text += "enterB ";
  // The nested transition runs to its end before this handler goes on, and it uses B's rows, so
  // current is already B when B's enter runs.
  L(c).machine->TakeTransition(0, c);
  L(c).text += "enterB-continues ";
}
void ExecuteRaising(void* c) {
  L(c).text += "execA ";
  L(c).machine->TakeTransition(0, c);
  L(c).text += "execA-continues ";
}

TEST(StateMachine, HandlersMayTakeTransitionsWhileTheyRun) {
  StateMachine m;
  Log log;
  log.machine = &m;
  m.Initialize("Nested", 0, EnterA, &log);
  m.AddState(EnterA, ExecuteRaising, ExitA, "A");
  m.AddState(EnterBAndMoveOn, nullptr, ExitB, "B");
  m.AddState(EnterC, nullptr, nullptr, "C");
  m.AddTransition(0, nullptr, Act, 1);
  m.AddTransition(1, nullptr, nullptr, 2);
  log.text.clear();
  m.ExecuteCurrentState(&log);
  // Trace: execA takes A's row 0 (exitA act enterB); enterB takes B's row 0 (exitB enterC); then
  // enterB and execA resume in that order.
  EXPECT_EQ(log.text, "execA exitA act enterB exitB enterC enterB-continues execA-continues ");
  EXPECT_EQ(m.m_current, 2);
}

TEST(StateMachine, ShutdownEmptiesTheMachineAndItCanBeBuiltAgain) {
  StateMachine m;
  Log log;
  Build(m, log);
  m.Shutdown();
  EXPECT_FALSE(m.m_initialized);
  EXPECT_EQ(m.m_current, -1);
  EXPECT_TRUE(m.m_states.empty());
  EXPECT_TRUE(m.m_name.empty());
  // After Shutdown the machine counts as never initialized again.
  EXPECT_THROW(m.ExecuteCurrentState(&log), ErrorMessage);
  m.Shutdown();  // harmless twice
  // A rebuild on the same machine works, and allow is still true, so the guarded row moves A to B.
  Build(m, log);
  m.TakeTransition(0, &log);
  EXPECT_EQ(m.m_current, 1);
}

}  // namespace
