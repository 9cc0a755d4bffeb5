/*
 * A general state machine whose states carry enter, execute and exit handlers and an ordered list
 * of guarded transitions, each naming a target by state index. States are added first, then
 * transitions between them; Initialize sets the current state and runs the start enter handler.
 * ExecuteCurrentState runs the current state's execute handler, and TakeTransition follows one row
 * of the current state's list. Initialize calls Shutdown, so on a machine already initialized it
 * empties the states registered before it.
 */
#include "fighters/state_machine.h"

#include "shell/error_message.h"

// The returned index is the row number that TakeTransition later takes for this state.
int State::AddTransition(TransitionGuard guard, TransitionAction action, int32_t target) {
  m_transitions.push_back(Transition{guard, action, target});
  return static_cast<int>(m_transitions.size()) - 1;
}

StateMachine::~StateMachine() { Shutdown(); }

int StateMachine::AddState(StateHandler enter, StateHandler execute, StateHandler exit, const char* name) {
  State state;
  state.m_enter = enter;
  state.m_execute = execute;
  state.m_exit = exit;
  state.m_name = name;
  m_states.push_back(std::move(state));
  return static_cast<int>(m_states.size()) - 1;
}

int StateMachine::AddTransition(int32_t state, TransitionGuard guard, TransitionAction action, int32_t target) {
  // Ids are indices into m_states, so a transition can only reach states already added.
  const auto registered = [this](int32_t id) { return id >= 0 && static_cast<std::size_t>(id) < m_states.size(); };
  if (!registered(state)) throw MakeErrorMessage("(StateMachine::AddTransition) Source State Not Registered");
  if (!registered(target)) throw MakeErrorMessage("(StateMachine::AddTransition) Target State Not Registered");
  return m_states[state].AddTransition(guard, action, target);
}

void StateMachine::Initialize(const char* name, int32_t startState, StateHandler startEnter, void* context) {
  Shutdown();
  m_name = name ? name : "";
  m_current = startState;
  if (startEnter) startEnter(context);
  m_initialized = true;
}

void StateMachine::Shutdown() {
  if (!m_initialized) return;
  m_initialized = false;
  m_states.clear();
  m_states.shrink_to_fit();
  m_name.clear();
  m_current = -1;
}

// A false guard changes nothing; otherwise the order is old exit, action, new state, new enter.
void StateMachine::TakeTransition(uint32_t row, void* context) {
  if (!HasCurrentState()) return;
  const State& from = m_states[m_current];
  if (row >= from.m_transitions.size()) return;
  // Copies, not references: the handlers below may take further transitions on this machine.
  const Transition transition = from.m_transitions[row];
  const StateHandler exit = from.m_exit;
  if (!transition.IsAllowed(context)) return;
  if (exit) exit(context);
  transition.RunAction(context);
  m_current = transition.m_target;
  // Targets are checked when the row is added; this only guards a table rebuilt from a handler.
  if (!HasCurrentState()) return;
  const StateHandler enter = m_states[m_current].m_enter;
  if (enter) enter(context);
}

void StateMachine::ExecuteCurrentState(void* context) {
  // Unlike TakeTransition, which returns quietly, running an uninitialized machine throws.
  if (!m_initialized) throw MakeErrorMessage("(StateMachine::ExecuteCurrentState) State Machine Not Initialized");
  if (!HasCurrentState()) return;
  const StateHandler execute = m_states[m_current].m_execute;
  if (execute) execute(context);
}
