// The object, sprite and player data file loader on arbitrary bytes (seeded with .sdf files), then a
// match on a level whose platforms are loaded from the bytes as a sprite file.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::ObjectFile(data, size);
  match_fuzz::PlayWithObjectFile(std::span(data, size), match_fuzz::kObjectSpriteFile,
                                 match_fuzz::kObjectCollisionFile, true);
  return 0;
}
