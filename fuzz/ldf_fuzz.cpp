// The level data file loader, navigation graph included, on arbitrary bytes, then a match on the
// level, with a computer player finding its way over the graph.
#include "fileio_fuzz.h"
#include "match_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fileio_fuzz::LevelFile(data, size);
  match_fuzz::PlayWithLevelFile(std::span(data, size));
  return 0;
}
