// The object, sprite and player data file loader on arbitrary bytes (seeded with .pdf files), then a
// match whose fighters are loaded from the bytes as a player file.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::ObjectFile(data, size);
  match_fuzz::PlayWithObjectFile(std::span(data, size), match_fuzz::kFighterPlayerFile,
                                 match_fuzz::kFighterCollisionFile, false);
  return 0;
}
