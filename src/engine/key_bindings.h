#pragma once
// The user's bindings of the action map as a small text file a person can read and edit.
#include <array>
#include <iosfwd>
#include <string>

#include "engine/input.h"
#include "platform/input.h"

using KeyBindings = std::array<platform::Control, kInputActionCount>;

// The kind of control an action entry takes.
platform::ControlKind ControlKindOf(InputSemantic semantic);
KeyBindings DefaultKeyBindings();
// Reads a bindings file of this map; entries it leaves out keep their default. On any fault the
// reason, and nothing is taken from the file.
bool ParseKeyBindings(std::istream& in, const InputActionFormat& format, KeyBindings& bindings, std::string& reason);
void WriteKeyBindings(std::ostream& out, const InputActionFormat& format, const KeyBindings& bindings);
