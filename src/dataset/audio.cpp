/*
 * Makes the data set's sounds: speech from espeak-ng, effects synthesised from filtered noise and
 * oscillators, and a minute of music encoded as MP3 by libmp3lame. Speak runs every line through
 * one process-wide library instance whose callback appends samples to a shared buffer, all under
 * one mutex. Synthesize and MakeMusicSamples evaluate a function of time at each sample, then
 * Normalize scales the peak. MakeMusicMp3 renders the music at 44100 Hz, feeds it to the encoder
 * in chunks and flushes what the encoder still holds.
 */
#include "dataset/audio.h"

#include <espeak-ng/speak_lib.h>
#include <lame/lame.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <mutex>
#include <stdexcept>

#include "dataset/image.h"

namespace dataset {

namespace {

constexpr float kPi = 3.14159265358979f;

// Noise with a one-pole low-pass: `cut` 0..1, higher is brighter.
struct FilteredNoise {
  Noise noise;
  // Filter memory: each Next moves it the fraction `cut` toward a fresh white sample in -1..1, so
  // with cut 0.5, state 0 and white 0.8 it becomes 0.4; cut 1 passes white noise through, cut 0
  // holds still.
  float state = 0;
  float cut;
  FilteredNoise(unsigned seed, float c) : noise(seed), cut(c) {}
  float Next() {
    float white = noise.Unit() * 2.0f - 1.0f;
    state += cut * (white - state);
    return state;
  }
};

// Rises linearly from 0 to 1 over `attack` seconds, then decays with time constant `decay`: with
// attack 0.002 and decay 0.03, t = 0.032 gives e^-1, about 0.37.
float Env(float t, float attack, float decay) {
  if (t < attack) return t / attack;
  return std::exp(-(t - attack) / decay);
}

void Normalize(Samples& s, float peak) {
  float m = 0;
  for (float v : s) m = std::max(m, std::fabs(v));
  // Silent or empty samples stay as they are, which also keeps the division away from zero.
  if (m > 0)
    for (float& v : s) v *= peak / m;
}

}  // namespace

std::vector<Samples> Speak(const std::vector<SpokenLine>& lines) {
  // The library is started once per process and never terminated: started again after
  // espeak_Terminate, its synchronous mode waits for ever in espeak_Synchronize.
  static std::mutex speaking;
  // Filled by the callback while espeak_Synchronize runs; shared by every call, so it is cleared
  // per line and used only under the lock.
  static std::vector<short> heard;
  // espeak_Initialize returns the sample rate, or a value of zero or below on failure; the
  // callback is installed only on success, and the static runs once per process.
  static const int rate = [] {
    int r = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 0, nullptr, 0);
    if (r > 0)
      espeak_SetSynthCallback([](short* wav, int count, espeak_EVENT*) {
        if (wav && count > 0) heard.insert(heard.end(), wav, wav + count);
        return 0;
      });
    return r;
  }();
  std::lock_guard lock(speaking);
  // A failed start is kept in `rate`, so every later call throws too.
  if (rate != kSampleRate) throw std::runtime_error("espeak-ng cannot start");
  std::vector<Samples> out;
  for (const SpokenLine& line : lines) {
    heard.clear();
    // The breath of the breathy voices is noise from the C library's rand(): every line starts
    // it afresh, so its samples never depend on what drew random numbers before.
    std::srand(1);
    // The length passed counts the terminating null; any failing step throws and discards the
    // lines already spoken.
    if (espeak_SetVoiceByName(line.voice.variant.c_str()) != EE_OK ||
        espeak_SetParameter(espeakRATE, line.voice.speed, 0) != EE_OK ||
        espeak_SetParameter(espeakPITCH, line.voice.pitch, 0) != EE_OK ||
        espeak_SetParameter(espeakVOLUME, 160, 0) != EE_OK ||
        espeak_Synth(line.text.c_str(), line.text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_AUTO, nullptr, nullptr) != EE_OK ||
        espeak_Synchronize() != EE_OK)
      throw std::runtime_error("espeak-ng cannot speak \"" + line.text + "\"");
    Samples s(heard.size());
    // 16-bit samples become -1..1 by dividing by 32768.
    for (size_t i = 0; i < heard.size(); ++i) s[i] = heard[i] / 32768.0f;
    Normalize(s, 0.9f);
    out.push_back(std::move(s));
  }
  return out;
}

Samples Synthesize(Effect effect, float tone, unsigned seed) {
  const float sr = static_cast<float>(kSampleRate);
  auto make = [&](float seconds, auto&& fn) {
    // The count is truncated: 0.18 seconds at 22050 Hz gives 3969 samples.
    Samples s(static_cast<size_t>(seconds * sr));
    for (size_t i = 0; i < s.size(); ++i) s[i] = fn(static_cast<float>(i) / sr);
    Normalize(s, 0.85f);
    return s;
  };
  // Seed 0 still gives the noise a seed of 17.
  FilteredNoise noise(seed * 7919u + 17u, 0.5f);
  float phase = 0;
  // The phase accumulates instead of being computed from t, so a frequency that changes each
  // sample makes no jumps; each call advances it, so each effect calls it once per sample.
  auto osc = [&](float freq) {
    phase += 2 * kPi * freq / sr;
    return std::sin(phase);
  };
  switch (effect) {
    case Effect::Hit:
      noise.cut = 0.6f;
      // The tone falls 300 Hz per second from 140 × tone.
      return make(0.18f, [&](float t) { return noise.Next() * Env(t, 0.002f, 0.03f) + osc(140 * tone - 300 * t) * Env(t, 0.001f, 0.05f); });
    case Effect::HeavyHit:
      noise.cut = 0.35f;
      return make(0.35f, [&](float t) { return noise.Next() * Env(t, 0.002f, 0.06f) + 1.2f * osc(90 * tone - 120 * t) * Env(t, 0.002f, 0.1f); });
    case Effect::Slash:
      noise.cut = 0.9f;
      return make(0.22f, [&](float t) { return noise.Next() * Env(t, 0.01f, 0.05f) * (0.5f + 0.5f * std::sin(2 * kPi * 3000 * tone * t)); });
    case Effect::Whoosh:
      return make(0.3f, [&](float t) {
        // The cut changes each sample and is brightest mid-sound, at t = 0.15, where it reaches
        // 0.05 + 0.4 × tone.
        noise.cut = 0.05f + 0.4f * std::sin(kPi * t / 0.3f) * tone;
        return noise.Next() * std::sin(kPi * t / 0.3f) * 3.0f;
      });
    case Effect::Jump:
      return make(0.2f, [&](float t) { return osc(300 * tone + 900 * t) * Env(t, 0.005f, 0.08f); });
    case Effect::Thud:
      noise.cut = 0.15f;
      return make(0.25f, [&](float t) { return osc(70 * tone - 60 * t) * Env(t, 0.002f, 0.07f) + 0.5f * noise.Next() * Env(t, 0.001f, 0.02f); });
    case Effect::Munch:
      noise.cut = 0.5f;
      return make(0.5f, [&](float t) {
        // The envelope restarts every 0.16 seconds: three bites, then silence after 0.48 seconds.
        float bite = std::fmod(t, 0.16f);
        return noise.Next() * Env(bite, 0.004f, 0.03f) * (t < 0.48f ? 1.0f : 0.0f);
      });
    case Effect::Ice:
      return make(0.5f, [&](float t) { return (osc(2000 * tone + 400 * std::sin(60 * t)) * 0.5f + noise.Next()) * Env(t, 0.003f, 0.15f); });
    case Effect::Zap:
      return make(0.35f, [&](float t) {
        // A square wave from the sign of the sine, falling 1800 Hz per second and held at 80 Hz:
        // with tone 0.3 the floor is reached at about t = 0.106.
        float f = 900 * tone - 1800 * t;
        return (osc(std::max(f, 80.0f)) > 0 ? 0.6f : -0.6f) * Env(t, 0.005f, 0.12f);
      });
    case Effect::Boom:
      noise.cut = 0.12f;
      return make(0.9f, [&](float t) { return noise.Next() * 2.0f * Env(t, 0.005f, 0.25f) + osc(50 * tone - 20 * t) * Env(t, 0.003f, 0.3f); });
    case Effect::Gunshot:
      noise.cut = 0.8f;
      return make(0.3f, [&](float t) { return noise.Next() * Env(t, 0.0005f, 0.04f) + 0.6f * osc(160 * tone) * Env(t, 0.001f, 0.03f); });
    case Effect::Chime:
      return make(0.8f, [&](float t) {
        float f = 660 * tone;
        return (std::sin(2 * kPi * f * t) + 0.6f * std::sin(2 * kPi * f * 1.5f * t) + 0.4f * std::sin(2 * kPi * f * 2.0f * t)) *
               Env(t, 0.005f, 0.25f);
      });
    case Effect::Roar:
      noise.cut = 0.3f;
      return make(0.7f, [&](float t) {
        float f = 110 * tone * (1 + 0.1f * std::sin(2 * kPi * 6 * t));
        return (osc(f) * 0.7f + noise.Next()) * std::sin(kPi * t / 0.7f);
      });
    case Effect::Splash:
      return make(0.45f, [&](float t) {
        // The noise darkens from a cut of 0.7 to 0.25 over the 0.45 seconds.
        noise.cut = 0.7f - t;
        return noise.Next() * Env(t, 0.01f, 0.12f) * (1.0f + 0.5f * std::sin(2 * kPi * 35 * t));
      });
  }
  // Reached only by a value outside the listed effects: no samples.
  return {};
}

Samples MakeMusicSamples(int rate) {
  // 120 beats a minute, 4 beats a bar, 30 bars: one minute. A minor groove: Am F C G.
  const float sr = static_cast<float>(rate);
  const float beat = 0.5f;
  const int bars = 30;
  // 30 × 4 × 0.5 seconds is one minute: 2,646,000 samples at 44100 Hz.
  const size_t total = static_cast<size_t>(bars * 4 * beat * sr);
  Samples out(total, 0.0f);
  const float roots[4] = {110.0f, 87.31f, 130.81f, 98.0f};  // A2 F2 C3 G2
  // Semitones above the root: a minor triad on A, major triads on the others.
  const int chord[4][3] = {{0, 3, 7}, {0, 4, 7}, {0, 4, 7}, {0, 4, 7}};
  const int melody[16] = {12, 15, 19, 15, 17, 15, 12, 10, 12, 15, 19, 22, 19, 17, 15, 12};
  Noise noise(4242);
  auto add = [&](size_t start, size_t length, auto&& fn) {
    // Samples past `total` are dropped; t counts from the note's own start.
    for (size_t i = 0; i < length && start + i < total; ++i) out[start + i] += fn(static_cast<float>(i) / sr);
  };
  for (int bar = 0; bar < bars; ++bar) {
    int c = bar % 4;
    float root = roots[c];
    for (int b = 0; b < 4; ++b) {
      size_t at = static_cast<size_t>((bar * 4 + b) * beat * sr);
      // Kick on 1 and 3, snare on 2 and 4, hats on every eighth.
      if (b % 2 == 0)
        add(at, static_cast<size_t>(0.25f * sr), [&](float t) { return 0.8f * std::sin(2 * kPi * (55 + 90 * std::exp(-t * 30)) * t) * std::exp(-t * 12); });
      else
        add(at, static_cast<size_t>(0.2f * sr), [&](float t) { return 0.35f * (noise.Unit() * 2 - 1) * std::exp(-t * 25); });
      // Hats at the beat and half a beat later.
      for (int h = 0; h < 2; ++h)
        add(at + static_cast<size_t>(h * beat * 0.5f * sr), static_cast<size_t>(0.05f * sr),
            [&](float t) { return 0.12f * (noise.Unit() * 2 - 1) * std::exp(-t * 90); });
      // Bass: root on the beat, octave on the off-beat.
      for (int h = 0; h < 2; ++h) {
        float f = root * (h ? 2.0f : 1.0f);
        add(at + static_cast<size_t>(h * beat * 0.5f * sr), static_cast<size_t>(beat * 0.45f * sr), [&](float t) {
          float s = std::sin(2 * kPi * f * t);
          // A square and a sine of the same frequency mixed.
          return 0.3f * (s > 0 ? 1.0f : -1.0f) * 0.4f * std::exp(-t * 5) + 0.25f * s;
        });
      }
    }
    // Chord pad over the whole bar, softer in the first four bars as an intro.
    size_t barStart = static_cast<size_t>(bar * 4 * beat * sr);
    float padLevel = bar < 4 ? 0.05f : 0.08f;
    for (int n = 0; n < 3; ++n) {
      // The pad sits an octave above the bass root.
      float f = root * 2 * std::pow(2.0f, chord[c][n] / 12.0f);
      add(barStart, static_cast<size_t>(4 * beat * sr), [&](float t) {
        // Fades in over the first 0.25 seconds and out over the last 0.125 seconds of the
        // two-second bar.
        float env = std::min(1.0f, t * 4) * std::min(1.0f, (4 * beat - t) * 8);
        return padLevel * env * (std::sin(2 * kPi * f * t) + 0.3f * std::sin(2 * kPi * f * 2.003f * t));
      });
    }
    // A lead line in bars 8 to 23.
    if (bar >= 8 && bar < 24)
      for (int n = 0; n < 4; ++n) {
        // Bar × 4 modulo 16 cycles through 0, 4, 8 and 12, so each bar plays a quarter of the
        // melody: bar 8 plays steps 0 to 3.
        int step = (bar * 4 + n) % 16;
        // Semitones above 220 Hz: 12 gives 440 Hz.
        float f = 220.0f * std::pow(2.0f, melody[step] / 12.0f);
        add(barStart + static_cast<size_t>(n * beat * sr), static_cast<size_t>(beat * 0.9f * sr), [&](float t) {
          // A sine whose phase is modulated at twice its frequency, the modulation dying faster
          // than the note.
          return 0.12f * std::sin(2 * kPi * f * t + 2.0f * std::sin(2 * kPi * f * 2 * t) * std::exp(-t * 6)) * std::exp(-t * 3);
        });
      }
  }
  Normalize(out, 0.8f);
  return out;
}

std::vector<uint8_t> MakeMusicMp3() {
  const int rate = 44100;
  Samples music = MakeMusicSamples(rate);
  lame_global_flags* gf = lame_init();
  if (!gf) throw std::runtime_error("libmp3lame: cannot start the encoder");
  // Mono at a constant 96 kbps, with no VBR header frame written.
  lame_set_num_channels(gf, 1);
  lame_set_in_samplerate(gf, rate);
  lame_set_out_samplerate(gf, rate);
  lame_set_mode(gf, MONO);
  lame_set_brate(gf, 96);
  lame_set_VBR(gf, vbr_off);
  lame_set_quality(gf, 5);
  lame_set_bWriteVbrTag(gf, 0);
  if (lame_init_params(gf) < 0) {
    lame_close(gf);
    throw std::runtime_error("libmp3lame: bad parameters");
  }
  std::vector<short> pcm(music.size());
  // Clamped first so the scaling never overflows a short.
  for (size_t i = 0; i < music.size(); ++i) pcm[i] = static_cast<short>(std::lround(std::clamp(music[i], -1.0f, 1.0f) * 32767.0f));
  std::vector<uint8_t> out;
  // 16 frames of 1152 samples: 18432 samples per call.
  const int chunk = 1152 * 16;
  // The worst-case output size lame.h gives for a call of `chunk` samples.
  std::vector<unsigned char> buf(static_cast<size_t>(1.25 * chunk + 7200));
  for (size_t at = 0; at < pcm.size(); at += chunk) {
    int n = static_cast<int>(std::min<size_t>(chunk, pcm.size() - at));
    // The same samples are passed as both channels.
    int written = lame_encode_buffer(gf, &pcm[at], &pcm[at], n, buf.data(), static_cast<int>(buf.size()));
    // The encoder is closed before each throw so it is not leaked.
    if (written < 0) {
      lame_close(gf);
      throw std::runtime_error("libmp3lame: encoding failed");
    }
    out.insert(out.end(), buf.begin(), buf.begin() + written);
  }
  // Emits the frames the encoder still holds after the last chunk.
  int written = lame_encode_flush(gf, buf.data(), static_cast<int>(buf.size()));
  if (written > 0) out.insert(out.end(), buf.begin(), buf.begin() + written);
  lame_close(gf);
  return out;
}

}  // namespace dataset
