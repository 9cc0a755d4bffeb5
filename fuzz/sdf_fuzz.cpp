// The object, sprite and player data file loader on arbitrary bytes (seeded with .sdf files).
#include "fileio_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fileio_fuzz::ObjectFile(data, size);
}
