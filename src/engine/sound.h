#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/audio.h"

// The three parts of a WAVE file the loader reads, as they stand in the file.
struct RiffHeader {
  char tag[4] = {};
  uint32_t size = 0;
  char form[4] = {};
};
struct FormatChunk {
  char tag[4] = {};
  uint32_t size = 0;
  uint16_t formatTag = 0;
  uint16_t channels = 0;
  uint32_t samplesPerSecond = 0;
  uint32_t bytesPerSecond = 0;
  uint16_t blockAlign = 0;
  uint16_t bitsPerSample = 0;
};
struct DataChunk {
  char tag[4] = {};
  uint32_t size = 0;
};

// What ParseWave found: the headers and where the samples are. `sampleBytes` is the data
// chunk's size cut to what the file really holds.
struct WaveFile {
  RiffHeader riff;
  FormatChunk format;
  DataChunk data;
  std::size_t sampleOffset = 0;
  std::size_t sampleBytes = 0;
};

// Finds the RIFF header, the format chunk and the data chunk, searching in 4-byte steps.
// Throws the loader's error messages ("RIFF tag not found: " and the name, and so on).
WaveFile ParseWave(const uint8_t* bytes, std::size_t size, const std::string& name);

// One loaded effect, playing on a channel of its own.
class CSound {
 public:
  CSound() = default;
  explicit CSound(const char* fileName);
  ~CSound() { Release(); }
  CSound(const CSound& other);
  CSound& operator=(const CSound&) = delete;

  // Loads a mono 8- or 16-bit PCM WAVE file; throws an error message when it cannot.
  void LoadWav(const std::string& fileName);
  // Becomes a sound of the same file as `loaded`, sharing its samples, on a channel of its own.
  // False when those samples no longer suit the device.
  bool ShareSamples(const CSound& loaded);
  // Plays once from the start unless it is playing now.
  void Play();
  // 0 or less is silence, 100 full volume, in steps of 0.15 dB.
  void SetVolume(int32_t volume);
  // Stored for the listener's sake; effects play centred.
  void SetPosition(float x, float y, float z);
  void SetVelocity(float x, float y, float z);
  void Release();
  bool IsLoaded() const { return m_effect != nullptr; }
  bool IsPlaying() const { return m_effect && m_effect->IsPlaying(); }

  RiffHeader m_riffHeader;
  FormatChunk m_formatChunk;
  DataChunk m_dataChunk;
  std::unique_ptr<platform::SoundEffect> m_effect;
  std::string m_fileName;
  int32_t m_level = 0;  // the volume level last set, in hundredths of a decibel
  float m_position[3] = {};
  float m_velocity[3] = {};
};

// The sound system: the audio device, the loaded effects and the music.
class CSoundManager {
 public:
  CSoundManager() = default;
  ~CSoundManager() { ReleaseSounds(); }
  CSoundManager(const CSoundManager&) = delete;
  CSoundManager& operator=(const CSoundManager&) = delete;

  // Opens the audio device (once per process); throws an error message when it cannot.
  void Init();
  // A new sound of the file; throws an error message. A file loaded before is not read again:
  // the new sound shares its samples and still plays on its own channel.
  CSound* AddSound(const std::string& fileName);
  // Starts the music once and starts it again whenever it has ended; called every match frame.
  // A music file that cannot play is reported (thrown) once; later calls do nothing.
  void PlayMusic(const std::string& fileName);
  void SetSoundVolume(int32_t volume);
  void SetMusicVolume(int32_t volume);
  // The listener's place is stored; effects play centred.
  void SetListener(float x, float y, float z, float vx, float vy, float vz);
  void ReleaseSounds();

  std::list<CSound> m_sounds;
  std::unordered_map<std::string, const CSound*> m_firstOfFile;  // a loaded sound of each file name
  uint8_t m_initialized = 0;
  int32_t m_soundVolume = 100;
  int32_t m_musicVolume = 100;
  int32_t m_musicLevel = 0;  // the music level last set, in hundredths of a decibel
  float m_listenerPosition[3] = {};
  float m_listenerVelocity[3] = {};
};

// Music is started once per process, and a music file that failed is not tried again.
extern uint8_t g_musicStarted;
extern uint8_t g_musicFailed;
