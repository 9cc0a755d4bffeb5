/*
 * Writes and reads mono 16-bit PCM WAVE files held as byte vectors. EncodeWave builds the 44-byte
 * head and the little-endian samples with the Put helpers, and DecodeWave walks the chunks with
 * the Get helpers, taking the first data chunk that follows a valid format chunk. ReadFileBytes
 * loads a whole file so that it can be passed to DecodeWave.
 */
#include "dataset/wave.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "platform/file_write.h"

namespace dataset {

namespace {
// Little-endian: the low byte goes first, as every WAVE field is stored.
void Put16(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(v & 0xFF);
  out.push_back((v >> 8) & 0xFF);
}
// A 32-bit field is two 16-bit halves, the low half first.
void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
// A chunk's four-letter name. (Byte by byte: GCC 12 takes the insertion of a list for an overflow.)
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}
// The top byte is cast to uint32_t because shifting a byte of 128 or more left by 24 as an int
// would overflow. The caller must keep at + 3 inside the vector.
uint32_t Get32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
uint16_t Get16(const std::vector<uint8_t>& b, size_t at) { return static_cast<uint16_t>(b[at] | (b[at + 1] << 8)); }
}  // namespace

std::vector<uint8_t> EncodeWave(const Samples& samples, int sampleRate) {
  // An odd count gets one zero sample, so 3 samples become 4 and the data chunk holds 8 bytes.
  size_t count = samples.size() + (samples.size() & 1);  // even count: 4-byte aligned data
  uint32_t dataBytes = static_cast<uint32_t>(count * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(out, "RIFF");
  // The RIFF size counts everything after this field: 44 head bytes minus the 8 of "RIFF" and this
  // size, which is 36, plus the data.
  Put32(out, 36 + dataBytes);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // PCM
  Put16(out, 1);  // mono
  Put32(out, static_cast<uint32_t>(sampleRate));
  // Byte rate is 2 bytes per mono 16-bit frame, so 22050 Hz gives 44100; block align 2 and 16 bits
  // follow.
  Put32(out, static_cast<uint32_t>(sampleRate) * 2);
  Put16(out, 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataBytes);
  for (size_t i = 0; i < count; ++i) {
    float s = i < samples.size() ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
    // Scaling by 32767 maps 1.0 to 32767 and -1.0 to -32767. The int16 to uint16 cast keeps the
    // two's-complement bits for Put16.
    Put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
  }
  return out;
}

Samples DecodeWave(const std::vector<uint8_t>& b, int* sampleRate) {
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    throw std::runtime_error("not a WAVE file");
  size_t at = 12;
  bool haveFormat = false;
  // Each pass needs the 8 bytes of a chunk's tag and size; unknown chunks are stepped over.
  while (at + 8 <= b.size()) {
    uint32_t size = Get32(b, at + 4);
    size_t body = at + 8;
    // A size that runs past the end is cut to the bytes that are there.
    size_t avail = std::min<size_t>(size, b.size() - body);
    // A format chunk shorter than 16 bytes is skipped like an unknown one. The checks read format
    // tag 1, channels 1, and bits per sample 16 at offset 14.
    if (std::memcmp(&b[at], "fmt ", 4) == 0 && avail >= 16) {
      if (Get16(b, body) != 1 || Get16(b, body + 2) != 1 || Get16(b, body + 14) != 16)
        throw std::runtime_error("WAVE file is not mono 16-bit PCM");
      if (sampleRate) *sampleRate = static_cast<int>(Get32(b, body + 4));
      haveFormat = true;
    } else if (std::memcmp(&b[at], "data", 4) == 0 && haveFormat) {
      // An odd last byte is dropped. Dividing by 32768 maps -32768 to exactly -1.0 and reads 32767
      // back as 32767/32768.
      Samples s(avail / 2);
      for (size_t i = 0; i < s.size(); ++i) s[i] = static_cast<int16_t>(Get16(b, body + i * 2)) / 32768.0f;
      return s;
    }
    // Chunk bodies are padded to an even length, so an odd size skips one byte more.
    at = body + avail + (avail & 1);
  }
  throw std::runtime_error("WAVE file has no data");
}

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) throw std::runtime_error("cannot read " + path + ": " + platform::ErrorText(errno));
  std::vector<uint8_t> out;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  std::fclose(f);
  return out;
}

}  // namespace dataset
