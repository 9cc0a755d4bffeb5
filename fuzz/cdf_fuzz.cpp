// The collision data file loader on arbitrary bytes, then a match on a level whose platforms take
// their boxes from the bytes.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::CollisionFile(data, size);
  match_fuzz::PlayWithCollisionFile(std::span(data, size));
  return 0;
}
