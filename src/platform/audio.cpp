/*
 * Wraps SDL_mixer for sound effects and music. StartAudio opens the device once, and g_audioOpen
 * gates every other call, so each does nothing or fails before the start or after
 * StopAudioForTest. Samples are converted once to the device's rate, format and channel count and
 * shared. Each SoundEffect builds a chunk over the shared samples and owns one mixer channel,
 * taken from a free list that grows the mixer when empty and returned to the list when the effect
 * is destroyed. Music is read whole into memory and played from there.
 */
#include "platform/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <vector>

#include "platform/file_read.h"

namespace platform {

namespace {

bool g_audioOpen = false;
// Channel numbers handed to effects; freed ones are used again before the mixer grows.
std::vector<int> g_freeChannels;
// The number of channels allocated in the mixer so far; the free list holds the unused numbers
// below it.
int g_channelCount = 0;

// A converted effect larger than this is refused rather than allocated.
constexpr std::size_t kMaxConvertedBytes = std::size_t{256} << 20;

// When the free list is empty, the channel count doubles, starting at 32. New numbers are pushed
// in descending order so back() hands out the lowest first: the first call allocates 32, pushes 31
// down to 0 and returns 0.
int TakeChannel() {
  if (g_freeChannels.empty()) {
    const int grown = g_channelCount ? g_channelCount * 2 : 32;
    Mix_AllocateChannels(grown);
    for (int c = grown - 1; c >= g_channelCount; --c) g_freeChannels.push_back(c);
    g_channelCount = grown;
  }
  const int channel = g_freeChannels.back();
  g_freeChannels.pop_back();
  return channel;
}

// !(gain > 0) also sends NaN to 0. With MIX_MAX_VOLUME at 128, a gain of 0.5 gives 64.
int MixerVolume(float gain) {
  if (!(gain > 0)) return 0;
  if (gain > 1) gain = 1;
  return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

}  // namespace

// Returns at once if already open. On success it resets the channel bookkeeping and allocates zero
// mixer channels, so the first TakeChannel grows the mixer to 32.
bool StartAudio(std::string* error) {
  if (g_audioOpen) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (error) *error = SDL_GetError();
    return false;
  }
  Mix_Init(MIX_INIT_MP3);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (error) *error = Mix_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  g_audioOpen = true;
  g_freeChannels.clear();
  g_channelCount = 0;
  Mix_AllocateChannels(0);
  return true;
}

bool AudioStarted() { return g_audioOpen; }

// Leaves the free list as it is; StartAudio clears it. Effects destroyed after this do not return
// their channels, because g_audioOpen is false.
void StopAudioForTest() {
  if (!g_audioOpen) return;
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_CloseAudio();
  g_audioOpen = false;
}

// The level is read as hundredths of a decibel converted to amplitude: -2000 gives 0.1 and -600
// gives about 0.5.
float GainOfLevel(int32_t level) {
  if (level <= -10000) return 0.0f;
  if (level >= 0) return 1.0f;
  return static_cast<float>(std::pow(10.0, level / 2000.0));
}

// The input is mono, 8-bit unsigned or 16-bit signed little-endian. The output size is estimated
// before any allocation: 1,000,000 bytes of 16-bit audio at 22050 Hz is 500,000 frames, which
// becomes 4,000,000 bytes on a 44100 Hz, stereo, 16-bit device.
std::shared_ptr<const SoundSamples> SoundSamples::Convert(const uint8_t* samples, std::size_t bytes,
                                                         int bitsPerSample, int rate) {
  if (!g_audioOpen || !samples || bytes == 0 || bytes > INT32_MAX || rate <= 0) return nullptr;
  if (bitsPerSample != 8 && bitsPerSample != 16) return nullptr;
  int deviceRate = 0, deviceChannels = 0;
  Uint16 deviceFormat = 0;
  if (!Mix_QuerySpec(&deviceRate, &deviceFormat, &deviceChannels)) return nullptr;
  const std::size_t frames = bytes / (bitsPerSample / 8);
  const double converted = static_cast<double>(frames) * deviceRate / rate * deviceChannels *
                           (SDL_AUDIO_BITSIZE(deviceFormat) / 8);
  if (frames == 0 || converted > static_cast<double>(kMaxConvertedBytes)) return nullptr;
  SDL_AudioCVT cvt;
  if (SDL_BuildAudioCVT(&cvt, bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB, 1, rate, deviceFormat,
                        static_cast<Uint8>(deviceChannels), deviceRate) < 0) {
    return nullptr;
  }
  // Recomputing the length from frames drops a trailing odd byte of 16-bit input.
  const std::size_t length = frames * (bitsPerSample / 8);
  cvt.len = static_cast<int>(length);
  // SDL converts in place, so the buffer must hold len times len_mult bytes.
  const double bufferSize = static_cast<double>(length) * cvt.len_mult;
  if (bufferSize > static_cast<double>(kMaxConvertedBytes) * 2) return nullptr;
  cvt.buf = static_cast<Uint8*>(SDL_calloc(1, static_cast<std::size_t>(bufferSize)));
  if (!cvt.buf) return nullptr;
  SDL_memcpy(cvt.buf, samples, length);
  // When no conversion is needed, the copy already matches the device and len, not len_cvt, is its
  // size.
  if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
    SDL_free(cvt.buf);
    return nullptr;
  }
  std::shared_ptr<SoundSamples> result(new SoundSamples);
  result->m_data = cvt.buf;
  result->m_bytes = static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : cvt.len);
  result->m_rate = deviceRate;
  result->m_format = deviceFormat;
  result->m_channels = deviceChannels;
  return result;
}

// Frees with SDL_free to match the SDL_calloc in Convert.
SoundSamples::~SoundSamples() { SDL_free(m_data); }

// Samples converted for a device spec that differs from the one now open do not suit, and no
// effect is made from them.
bool SoundSamples::SuitDevice() const {
  int rate = 0, channels = 0;
  Uint16 format = 0;
  return g_audioOpen && Mix_QuerySpec(&rate, &format, &channels) && rate == m_rate && format == m_format &&
         channels == m_channels;
}

// The effect holds the shared samples for as long as its chunk reads them.
std::unique_ptr<SoundEffect> SoundEffect::Create(std::shared_ptr<const SoundSamples> samples) {
  if (!samples || !samples->SuitDevice()) return nullptr;
  // The mixer only reads the samples; a chunk made this way leaves them to their owner.
  Mix_Chunk* chunk = Mix_QuickLoad_RAW(samples->m_data, static_cast<Uint32>(samples->m_bytes));
  if (!chunk) return nullptr;
  std::unique_ptr<SoundEffect> effect(new SoundEffect);
  effect->m_chunk = chunk;
  effect->m_samples = std::move(samples);
  effect->m_channel = TakeChannel();
  Mix_Volume(effect->m_channel, MIX_MAX_VOLUME);
  return effect;
}

// Halting the channel before the chunk is freed stops the mixer from reading freed memory.
SoundEffect::~SoundEffect() {
  if (g_audioOpen && m_channel >= 0) {
    Mix_HaltChannel(m_channel);
    g_freeChannels.push_back(m_channel);
  }
  if (m_chunk) Mix_FreeChunk(m_chunk);  // made over shared samples: frees the chunk only
}

bool SoundEffect::IsPlaying() const { return g_audioOpen && Mix_Playing(m_channel) != 0; }

// Each effect plays only on its own channel, so playing again restarts it. Success means the mixer
// used that channel.
bool SoundEffect::Play() {
  if (!g_audioOpen) return false;
  return Mix_PlayChannel(m_channel, m_chunk, 0) == m_channel;
}

void SoundEffect::SetGain(float gain) {
  if (g_audioOpen) Mix_Volume(m_channel, MixerVolume(gain));
}

Music::~Music() {
  if (m_music) {
    if (g_audioOpen) Mix_HaltMusic();
    Mix_FreeMusic(m_music);
  }
}

// Any earlier music is halted and freed before its file buffer is overwritten. If the read fails,
// no music is loaded.
bool Music::Load(const std::string& path) {
  if (!g_audioOpen) return false;
  if (m_music) {
    Mix_HaltMusic();
    Mix_FreeMusic(m_music);
    m_music = nullptr;
  }
  // Read whole by the one reader of outside files (regular files only); the mixer then plays
  // from memory, which must outlive the music.
  if (!ReadWholeFile(path, m_file)) return false;
  SDL_RWops* source = SDL_RWFromConstMem(m_file.data(), static_cast<int>(m_file.size()));
  if (!source) return false;
  // Passing 1 hands the RWops to the mixer to free.
  m_music = Mix_LoadMUS_RW(source, 1);
  return m_music != nullptr;
}

bool Music::Play() { return g_audioOpen && m_music && Mix_PlayMusic(m_music, 0) == 0; }

bool Music::IsPlaying() const { return g_audioOpen && m_music && Mix_PlayingMusic() != 0; }

// Reports whether any music is playing, not just this object's.
bool Music::AnyPlaying() { return g_audioOpen && Mix_PlayingMusic() != 0; }

void Music::SetGain(float gain) {
  if (g_audioOpen) Mix_VolumeMusic(MixerVolume(gain));
}

}  // namespace platform
