// The object, sprite and player data file loader on arbitrary bytes (seeded with .pdf files), then a
// match whose fighters are loaded from the bytes as the player file of the fighter they carry.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::ObjectFile(data, size);
  match_fuzz::PlayWithPlayerFile(std::span(data, size));
  return 0;
}
