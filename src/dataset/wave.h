#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace dataset {

constexpr int kSampleRate = 22050;

// Mono samples in -1..1.
using Samples = std::vector<float>;

// A mono 16-bit PCM WAVE file: RIFF head, a 16-byte format chunk and the data chunk, the
// data padded so that every chunk starts and ends on a 4-byte boundary.
std::vector<uint8_t> EncodeWave(const Samples& samples, int sampleRate = kSampleRate);

// The 16-bit mono samples of a PCM WAVE file, searching its chunks; sizes that run past the
// end of the file (as a writer to a pipe leaves them) are cut to what is there.
// Throws std::runtime_error when the file is no mono 16-bit PCM WAVE.
Samples DecodeWave(const std::vector<uint8_t>& bytes, int* sampleRate = nullptr);

std::vector<uint8_t> ReadFileBytes(const std::string& path);

}  // namespace dataset
