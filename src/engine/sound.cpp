#include "engine/sound.h"

#include <algorithm>
#include <cstring>

#include "platform/image.h"
#include "shell/error_message.h"

uint8_t g_musicStarted = 0;
uint8_t g_musicFailed = 0;

namespace {

platform::Music g_music;

// The rates a sound buffer accepts.
constexpr uint32_t kMinRate = 100;
constexpr uint32_t kMaxRate = 200000;
// Any file the effects cannot play (most often a stereo one), its name on the line below.
constexpr const char* kCannotLoad = "Can't Load Stereo Sound Effects!";

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t{U16(p)} | uint32_t{U16(p + 2)} << 16; }

// A read position over the file's bytes, moving as the loader's file position does.
class Reader {
 public:
  Reader(const uint8_t* bytes, std::size_t size) : m_bytes(bytes), m_size(size) {}

  // Reads 4 bytes at a time until they equal the tag; a tag left from the last search is
  // compared first. False at the end of the file.
  bool Find(const char* tag) {
    if (m_haveTag && std::memcmp(m_tag, tag, 4) == 0) return true;
    while (m_pos + 4 <= m_size) {
      std::memcpy(m_tag, m_bytes + m_pos, 4);
      m_haveTag = true;
      m_pos += 4;
      if (std::memcmp(m_tag, tag, 4) == 0) return true;
    }
    return false;
  }
  // Copies what is there of n bytes; the rest of `out` is zero.
  std::size_t Read(uint8_t* out, std::size_t n) {
    std::memset(out, 0, n);
    const std::size_t available = m_pos < m_size ? std::min(n, m_size - m_pos) : 0;
    if (available) std::memcpy(out, m_bytes + m_pos, available);
    m_pos += available;
    return available;
  }
  // A move before the start of the file fails and leaves the position.
  void Seek(int64_t delta) {
    const int64_t next = static_cast<int64_t>(m_pos) + delta;
    if (next >= 0) m_pos = static_cast<std::size_t>(next);
  }
  std::size_t Position() const { return m_pos; }

 private:
  const uint8_t* m_bytes;
  std::size_t m_size;
  std::size_t m_pos = 0;
  char m_tag[4] = {};
  bool m_haveTag = false;
};

[[noreturn]] void Throw(const std::string& text) { throw MakeErrorMessage(text); }

}  // namespace

WaveFile ParseWave(const uint8_t* bytes, std::size_t size, const std::string& name) {
  WaveFile wave;
  Reader reader(bytes, size);
  uint8_t raw[24];

  if (!reader.Find("RIFF")) Throw("RIFF tag not found: " + name);
  reader.Seek(-4);
  reader.Read(raw, 12);
  std::memcpy(wave.riff.tag, raw, 4);
  wave.riff.size = U32(raw + 4);
  std::memcpy(wave.riff.form, raw + 8, 4);

  if (!reader.Find("fmt ")) Throw("FMT tag not found: " + name);
  reader.Seek(-4);
  reader.Read(raw, 24);
  FormatChunk& f = wave.format;
  std::memcpy(f.tag, raw, 4);
  f.size = U32(raw + 4);
  f.formatTag = U16(raw + 8);
  f.channels = U16(raw + 10);
  f.samplesPerSecond = U32(raw + 12);
  f.bytesPerSecond = U32(raw + 16);
  f.blockAlign = U16(raw + 20);
  f.bitsPerSample = U16(raw + 22);
  // Back to 16 bytes before the end of the format chunk, so that the search keeps in step
  // with the chunks after it whatever the chunk's length.
  reader.Seek(static_cast<int64_t>(f.size) - 32);

  if (!reader.Find("data")) throw MakeErrorMessage("data tag not found", name);
  reader.Seek(-4);
  reader.Read(raw, 8);
  std::memcpy(wave.data.tag, raw, 4);
  wave.data.size = U32(raw + 4);

  wave.sampleOffset = std::min(reader.Position(), size);
  // The data chunk's size is believed only as far as the file goes.
  wave.sampleBytes = std::min<std::size_t>(wave.data.size, size - wave.sampleOffset);
  return wave;
}

CSound::CSound(const char* fileName) {
  if (fileName) LoadWav(fileName);
}

CSound::CSound(const CSound& other) {
  if (!other.m_fileName.empty() && !ShareSamples(other)) LoadWav(other.m_fileName);
}

bool CSound::ShareSamples(const CSound& loaded) {
  if (!loaded.m_effect) return false;
  std::unique_ptr<platform::SoundEffect> effect = platform::SoundEffect::Create(loaded.m_effect->Samples());
  if (!effect) return false;
  m_effect = std::move(effect);
  m_fileName = loaded.m_fileName;
  m_riffHeader = loaded.m_riffHeader;
  m_formatChunk = loaded.m_formatChunk;
  m_dataChunk = loaded.m_dataChunk;
  m_level = 0;
  return true;
}

void CSound::LoadWav(const std::string& fileName) {
  std::vector<uint8_t> bytes;
  if (const platform::ReadResult problem = platform::ReadRegularFile(fileName, bytes);
      problem != platform::ReadResult::Ok)
    throw MakeErrorMessage(platform::NotReadHeading("Sound File Not Found: " + fileName, problem),
                           platform::ReadFailureDetail(problem));
  m_fileName = fileName;
  const WaveFile wave = ParseWave(bytes.data(), bytes.size(), fileName);
  m_riffHeader = wave.riff;
  m_formatChunk = wave.format;
  m_dataChunk = wave.data;

  const FormatChunk& f = wave.format;
  const bool playable = f.channels == 1 && (f.bitsPerSample == 8 || f.bitsPerSample == 16) &&
                        f.samplesPerSecond >= kMinRate && f.samplesPerSecond <= kMaxRate && wave.data.size > 0;
  if (!playable) throw MakeErrorMessage(kCannotLoad, fileName);
  // A data chunk cut short by the end of the file plays what is there, then silence.
  const std::size_t sampleSize = f.bitsPerSample / 8;
  std::vector<uint8_t> samples(bytes.begin() + static_cast<std::ptrdiff_t>(wave.sampleOffset),
                               bytes.begin() + static_cast<std::ptrdiff_t>(wave.sampleOffset + wave.sampleBytes));
  samples.resize(samples.size() / sampleSize * sampleSize);
  if (samples.empty()) samples.assign(sampleSize, f.bitsPerSample == 8 ? 0x80 : 0);

  m_effect.reset();
  m_effect = platform::SoundEffect::Create(samples.data(), samples.size(), f.bitsPerSample,
                                           static_cast<int>(f.samplesPerSecond));
  if (!m_effect) throw MakeErrorMessage(kCannotLoad, fileName);
  m_level = 0;
}

void CSound::Play() {
  // A sound whose load failed has nothing to play.
  if (!m_effect || m_effect->IsPlaying()) return;
  if (!m_effect->Play()) Throw("Error Attempting to Play Sound: " + m_fileName);
}

void CSound::SetVolume(int32_t volume) {
  m_level = volume <= 0 ? -10000 : (std::min(volume, 100) - 100) * 15;
  if (m_effect) m_effect->SetGain(platform::GainOfLevel(m_level));
}

void CSound::SetPosition(float x, float y, float z) {
  m_position[0] = x;
  m_position[1] = y;
  m_position[2] = z;
}

void CSound::SetVelocity(float x, float y, float z) {
  m_velocity[0] = x;
  m_velocity[1] = y;
  m_velocity[2] = z;
}

void CSound::Release() {
  m_effect.reset();
  m_riffHeader = {};
  m_formatChunk = {};
  m_dataChunk = {};
  m_fileName.clear();
}

void CSoundManager::Init() {
  std::string error;
  if (!platform::StartAudio(&error)) Throw("Sound Manager: Unable to open the audio device: " + error);
  platform::Music::SetGain(platform::GainOfLevel(m_musicLevel));
  m_initialized = 1;
}

CSound* CSoundManager::AddSound(const std::string& fileName) {
  if (!m_initialized) Throw("Sound Manager not initialized");
  CSound& sound = m_sounds.emplace_back();
  const auto first = m_firstOfFile.find(fileName);
  const bool shared = first != m_firstOfFile.end() && first->second->m_fileName == fileName &&
                      sound.ShareSamples(*first->second);
  if (!shared) {
    sound.LoadWav(fileName);
    m_firstOfFile[fileName] = &sound;
  }
  sound.SetVolume(m_soundVolume);
  return &sound;
}

void CSoundManager::PlayMusic(const std::string& fileName) {
  if (g_musicFailed) return;
  if (!g_musicStarted) {
    if (!g_music.Load(fileName)) {
      g_musicFailed = 1;
      Throw("Sound Manager: Building Filter Graph Failed");
    }
    if (!g_music.Play()) {
      g_musicFailed = 1;
      Throw("Sound Manager: Playing Mp3 Failed");
    }
    g_musicStarted = 1;
    return;
  }
  if (!g_music.IsPlaying() && !g_music.Play()) {
    g_musicFailed = 1;
    Throw("Sound Manager: Set Position Failed");
  }
}

void CSoundManager::SetSoundVolume(int32_t volume) {
  m_soundVolume = std::clamp(volume, 0, 100);
  for (CSound& sound : m_sounds) sound.SetVolume(m_soundVolume);
}

void CSoundManager::SetMusicVolume(int32_t volume) {
  m_musicVolume = std::clamp(volume, 0, 100);
  m_musicLevel = m_musicVolume == 0 ? -10000 : (m_musicVolume - 100) * 26;
  platform::Music::SetGain(platform::GainOfLevel(m_musicLevel));
}

void CSoundManager::SetListener(float x, float y, float z, float vx, float vy, float vz) {
  m_listenerPosition[0] = x;
  m_listenerPosition[1] = y;
  m_listenerPosition[2] = z;
  m_listenerVelocity[0] = vx;
  m_listenerVelocity[1] = vy;
  m_listenerVelocity[2] = vz;
}

void CSoundManager::ReleaseSounds() {
  for (CSound& sound : m_sounds) sound.Release();
  m_sounds.clear();
  m_firstOfFile.clear();
}
