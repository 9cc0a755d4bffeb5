/*
 * Tests the wave reader and the sound manager: chunk layouts and damaged files, which files load
 * as effects, how volumes become levels, how sounds of one file share samples, and how music
 * starts and how its failures are reported. The WaveReader tests parse bytes in memory. The Sounds
 * fixture initialises a manager, resets the music counters and writes waves into a temporary
 * folder. The AudioOutput tests run registered child processes with the disk output driver and
 * read back the recorded 16-bit samples to check that sound reached the output.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/sound.h"
#include "fixtures/broken_files.h"
#include "fixtures/child_process.h"
#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "fixtures/watchdog.h"
#include "platform/image.h"
#include "shell/error_message.h"

namespace {

using namespace std::chrono_literals;
using fixtures::MakeWave;

// Unlike the network helper, a call that throws nothing yields the marker "(nothing thrown)", so
// an empty message is told apart from no throw at all.
std::string ThrownText(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorMessage& message) {
    return message.Text();
  }
  return "(nothing thrown)";
}

// Every parse uses the name t.wav, which each error text below ends with.
WaveFile Parse(const std::vector<uint8_t>& bytes) { return ParseWave(bytes.data(), bytes.size(), "t.wav"); }

// Polls the predicate every 5 ms and returns true once it holds, or false when it still fails
// after the limit, 3 s by default.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 3s) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

TEST(WaveReader, FindsTheChunksWhateverTheFormatChunkLength) {
  const std::vector<uint8_t> samples{1, 2, 3, 4, 5, 6};
  const WaveFile plain = Parse(MakeWave(1, 16, 22050, samples, 16));
  const WaveFile extended = Parse(MakeWave(1, 16, 22050, samples, 18));
  for (const WaveFile* w : {&plain, &extended}) {
    EXPECT_EQ(w->format.channels, 1);
    EXPECT_EQ(w->format.bitsPerSample, 16);
    EXPECT_EQ(w->format.samplesPerSecond, 22050u);
    EXPECT_EQ(w->data.size, 6u);
    EXPECT_EQ(w->sampleBytes, 6u);
  }
  EXPECT_EQ(plain.format.size, 16u);
  EXPECT_EQ(extended.format.size, 18u);
  // With a 16-byte format chunk the samples follow 12 bytes of RIFF header, 8 + 16 of format chunk
  // and 8 of data header: 12 + 24 + 8 = 44; an 18-byte chunk moves them to 46, so the reader skips
  // by the stated chunk length.
  EXPECT_EQ(plain.sampleOffset, 44u);
  EXPECT_EQ(extended.sampleOffset, 46u);
}

TEST(WaveReader, TruncatedAndLyingFilesGiveTheirMessagesOrOnlyWhatIsThere) {
  const std::vector<uint8_t> wave = MakeWave(1, 8, 11025, std::vector<uint8_t>(100, 0x80));
  const auto cut = [&](std::size_t n) { return std::vector<uint8_t>(wave.begin(), wave.begin() + n); };
  // Fewer than the four RIFF bytes, none included, fail on the first tag.
  EXPECT_EQ(ThrownText([&] { Parse({}); }), "RIFF tag not found: t.wav");
  EXPECT_EQ(ThrownText([&] { Parse(cut(3)); }), "RIFF tag not found: t.wav");
  // Cut at 14, the format tag at offset 12 is incomplete; at 30 the format chunk is short and at
  // 38 the data tag at 36 is, and both of these report the data tag, whose message uses a newline
  // where the others use a colon.
  EXPECT_EQ(ThrownText([&] { Parse(cut(14)); }), "FMT tag not found: t.wav");
  EXPECT_EQ(ThrownText([&] { Parse(cut(30)); }), "data tag not found\nt.wav");
  EXPECT_EQ(ThrownText([&] { Parse(cut(38)); }), "data tag not found\nt.wav");
  // A data chunk claiming far more than the file holds: only the bytes present are taken.
  std::vector<uint8_t> lying = wave;
  // Bytes 40 to 43 are the little-endian data size, here FF FF FF 7F, read as 0x7FFFFFFF and kept
  // as stated.
  lying[40] = lying[41] = lying[42] = 0xFF, lying[43] = 0x7F;
  const WaveFile w = Parse(lying);
  EXPECT_EQ(w.data.size, 0x7FFFFFFFu);
  EXPECT_EQ(w.sampleBytes, 100u);
  // A format chunk claiming to be huge sends the search past the end.
  std::vector<uint8_t> hugeFormat = wave;
  // Bytes 16 to 19 hold the format chunk length; 0xFFFFFFFF makes the skip land beyond the
  // 144-byte file.
  hugeFormat[16] = hugeFormat[17] = hugeFormat[18] = hugeFormat[19] = 0xFF;
  EXPECT_EQ(ThrownText([&] { Parse(hugeFormat); }), "data tag not found\nt.wav");
}

TEST(WaveReader, EveryFuzzSeedParses) {
  // Each file in the fuzz seed folder must parse without throwing, and at least three must be
  // found so an empty folder fails the test.
  const std::filesystem::path corpus = std::filesystem::path(QUORVALE_SOURCE_DIR) / "fuzz/corpus/wave_fuzz";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(platform::ReadWholeFile(entry.path().string(), bytes));
    EXPECT_NO_THROW(Parse(bytes)) << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 3);
}

class Sounds : public testing::Test {
 protected:
  // The counters are reset per test because the music tests check how often music started or
  // failed.
  void SetUp() override {
    ASSERT_NO_THROW(m_manager.Init());
    g_musicStarted = 0;
    g_musicFailed = 0;
  }
  // Writes the bytes into the temporary folder and returns the full path for loading.
  std::string Wave(const std::string& name, const std::vector<uint8_t>& bytes) {
    fixtures::WriteFile(m_dir / name, bytes);
    return m_dir / name;
  }
  // 2205 samples at 22050 Hz is 0.1 s of 16-bit mono.
  std::string Mono(int samples = 2205) { return Wave("mono.wav", MakeWave(1, 16, 22050, fixtures::SquareWave16(samples))); }

  fixtures::TempDir m_dir;
  CSoundManager m_manager;
};

TEST_F(Sounds, OnlyMonoEightOrSixteenBitFilesLoad) {
  EXPECT_TRUE(m_manager.AddSound(Mono())->IsLoaded());
  EXPECT_TRUE(m_manager.AddSound(Wave("u8.wav", MakeWave(1, 8, 8000, std::vector<uint8_t>(800, 200))))->IsLoaded());
  const std::string stereo = Wave("stereo.wav", MakeWave(2, 16, 22050, fixtures::SquareWave16(400)));
  const std::string wide = Wave("24.wav", MakeWave(1, 24, 22050, std::vector<uint8_t>(300, 1)));
  const std::string empty = Wave("empty.wav", MakeWave(1, 16, 22050, {}));
  for (const std::string& name : {stereo, wide, empty}) {
    // Stereo, 24-bit and sample-less files all get the same stereo message followed by the path.
    EXPECT_EQ(ThrownText([&] { m_manager.AddSound(name); }), "Can't Load Stereo Sound Effects!\n" + name);
  }
  EXPECT_EQ(ThrownText([&] { m_manager.AddSound(m_dir / "none.wav"); }), "Sound File Not Found: " + (m_dir / "none.wav"));
  // Failed loads stay in the list, unloaded, and playing them does nothing.
  EXPECT_EQ(m_manager.m_sounds.size(), 6u);
  EXPECT_NO_THROW(m_manager.m_sounds.back().Play());
}

TEST_F(Sounds, EffectVolumesBecomeLevelsInHundredthsOfADecibel) {
  CSound* sound = m_manager.AddSound(Mono());
  // 100 and above give level 0, 0 and below give -10000, and volume 1 gives -1485.
  const std::pair<int32_t, int32_t> cases[] = {{100, 0}, {1, -1485}, {0, -10000}, {-5, -10000}, {150, 0}};
  for (const auto& [volume, level] : cases) {
    sound->SetVolume(volume);
    EXPECT_EQ(sound->m_level, level) << volume;
  }
  // A sound loaded after a volume change takes the current volume.
  m_manager.SetSoundVolume(1);
  EXPECT_EQ(m_manager.AddSound(Mono())->m_level, -1485);
  // Changing the manager's volume also updates the sound loaded earlier.
  EXPECT_EQ(sound->m_level, -1485);
  // A level of -1485 in hundredths of a decibel is an amplitude gain of about 0.181.
  EXPECT_NEAR(platform::GainOfLevel(-1485), 0.1810, 0.001);
}

TEST_F(Sounds, MusicVolumesAreClampedAndConverted) {
  // Music volume is clamped to 0..100 before conversion, so 120 is stored as 100 with level 0.
  const std::tuple<int32_t, int32_t, int32_t> cases[] = {{50, 50, -1300}, {0, 0, -10000}, {120, 100, 0}};
  for (const auto& [volume, stored, level] : cases) {
    m_manager.SetMusicVolume(volume);
    EXPECT_EQ(m_manager.m_musicVolume, stored);
    EXPECT_EQ(m_manager.m_musicLevel, level);
  }
}

TEST_F(Sounds, APlayingSoundIsNotRestartedAndPlaysAgainOnceFinished) {
  CSound* a = m_manager.AddSound(Mono(2205));  // 0.1 s
  CSound* b = m_manager.AddSound(Mono(2205));  // the same file: an independent sound
  ASSERT_NE(a, b);
  a->Play();
  EXPECT_TRUE(a->IsPlaying());
  // A second Play while playing neither restarts nor stops it, and another sound of the same file
  // plays alongside.
  a->Play();
  b->Play();
  EXPECT_TRUE(a->IsPlaying());
  EXPECT_TRUE(b->IsPlaying());
  // Once the 0.1 s sound has ended, Play starts it again.
  ASSERT_TRUE(WaitFor([&] { return !a->IsPlaying(); }));
  a->Play();
  EXPECT_TRUE(a->IsPlaying());
}

TEST_F(Sounds, SoundsOfOneFileShareTheirSamplesUntilReleased) {
  const std::string mono = Mono(), other = Wave("other.wav", MakeWave(1, 8, 8000, std::vector<uint8_t>(800, 200)));
  CSound* a = m_manager.AddSound(mono);
  CSound* b = m_manager.AddSound(mono);
  CSound* c = m_manager.AddSound(other);
  ASSERT_TRUE(a->IsLoaded() && b->IsLoaded() && c->IsLoaded());
  // Two sounds of one file point at the same sample buffer, while another file gets its own.
  EXPECT_EQ(a->m_effect->Samples(), b->m_effect->Samples());
  EXPECT_NE(a->m_effect->Samples(), c->m_effect->Samples());
  // The second sound also carries the first's file name and chunk headers.
  EXPECT_EQ(b->m_fileName, mono);
  EXPECT_EQ(b->m_formatChunk.samplesPerSecond, 22050u);
  EXPECT_EQ(b->m_dataChunk.size, a->m_dataChunk.size);
  // A copy shares them too; once the first sound of the file is released, the next load reads
  // the file again; the samples live while a sound holds them.
  const CSound copy(*a);
  EXPECT_EQ(copy.m_effect->Samples(), a->m_effect->Samples());
  // A handle kept so the test can count the holders after release.
  const auto shared = a->m_effect->Samples();
  a->Release();
  CSound* again = m_manager.AddSound(mono);
  ASSERT_TRUE(again->IsLoaded());
  // After a is released, loading the file again yields a fresh buffer instead of the shared one.
  EXPECT_NE(again->m_effect->Samples(), shared);
  m_manager.ReleaseSounds();
  EXPECT_EQ(shared.use_count(), 2);  // here and in the copy
}

TEST_F(Sounds, LoadingBeforeTheDeviceStartedIsRefused) {
  CSoundManager fresh;
  // AddSound before Init throws instead of loading.
  EXPECT_EQ(ThrownText([&] { fresh.AddSound(Mono()); }), "Sound Manager not initialized");
  // Starting again keeps the device and the sounds loaded before.
  CSound* sound = m_manager.AddSound(Mono());
  ASSERT_NO_THROW(m_manager.Init());
  EXPECT_TRUE(sound->IsLoaded());
  sound->Play();
  EXPECT_TRUE(sound->IsPlaying());
}

TEST_F(Sounds, MusicIsStartedOnceAndAgainWhenItEnds) {
  const std::string music = Wave("music.wav", MakeWave(1, 16, 22050, fixtures::SquareWave16(1100)));  // 50 ms
  ASSERT_NO_THROW(m_manager.PlayMusic(music));
  // Starting the music counts once in g_musicStarted.
  EXPECT_EQ(g_musicStarted, 1);
  ASSERT_TRUE(WaitFor([] { return !platform::Music::AnyPlaying(); }));
  // Once nothing is playing, PlayMusic starts the music again.
  m_manager.PlayMusic(music);
  EXPECT_TRUE(platform::Music::AnyPlaying());
}

TEST_F(Sounds, MusicThatCannotPlayIsReportedOnce) {
  // The file was never written, so the first request throws; the identical second one throws
  // nothing because the failure was already reported, and g_musicStarted stays 0.
  EXPECT_EQ(ThrownText([&] { m_manager.PlayMusic(m_dir / "music/grooves.mp3"); }),
            "Sound Manager: Building Filter Graph Failed");
  EXPECT_EQ(ThrownText([&] { m_manager.PlayMusic(m_dir / "music/grooves.mp3"); }), "(nothing thrown)");
  EXPECT_EQ(g_musicStarted, 0);
}

TEST_F(Sounds, AFolderOrAPipeInPlaceOfASoundOrTheMusicIsNotFoundAtOnce) {
  for (const fixtures::Broken kind : {fixtures::Broken::Directory, fixtures::Broken::Fifo}) {
    const std::string path = m_dir / (std::string("odd_") + fixtures::BrokenName(kind));
    SCOPED_TRACE(path);
    fixtures::MakeBroken(path, kind);
    const fixtures::Watchdog watchdog(path, std::chrono::seconds(30));
    // The not-found message gains a second line saying why the path was refused.
    EXPECT_EQ(ThrownText([&] { m_manager.AddSound(path); }),
              "Sound File Not Found: " + path + "\nNot a regular file: a folder, pipe or device");
    // Cleared for each kind, since a reported music failure otherwise keeps the next one silent,
    // as MusicThatCannotPlayIsReportedOnce shows.
    g_musicFailed = 0;
    EXPECT_EQ(ThrownText([&] { m_manager.PlayMusic(path); }), "Sound Manager: Building Filter Graph Failed");
    EXPECT_EQ(g_musicStarted, 0);
  }
}

// Child run in its own process: plays a 0.2 s beep, waits for it to end and 100 ms more, then
// stops audio and exits with 0.
const bool kDiskChild = fixtures::RegisterChild("disk-audio", [] {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "beep.wav", MakeWave(1, 16, 22050, fixtures::SquareWave16(4410)));
  CSoundManager manager;
  manager.Init();
  CSound* sound = manager.AddSound(dir / "beep.wav");
  sound->Play();
  WaitFor([&] { return !sound->IsPlaying(); });
  std::this_thread::sleep_for(100ms);
  platform::StopAudioForTest();
  return 0;
});

// Two sounds of one file played at once: both reach the output, which is louder than either.
const bool kDiskPairChild = fixtures::RegisterChild("disk-audio-pair", [] {
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "beep.wav", MakeWave(1, 16, 22050, fixtures::SquareWave16(4410)));
  CSoundManager manager;
  manager.Init();
  manager.SetSoundVolume(60);  // half the amplitude, so two add up without clipping
  CSound* a = manager.AddSound(dir / "beep.wav");
  CSound* b = manager.AddSound(dir / "beep.wav");
  // Exit code 2 marks sounds that do not share samples, which fails the parent's expectation of 0.
  if (a->m_effect->Samples() != b->m_effect->Samples()) return 2;
  a->Play();
  b->Play();
  WaitFor([&] { return !a->IsPlaying() && !b->IsPlaying(); });
  std::this_thread::sleep_for(100ms);
  platform::StopAudioForTest();
  return 0;
});

// Runs the child with the disk driver writing to a raw file and decodes it as little-endian signed
// 16-bit samples; a trailing odd byte is dropped.
std::vector<int16_t> RecordedSamples(const std::string& child) {
  fixtures::TempDir dir;
  const std::string output = dir / "out.raw";
  EXPECT_EQ(fixtures::RunChild(child, {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}}), 0);
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(platform::ReadWholeFile(output, bytes));
  std::vector<int16_t> samples;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
  return samples;
}

TEST(AudioOutput, TwoSoundsOfOneFilePlayTogether) {
  std::size_t loud = 0;
  // Counts samples whose magnitude exceeds 15000, above what one sound alone reaches.
  for (const int16_t s : RecordedSamples("disk-audio-pair")) loud += s > 15000 || s < -15000;
  EXPECT_GT(loud, 2000u);  // one alone peaks near 10000
}

TEST(AudioOutput, APlayedSoundReachesTheOutputDevice) {
  fixtures::TempDir dir;
  const std::string output = dir / "out.raw";
  ASSERT_EQ(fixtures::RunChild("disk-audio", {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", output}}), 0);
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(platform::ReadWholeFile(output, bytes));
  const std::size_t loud = fixtures::CountLoudSamples(bytes);
  // More than 4000 loud samples are required, and the message gives the total count for
  // comparison.
  EXPECT_GT(loud, 4000u) << "of " << bytes.size() / 2 << " samples";
}

}  // namespace
