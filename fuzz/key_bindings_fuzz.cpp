// The user's key bindings file: any bytes are refused with a reason or read; what is read is
// written back and reads again to the same bindings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "engine/key_bindings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  InputActionFormat format;
  format.guid = InputGuid{0x666FCCA3, 0x150E, 0x4514, {0xA9, 0xE2, 0xE2, 0x84, 0x49, 0xA7, 0xC4, 0x01}};
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  KeyBindings bindings;
  std::string reason;
  if (!ParseKeyBindings(in, format, bindings, reason)) {
    if (reason.empty()) std::abort();
    return 0;
  }
  std::stringstream written;
  WriteKeyBindings(written, format, bindings);
  KeyBindings again;
  if (!ParseKeyBindings(written, format, again, reason) || again != bindings) std::abort();
  return 0;
}
