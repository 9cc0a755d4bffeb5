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

// One short mono effect on a channel of its own.
class SoundEffect {
 public:
  // Mono PCM: 8-bit unsigned or 16-bit signed little-endian samples at `rate` per second.
  // Null when the audio device is not open or the samples cannot be converted for it.
  static std::unique_ptr<SoundEffect> Create(const uint8_t* samples, std::size_t bytes, int bitsPerSample, int rate);
  ~SoundEffect();
  SoundEffect(const SoundEffect&) = delete;
  SoundEffect& operator=(const SoundEffect&) = delete;

  bool IsPlaying() const;
  // Plays once from the start.
  bool Play();
  void SetGain(float gain);

 private:
  SoundEffect() = default;
  Mix_Chunk* m_chunk = nullptr;
  uint8_t* m_samples = nullptr;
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
