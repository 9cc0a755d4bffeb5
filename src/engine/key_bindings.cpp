/*
 * Reads and writes the user's bindings file: a header line naming the action map, then one
 * "<entry> <action> = <control>" line per entry of InputActionTable. Parsing starts from the
 * defaults built from each entry's defaultControl, so entries the file leaves out keep them. The
 * caller's bindings are replaced only when the whole file passes; the first faulty line stops the
 * read, with a reason that begins with its line number. WriteKeyBindings emits comment lines, the
 * header and every entry in table order, in the line layout the parser reads. ControlKindOf ties
 * an entry's semantic to the only control kind, besides none, that may drive it.
 */
#include "engine/key_bindings.h"

#include <istream>
#include <ostream>

namespace {

// The header is the map's name and its identifier's text, joined by one space. A file must carry
// it exactly as its first line that is neither blank nor a comment, so a file written for another
// map name or identifier is refused.
std::string MapHeader(const InputActionFormat& format) {
  return std::string(format.name) + " " + format.guid.ToString();
}

}  // namespace

// Any semantic other than Key or ControllerAxis, including a value outside the enum, maps to
// Button.
platform::ControlKind ControlKindOf(InputSemantic semantic) {
  switch (semantic) {
    case InputSemantic::Key:
      return platform::ControlKind::Key;
    case InputSemantic::ControllerAxis:
      return platform::ControlKind::Axis;
    default:
      return platform::ControlKind::Button;
  }
}

// Index i always holds the binding of table entry i, so an action listed more than once (Jump
// appears three times) gets a separate binding for each entry.
KeyBindings DefaultKeyBindings() {
  KeyBindings bindings;
  for (int i = 0; i < kInputActionCount; ++i) {
    const InputActionEntry& entry = InputActionTable[i];
    switch (entry.semantic) {
      case InputSemantic::Key:
        bindings[i] = platform::KeyControl(entry.defaultControl);
        break;
      case InputSemantic::ControllerAxis:
        bindings[i] = platform::AxisControl(entry.defaultControl);
        break;
      case InputSemantic::ControllerButton:
        bindings[i] = platform::ButtonControl(entry.defaultControl);
        break;
    }
  }
  return bindings;
}

bool ParseKeyBindings(std::istream& in, const InputActionFormat& format, KeyBindings& bindings,
                      std::string& reason) {
  // The work is done on a local copy, so a failure part way through leaves the caller's bindings
  // untouched.
  KeyBindings parsed = DefaultKeyBindings();
  bool seen[kInputActionCount] = {};
  bool headerSeen = false;
  std::string line;
  for (int lineNumber = 1; std::getline(in, line); ++lineNumber) {
    // Dropping a trailing carriage return lets files saved with Windows line endings parse.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank and '#' lines are skipped even before the header, but they still advance lineNumber,
    // so reasons point at the real line in the file.
    if (line.empty() || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    if (!headerSeen) {
      if (line != MapHeader(format)) {
        reason = where + "expected \"" + MapHeader(format) + "\"";
        return false;
      }
      headerSeen = true;
      continue;
    }
    // <entry> <action name> = <control>
    size_t digits = 0;
    while (digits < line.size() && digits < 3 && line[digits] >= '0' && line[digits] <= '9') ++digits;
    // The entry number is at most three leading digits. For example, "6 Parry = key D" gives
    // digits 1, equals 7, and the name is substr(2, 5), which is "Parry".
    const size_t equals = line.find(" = ");
    // This rejects a line with no digits, with digits and nothing else, with no space straight
    // after the digits, with no " = ", or with " = " before the digits end. "1234 x" stops at
    // three digits, then fails on '4'.
    if (digits == 0 || digits >= line.size() || line[digits] != ' ' || equals == std::string::npos || equals < digits) {
      reason = where + "not of the form \"<entry> <action> = <control>\"";
      return false;
    }
    // Three digits at most, with no sign, give 0 to 999, so stoi cannot overflow and only the
    // upper bound needs checking.
    const int entry = std::stoi(line.substr(0, digits));
    if (entry >= kInputActionCount) {
      reason = where + "there is no action entry " + std::to_string(entry);
      return false;
    }
    if (seen[entry]) {
      reason = where + "action entry " + std::to_string(entry) + " given twice";
      return false;
    }
    if (line.substr(digits + 1, equals - digits - 1) != InputActionTable[entry].name) {
      reason = where + "action entry " + std::to_string(entry) + " is \"" + InputActionTable[entry].name + "\"";
      return false;
    }
    platform::Control control;
    if (!platform::ParseControl(line.substr(equals + 3), control)) {
      reason = where + "unknown control \"" + line.substr(equals + 3) + "\"";
      return false;
    }
    // A control of kind None (unbound) is accepted for any entry; any other kind must match the
    // entry's semantic.
    if (control.kind != platform::ControlKind::None && control.kind != ControlKindOf(InputActionTable[entry].semantic)) {
      reason = where + "that kind of control cannot drive \"" + InputActionTable[entry].name + "\"";
      return false;
    }
    seen[entry] = true;
    parsed[entry] = control;
  }
  // An empty file, or one holding only blank and comment lines, fails rather than yielding the
  // defaults.
  if (!headerSeen) {
    reason = "no \"" + MapHeader(format) + "\" line";
    return false;
  }
  bindings = parsed;
  return true;
}

void WriteKeyBindings(std::ostream& out, const InputActionFormat& format, const KeyBindings& bindings) {
  out << "# Quorvale key bindings of the action map \"" << format.name << "\".\n"
      << "# One line per action entry: <entry> <action> = <control>, where the control is\n"
      << "# \"key <key name>\", \"button <controller button>\", \"axis <controller axis>\" or \"none\".\n"
      << "# Delete this file to get the default keys back.\n"
      << MapHeader(format) << "\n";
  for (int i = 0; i < kInputActionCount; ++i) {
    // Each line is the index, the table name and the control's name, the same shape that
    // ParseKeyBindings splits on " = ".
    out << i << ' ' << InputActionTable[i].name << " = " << platform::ControlName(bindings[i]) << "\n";
  }
}
