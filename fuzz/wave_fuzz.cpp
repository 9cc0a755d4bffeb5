// The WAVE reader on arbitrary bytes: it either finds the chunks or throws its message, and
// never reads outside the bytes it was given.
#include <cstddef>
#include <cstdint>

#include "engine/sound.h"
#include "shell/error_message.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const WaveFile wave = ParseWave(data, size, "fuzz.wav");
    if (wave.sampleOffset + wave.sampleBytes > size) __builtin_trap();
    uint8_t sum = 0;
    for (std::size_t i = 0; i < wave.sampleBytes; ++i) sum = static_cast<uint8_t>(sum ^ data[wave.sampleOffset + i]);
    volatile uint8_t sink = sum;
    (void)sink;
  } catch (const ErrorMessage&) {
  }
  return 0;
}
