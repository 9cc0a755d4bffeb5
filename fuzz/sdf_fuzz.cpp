// The object, sprite and player data file loader on arbitrary bytes (seeded with .sdf files), then
// matches with the bytes as a sprite file in each role: the level's platforms, a projectile, a food.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::ObjectFile(data, size);
  match_fuzz::PlayWithSpriteFile(std::span(data, size));
  return 0;
}
