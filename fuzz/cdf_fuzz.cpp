// The collision data file loader on arbitrary bytes.
#include "fileio_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fileio_fuzz::CollisionFile(data, size);
}
