#include "fighters/fighter_state_machine.h"
#include "fighters/kadrel.h"

// Each fighter's builder, by type - 100. A fighter whose move set is not in the game yet has none,
// and BuildForType leaves its machine unbuilt.
FighterBuilder FighterBuilderFor(uint32_t fighterType) {
  static constexpr FighterBuilder kBuilders[kFighterTypeCount] = {
      BuildKadrelStateMachine,  // 100 Kadrel
      nullptr,  // 101 Commando
      nullptr,  // 102 ElderTavin
      nullptr,  // 103 Valtrin
      nullptr,  // 104 Morrek
      nullptr,  // 105 Grisholt
      nullptr,  // 106 Drubble
      nullptr,  // 107 Vessik
      nullptr,  // 108 Belgrin
      nullptr,  // 109 Torvik
  };
  return IsFighterType(fighterType) ? kBuilders[fighterType - kFirstFighterType] : nullptr;
}
