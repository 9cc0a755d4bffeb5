#pragma once
#include <cstdint>
#include <string>
#include <vector>

// A small finite-state machine driven by its owner: states with enter, execute and exit handlers,
// and per state an indexed list of guarded transitions. The machine knows nothing of what its
// states mean; it hands one opaque context pointer to every handler, guard and action.

using StateHandler = void (*)(void* context);
using TransitionGuard = bool (*)(void* context);  // true: the transition may be taken
using TransitionAction = void (*)(void* context);

struct Transition {
  TransitionGuard m_guard = nullptr;    // null: always allowed
  TransitionAction m_action = nullptr;  // null: no action
  int32_t m_target = -1;

  bool IsAllowed(void* context) const { return m_guard == nullptr || m_guard(context); }
  void RunAction(void* context) const {
    if (m_action) m_action(context);
  }
  int32_t GetTarget() const { return m_target; }
};

struct State {
  StateHandler m_enter = nullptr;
  StateHandler m_execute = nullptr;
  StateHandler m_exit = nullptr;
  const char* m_name = nullptr;  // not owned
  std::vector<Transition> m_transitions;  // index = transition row

  void Enter(void* context) const {
    if (m_enter) m_enter(context);
  }
  void Execute(void* context) const {
    if (m_execute) m_execute(context);
  }
  void Exit(void* context) const {
    if (m_exit) m_exit(context);
  }
  bool IsTransitionAllowed(std::size_t row, void* context) const { return m_transitions[row].IsAllowed(context); }
  void RunTransitionAction(std::size_t row, void* context) const { m_transitions[row].RunAction(context); }
  int32_t GetTransitionTarget(std::size_t row) const { return m_transitions[row].GetTarget(); }
  int AddTransition(TransitionGuard guard, TransitionAction action, int32_t target);
};

class StateMachine {
 public:
  StateMachine() = default;
  ~StateMachine();
  StateMachine(const StateMachine&) = delete;
  StateMachine& operator=(const StateMachine&) = delete;

  // Appends a state; returns its id (the number of states before it).
  int AddState(StateHandler enter, StateHandler execute, StateHandler exit, const char* name);
  // Appends a row to the given state's transitions; returns the row. Both the state and the target
  // must already be registered: a bad table is refused here, at build time, with an ErrorMessage,
  // so that no handler ever runs on the way into a state that does not exist.
  int AddTransition(int32_t state, TransitionGuard guard, TransitionAction action, int32_t target);

  // Discards any earlier build, keeps a copy of the name, makes startState current and runs
  // startEnter (given directly: the states are normally registered after this call).
  void Initialize(const char* name, int32_t startState, StateHandler startEnter, void* context);
  // Back to empty and not initialised, current -1. Does nothing on a machine never initialised.
  void Shutdown();

  // Tries row `row` of the current state: a refused guard or a row the state does not have changes
  // nothing; otherwise exit handler, action, new current state, enter handler. Handlers may call
  // this again on the same machine while they run.
  void TakeTransition(uint32_t row, void* context);
  // Runs the current state's execute handler; throws an ErrorMessage when not initialised.
  void ExecuteCurrentState(void* context);

  // True when the machine is initialised and its current state is registered.
  bool HasCurrentState() const {
    return m_initialized && m_current >= 0 && static_cast<std::size_t>(m_current) < m_states.size();
  }

  std::vector<State> m_states;  // index = state id
  int32_t m_current = -1;       // -1 until initialised and after shutdown
  std::string m_name;
  bool m_initialized = false;
};
