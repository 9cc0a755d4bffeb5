// Shared helpers of the data set tests, and the tests of the generator's own writers.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <mutex>
#include <stdexcept>

#include "dataset/audio.h"
#include "dataset/dataset.h"
#include "dataset/image.h"
#include "dataset/wave.h"
#include "dataset_fixture.h"
#include "fixtures/spawn.h"

namespace dataset_test {

namespace {
// The makedata program, expected in the build folder.
const std::string kMakeData = std::string(QUORVALE_BINARY_DIR) + "/makedata";

// The program, not the library call: the generator forks its speech, which is safe only in a
// process without threads, and a test program may have some left by an earlier test.
std::string MakeOnce(const char* name) {
  // Deletes any earlier output, runs makedata in a child process and waits up to ten minutes. A
  // failed spawn counts as status -1, and any nonzero status throws.
  std::string dir = std::string(QUORVALE_BINARY_DIR) + "/" + name;
  std::filesystem::remove_all(dir);
  const pid_t pid = fixtures::Spawn([&] { execl(kMakeData.c_str(), "makedata", dir.c_str(), static_cast<char*>(nullptr)); });
  const int status = pid < 0 ? -1 : fixtures::WaitFor(pid, std::chrono::minutes(10));
  if (status != 0) throw std::runtime_error("makedata " + dir + " failed: " + std::to_string(status));
  return dir;
}

std::string Stamp(const std::string& file) {
  // `st` starts zeroed, so a file that stat cannot read gives "0.0 0".
  struct stat st {};
  stat(file.c_str(), &st);
  return std::to_string(st.st_mtim.tv_sec) + "." + std::to_string(st.st_mtim.tv_nsec) + " " + std::to_string(st.st_size);
}

// ctest runs every test in its own process, several at once: the first makes the data set and
// the others wait for it and reuse it, as long as it was made by this very build.
std::string MakeShared(const char* name) {
  std::string dir = std::string(QUORVALE_BINARY_DIR) + "/" + name;
  // An exclusive flock on a lock file beside the folder makes concurrent test processes make or
  // check the set one at a time.
  int lock = open((dir + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
  if (lock < 0 || flock(lock, LOCK_EX) != 0) throw std::runtime_error("cannot lock " + dir);
  // The key holds the modification time and size of the running test program and of makedata, so
  // rebuilding either one changes it.
  const std::string key = Stamp("/proc/self/exe") + " " + Stamp(kMakeData);
  std::string stamp;
  if (std::ifstream in(dir + ".stamp"); in) std::getline(in, stamp);
  // The stamp is deleted before rebuilding and written only after MakeOnce returns, so an
  // interrupted or failed build never leaves a matching stamp.
  if (stamp != key || !std::filesystem::is_directory(dir)) {
    std::filesystem::remove(dir + ".stamp");
    MakeOnce(name);
    std::ofstream(dir + ".stamp") << key << "\n";
  }
  flock(lock, LOCK_UN);
  close(lock);
  return dir;
}
// Reads a little-endian 32-bit value at byte offset `at`.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}
}  // namespace

const std::string& DataDir() {
  // Made once per process and shared, through the stamp, with other test processes.
  static const std::string dir = MakeShared("dataset_test_data");
  return dir;
}

const std::string& SecondDataDir() {
  // Always made fresh by MakeOnce, never reused from the stamp, so it really is a second run.
  static const std::string dir = MakeOnce("dataset_test_data2");
  return dir;
}

std::string PictureDir() {
  std::string dir = std::string(QUORVALE_BINARY_DIR) + "/dataset_pictures";
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<uint8_t> ReadBytes(const std::string& path) { return dataset::ReadFileBytes(path); }

// Reads width at 18, height at 22, pixel offset at 10 and bit count at 28. Rows are padded to four
// bytes, so width 5 gives 15 bytes rounded up to 16. Only a positive height is accepted.
dataset::Image ReadBmp24(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') throw std::runtime_error(path + ": not a BMP");
  const int w = static_cast<int>(U32(b, 18)), h = static_cast<int>(U32(b, 22));
  const uint32_t offset = U32(b, 10), bits = b[28] | (b[29] << 8);
  const size_t stride = (static_cast<size_t>(w) * 3 + 3) & ~size_t{3};
  if (bits != 24 || w <= 0 || h <= 0 || b.size() < offset + stride * h) throw std::runtime_error(path + ": bad BMP");
  dataset::Image img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Rows are stored bottom-up, so image row y comes from stored row h - 1 - y. Pixels are
      // stored as blue, green, red and are swapped into Rgb order.
      const uint8_t* p = &b[offset + (h - 1 - y) * stride + x * 3];
      img.Set(x, y, {p[2], p[1], p[0]});
    }
  return img;
}

std::pair<int, int> PngSize(const std::string& path) {
  std::vector<uint8_t> b = ReadBytes(path);
  // Checks for "PNG" at bytes 1 to 3, then reads the big-endian width and height of the IHDR chunk
  // at bytes 16 and 20.
  if (b.size() < 24 || std::memcmp(b.data() + 1, "PNG", 3) != 0) throw std::runtime_error(path + ": not a PNG");
  auto be = [&](size_t at) { return static_cast<int>((b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]); };
  return {be(16), be(20)};
}

// Returns false only if the 800 by 600 window cannot be created. The texture store is then bound
// to the graphics device.
bool GameDevices::Open(const char* title) {
  if (!window.Create(title, 800, 600)) return false;
  gfx.Create(&window, 800, 600, 32, false);
  textures.SetDevice(gfx.m_device);
  return true;
}

GameDevices::~GameDevices() {
  // Textures are released before the graphics device they were made on.
  textures.ReleaseAll();
  gfx.Release();
}

}  // namespace dataset_test

namespace {

using dataset::Image;

TEST(DatasetWriters, BmpRoundTripKeepsPixelsAndPadsRows) {
  Image img(5, 3, dataset::kMagenta);  // 15-byte rows pad to 16
  img.Set(0, 0, {1, 2, 3});
  img.Set(4, 2, {250, 128, 7});
  std::string path = dataset_test::PictureDir() + "/roundtrip.bmp";
  dataset::WriteFile(path, dataset::EncodeBmp24(img));
  // A 54-byte header plus three rows of 16 bytes each.
  EXPECT_EQ(dataset_test::ReadBytes(path).size(), 54u + 16u * 3u);
  Image back = dataset_test::ReadBmp24(path);
  EXPECT_EQ(back.Get(0, 0), (dataset::Rgb{1, 2, 3}));
  EXPECT_EQ(back.Get(4, 2), (dataset::Rgb{250, 128, 7}));
  EXPECT_EQ(back.Get(2, 1), dataset::kMagenta);
}

TEST(DatasetWriters, WaveIsMonoPcmWithAlignedChunksAndDecodes) {
  dataset::Samples s = {0.0f, 0.5f, -0.5f};  // odd count: padded to keep chunks 4-byte aligned
  std::vector<uint8_t> w = dataset::EncodeWave(s);
  // The three samples become four, at two bytes each: 44 + 8.
  ASSERT_EQ(w.size(), 44u + 8u);
  EXPECT_EQ(std::memcmp(w.data() + 36, "data", 4), 0);
  int rate = 0;
  dataset::Samples back = dataset::DecodeWave(w, &rate);
  EXPECT_EQ(rate, dataset::kSampleRate);
  // The padding sample is decoded as well.
  ASSERT_EQ(back.size(), 4u);
  EXPECT_NEAR(back[1], 0.5f, 1e-3);
  EXPECT_NEAR(back[2], -0.5f, 1e-3);
}

TEST(DatasetWriters, DecodeWaveCutsSizesThatRunPastTheEnd) {
  std::vector<uint8_t> w = dataset::EncodeWave({0.25f, 0.25f});
  w[40] = 0xFF, w[41] = 0xFF, w[42] = 0xFF, w[43] = 0x7F;  // as a writer to a pipe leaves it
  // The oversized length is cut to the bytes actually present, which leaves the two samples.
  EXPECT_EQ(dataset::DecodeWave(w).size(), 2u);
  // A RIFF file whose form type is not WAVE must be rejected.
  std::vector<uint8_t> junk = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '};
  EXPECT_THROW(dataset::DecodeWave(junk), std::runtime_error);
}

TEST(DatasetWriters, PngCarriesItsSizeAndAlpha) {
  Image img(7, 9, dataset::kBlack, 0);
  std::vector<uint8_t> png = dataset::EncodePng(img, true);
  std::string path = dataset_test::PictureDir() + "/alpha.png";
  dataset::WriteFile(path, png);
  EXPECT_EQ(dataset_test::PngSize(path), (std::pair<int, int>{7, 9}));
  // Byte 25 is the IHDR colour type: 8 signature bytes, the chunk length and type, width, height,
  // then the bit depth at 24.
  EXPECT_EQ(png[25], 6);  // colour type RGBA
}

}  // namespace
