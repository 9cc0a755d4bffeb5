#pragma once
#include <string>
#include <vector>

#include "dataset/wave.h"

namespace dataset {

struct Voice {
  std::string variant = "en+m3";  // espeak-ng voice and variant
  int pitch = 50;                  // 0..99
  int speed = 160;                 // words per minute
};

struct SpokenLine {
  std::string text;
  Voice voice;
};
// Speaks every line with the espeak-ng library, one after the other in this thread (the library
// keeps global state), and returns their samples (22050 Hz mono) in order. The library draws
// noise from rand(), which it seeds per line: nothing else may call rand() meanwhile.
std::vector<Samples> Speak(const std::vector<SpokenLine>& lines);

// Synthesised effects, 22050 Hz mono. `seed` varies the noise, `tone` the pitch (1 = normal).
enum class Effect { Hit, HeavyHit, Slash, Whoosh, Jump, Thud, Munch, Ice, Zap, Boom, Gunshot, Chime, Roar, Splash };
Samples Synthesize(Effect effect, float tone, unsigned seed);

// The music: a drum, bass and chord groove of about a minute, encoded as MP3 with libmp3lame.
std::vector<uint8_t> MakeMusicMp3();
Samples MakeMusicSamples(int sampleRate);

}  // namespace dataset
