// The object, sprite and player data file loader on arbitrary bytes (seeded with .odf files), then a
// match on a level whose repeated platforms are drawn from the bytes as an object file.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::ObjectFile(data, size);
  match_fuzz::PlayWithObjectFile(std::span(data, size), match_fuzz::kObjectDrawableFile, nullptr, true);
  return 0;
}
