#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace platform {

// Opens the audio device, once per process: later calls open nothing more and report whether
// the device is open. On failure `error` gets the reason.
bool StartAudio(std::string* error = nullptr);
bool AudioStarted();
// Closes the device so that a disk output file is complete; effects made before stay silent.
void StopAudioForTest();

// Volume of a level in hundredths of a decibel (0 full, -10000 silent) as a gain of 0 to 1.
float GainOfLevel(int32_t hundredthsOfDecibel);

// An effect's samples converted for the audio device; every effect made from them shares them.
class SoundSamples {
 public:
  // Mono PCM: 8-bit unsigned or 16-bit signed little-endian samples at `rate` per second.
  // Null when the audio device is not open or the samples cannot be converted for it.
  static std::shared_ptr<const SoundSamples> Convert(const uint8_t* samples, std::size_t bytes, int bitsPerSample,
                                                     int rate);
  ~SoundSamples();
  SoundSamples(const SoundSamples&) = delete;
  SoundSamples& operator=(const SoundSamples&) = delete;

  std::size_t Bytes() const { return m_bytes; }
  // Whether the open device plays them as they are (it may have been opened anew since).
  bool SuitDevice() const;

 private:
  friend class SoundEffect;
  SoundSamples() = default;
  uint8_t* m_data = nullptr;
  std::size_t m_bytes = 0;
  int m_rate = 0;
  uint16_t m_format = 0;
  int m_channels = 0;
};

// One short mono effect on a channel of its own, so that effects sharing their samples still
// play at the same time.
class SoundEffect {
 public:
  // Null when the audio device is not open or the samples do not suit it.
  static std::unique_ptr<SoundEffect> Create(std::shared_ptr<const SoundSamples> samples);
  static std::unique_ptr<SoundEffect> Create(const uint8_t* samples, std::size_t bytes, int bitsPerSample, int rate) {
    return Create(SoundSamples::Convert(samples, bytes, bitsPerSample, rate));
  }
  ~SoundEffect();
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  const std::shared_ptr<const SoundSamples>& Samples() const { return m_samples; }
  bool IsPlaying() const;
  // Plays once from the start.
  bool Play();
  void SetGain(float gain);

 private:
  SoundEffect() = default;
  Mix_Chunk* m_chunk = nullptr;
  std::shared_ptr<const SoundSamples> m_samples;
  int m_channel = -1;
};

// The one piece of music; it plays through once per Play.
class Music {
 public:
  Music() = default;
  ~Music();
  Music(const Music&) = delete;
  Music& operator=(const Music&) = delete;

  bool Load(const std::string& path);
  bool Play();
  bool IsPlaying() const;
  static void SetGain(float gain);
  // Whether any music is playing now.
  static bool AnyPlaying();

 private:
  std::vector<uint8_t> m_file;  // the file's bytes, played from memory
  Mix_Music* m_music = nullptr;
};

}  // namespace platform
