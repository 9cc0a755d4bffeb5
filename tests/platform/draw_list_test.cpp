#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "fixtures/random_quads.h"
#include "fixtures/watchdog.h"
#include "platform/draw_list.h"
#include "platform/graphics.h"
#include "platform/image.h"
#include "platform/random.h"
#include "platform/raster.h"
#include "platform/window.h"

namespace {

using fixtures::R;
using platform::Vertex;

struct Size {
  int width;
  int height;
};
// What the frames are drawn into: a small screen, an odd size, and the thinnest pictures (a
// pixel, a column, a row), with fewer rows than threads.
constexpr Size kPictures[] = {{160, 120}, {97, 61}, {1, 1}, {1, 40}, {40, 1}};
constexpr int kPictureCount = static_cast<int>(std::size(kPictures));
constexpr Size kTextures[] = {{1, 1}, {1, 40}, {40, 1}, {16, 16}, {64, 48}};
constexpr int kTextureCount = static_cast<int>(std::size(kTextures));
constexpr int kNone = -1;
constexpr int kThreads[] = {1, 2, 3, 4, 8};  // the first is the measure

using Pictures = std::vector<std::vector<uint32_t>>;

struct Batch {
  int texture = 0;
  std::vector<Vertex> corners;  // four a quad
};

// One frame as every list is told it.
struct Frame {
  bool freshList = false;  // the list is made anew first
  int ahead = kNone;  // the picture told beforehand
  bool clear = false;
  uint32_t colour = 0;
  std::vector<Batch> batches;
  bool clearedAgain = false;  // what is queued before batch `clearAgainBefore` forgotten
  std::size_t clearAgainBefore = 0;
  uint32_t colourAgain = 0;
  bool switched = false;  // told another picture beforehand, before batch `switchBefore`
  std::size_t switchBefore = 0;
  int switchTo = kNone;
  bool givenUp = false;  // discarded in place of drawn
  int target = 0;  // the picture drawn into
  bool copy = false;  // each band copied on as well

  std::size_t Quads() const {
    std::size_t quads = 0;
    for (const Batch& batch : batches) quads += batch.corners.size() / 4;
    return quads;
  }
};

std::string PictureName(int picture) {
  if (picture == kNone) return "no picture";
  const Size size = kPictures[picture];
  return "picture " + std::to_string(picture) + " (" + std::to_string(size.width) + " x " +
         std::to_string(size.height) + ")";
}

std::string Describe(const Frame& f, int number, int threads) {
  std::ostringstream out;
  out << "frame " << number << " on " << threads << " threads: " << (f.freshList ? "a new list, " : "")
      << "drawn ahead into " << PictureName(f.ahead) << ", ";
  if (f.clear) out << "cleared to 0x" << std::hex << f.colour << std::dec << ", ";
  out << f.Quads() << " quads in " << f.batches.size() << " batches, ";
  if (f.switched) out << "switched to " << PictureName(f.switchTo) << " before batch " << f.switchBefore << ", ";
  if (f.clearedAgain) {
    out << "cleared again to 0x" << std::hex << f.colourAgain << std::dec << " before batch " << f.clearAgainBefore << ", ";
  }
  if (f.givenUp) out << "given up";
  else out << "drawn into " << PictureName(f.target) << (f.copy ? " with a copy" : "");
  return out.str();
}

// Mostly the picture told before stays; a frame of a few quads, of a few hundred, or of
// thousands; batches of one quad up to more than are handed over at a time (so that the last
// can hand over the whole frame), some in one colour (drawn from a tinted copy), now and then
// a faint quad over the whole picture.
Frame RandomFrame(int previousAhead) {
  Frame f;
  f.freshList = R(12) == 0;
  f.ahead = R(4) != 0 ? previousAhead : R(kPictureCount + 1) - 1;
  const auto colour = [] {
    return static_cast<uint32_t>(R(256)) << 24 | static_cast<uint32_t>(R(32768)) << 9 | static_cast<uint32_t>(R(512));
  };
  f.clear = R(3) != 0;
  f.colour = colour();
  f.target = f.ahead != kNone && R(4) != 0 ? f.ahead : R(kPictureCount);
  const int tier = R(3);
  const int quads = tier == 0 ? 1 + R(10) : tier == 1 ? 11 + R(190) : 201 + R(2400);
  const Size size = kPictures[f.target];
  for (int queued = 0; queued < quads;) {
    Batch& batch = f.batches.emplace_back();
    batch.texture = R(kTextureCount);
    const int count = std::min(quads - queued, 1 + R(std::array{8, 400, 1300}[R(3)]));
    const bool oneColour = R(3) == 0;
    for (int i = 0; i < count; ++i) {
      std::vector<Vertex> q = fixtures::RandomQuad(size.width, size.height);
      if (R(50) == 0) {  // faint, so that what is under it still counts
        q = fixtures::Quad(0, 0, static_cast<float>(size.width), static_cast<float>(size.height), 1, 1, 0);
        for (Vertex& v : q) v.a = 100;
      }
      if (oneColour && i > 0) {
        const Vertex& first = batch.corners[0];
        for (Vertex& v : q) v.r = first.r, v.g = first.g, v.b = first.b, v.a = first.a;
      }
      batch.corners.insert(batch.corners.end(), q.begin(), q.end());
    }
    queued += count;
  }
  if (R(5) == 0) {
    f.switched = true;
    f.switchBefore = static_cast<std::size_t>(R(static_cast<int>(f.batches.size()) + 1));
    f.switchTo = R(kPictureCount + 1) - 1;
    if (f.switchTo != kNone && R(2) == 0) f.target = f.switchTo;
  }
  if (R(10) == 0) {
    f.clearedAgain = true;
    f.clearAgainBefore = static_cast<std::size_t>(R(static_cast<int>(f.batches.size()) + 1));
    f.colourAgain = colour();
  }
  f.givenUp = R(8) == 0;
  f.copy = !f.givenUp && R(3) == 0;
  return f;
}

// Which pictures hold what one thread draws once the frame is over: a picture drawn ahead into
// and then replaced or given up holds as much as the threads got done. A clear makes it whole.
void KeepTrackOfWhole(const Frame& f, std::vector<bool>& whole) {
  for (const int ahead : {f.ahead, f.switched ? f.switchTo : kNone}) {
    if (ahead != kNone && (f.givenUp || ahead != f.target)) whole[ahead] = false;
  }
  // Drawn ahead into, replaced, then drawn into: the quads drawn ahead are drawn over again.
  if (f.switched && f.ahead == f.target && f.switchTo != f.target) whole[f.target] = false;
  if (!f.givenUp && (f.clear || f.clearedAgain)) whole[f.target] = true;
}

Pictures BlankPictures() {
  Pictures pictures;
  for (const Size size : kPictures) {
    pictures.emplace_back(static_cast<std::size_t>(size.width) * size.height, 0xFF000000u);
  }
  return pictures;
}

platform::PixelBuffer Buffer(Pictures& pictures, int picture) {
  if (picture == kNone) return {};
  return {pictures[picture].data(), kPictures[picture].width, kPictures[picture].height};
}

// "" when the same, else how many pixels differ and the first.
std::string Difference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& wanted, int width) {
  std::size_t count = 0, first = 0;
  for (std::size_t i = got.size(); i-- > 0;) {
    if (got[i] != wanted[i]) ++count, first = i;
  }
  if (count == 0) return "";
  std::ostringstream out;
  out << count << " pixels differ, the first at (" << first % width << ", " << first / width << "): 0x" << std::hex
      << got[first] << " where 0x" << wanted[first] << " was wanted";
  return out.str();
}

struct ListRun {
  int threads;
  std::unique_ptr<platform::DrawList> list;
  Pictures pictures;
};

// Plays the frame on the run's list: "" when the list is empty after it and the copy holds what
// was drawn, else what is wrong.
std::string Play(ListRun& run, const Frame& f, const std::vector<platform::ConstPixelBuffer>& textures) {
  if (f.freshList) run.list = std::make_unique<platform::DrawList>(run.threads);
  platform::DrawList& list = *run.list;
  list.DrawAhead(Buffer(run.pictures, f.ahead));
  if (f.clear) list.Clear(f.colour);
  for (std::size_t b = 0; b <= f.batches.size(); ++b) {
    if (f.switched && b == f.switchBefore) list.DrawAhead(Buffer(run.pictures, f.switchTo));
    if (f.clearedAgain && b == f.clearAgainBefore) list.Clear(f.colourAgain);
    if (b == f.batches.size()) break;
    const Batch& batch = f.batches[b];
    list.AddQuads(textures[batch.texture], batch.corners.data(), batch.corners.size() / 4);
  }
  if (f.givenUp) {
    list.Discard();
    return list.Empty() ? "" : "the list is not empty once given up";
  }
  // The copy's rows lie further apart than the picture's; what lies between stays untouched.
  const Size size = kPictures[f.target];
  const int pitch = size.width + 3;
  constexpr uint32_t kUntouched = 0x5A5A5A5A;
  std::vector<uint32_t> copy(f.copy ? static_cast<std::size_t>(pitch) * size.height : 0, kUntouched);
  list.Draw(Buffer(run.pictures, f.target), {copy.empty() ? nullptr : copy.data(), pitch, size.height});
  if (!list.Empty()) return "the list is not empty once drawn";
  if (!f.copy) return "";
  std::vector<uint32_t> wanted(copy.size(), kUntouched);
  for (int y = 0; y < size.height; ++y) {
    std::copy_n(run.pictures[f.target].begin() + y * size.width, size.width, wanted.begin() + y * pitch);
  }
  const std::string difference = Difference(copy, wanted, pitch);
  return difference.empty() ? "" : "in the copy, " + difference;
}

// Random frames played on lists of 2, 3, 4 and 8 threads draw what a list of one thread draws,
// and that is what drawing each quad in turn draws; each band's copy is what was drawn. A frame
// that hangs ends the run naming the frame.
TEST(DrawingThreads, RandomFramesOnSeveralThreadsDrawWhatOneThreadDraws) {
  platform::SeedRand(40);
  std::vector<std::vector<uint32_t>> texels;
  std::vector<platform::ConstPixelBuffer> textures;
  for (const Size size : kTextures) texels.push_back(fixtures::RandomTexels(size.width, size.height));
  for (int t = 0; t < kTextureCount; ++t) {
    textures.push_back(fixtures::WithVisible(texels[t], kTextures[t].width, kTextures[t].height));
    textures.back().id = t % 2 == 0 ? static_cast<uint64_t>(t + 1) : 0;  // copies in a colour kept, or made each frame
  }
  constexpr int kFrames = 160;
  std::vector<Frame> frames;
  for (int ahead = 0; static_cast<int>(frames.size()) < kFrames;) {
    const Frame& f = frames.emplace_back(RandomFrame(ahead));
    ahead = f.switched ? f.switchTo : f.ahead;
  }

  std::vector<ListRun> runs;
  for (const int threads : kThreads) {
    runs.push_back({threads, std::make_unique<platform::DrawList>(threads), BlankPictures()});
  }
  Pictures inTurn = BlankPictures();
  std::vector<bool> whole(kPictureCount, true);
  fixtures::Watchdog watchdog("the first frame", std::chrono::seconds(60));
  for (int n = 0; n < kFrames; ++n) {
    const Frame& f = frames[n];
    for (ListRun& run : runs) {
      const std::string what = Describe(f, n, run.threads);
      watchdog.Next(what);
      const std::string fault = Play(run, f, textures);
      ASSERT_EQ(fault, "") << what;
    }
    if (!f.givenUp) {
      std::vector<uint32_t>& picture = inTurn[f.target];
      if (f.clear) std::fill(picture.begin(), picture.end(), f.colour);
      if (f.clearedAgain) std::fill(picture.begin(), picture.end(), f.colourAgain);
      for (std::size_t b = f.clearedAgain ? f.clearAgainBefore : 0; b < f.batches.size(); ++b) {
        const Batch& batch = f.batches[b];
        for (std::size_t q = 0; q < batch.corners.size(); q += 4) {
          platform::RasterQuad(Buffer(inTurn, f.target), textures[batch.texture], &batch.corners[q]);
        }
      }
    }
    KeepTrackOfWhole(f, whole);
    for (int p = 0; p < kPictureCount; ++p) {
      const int width = kPictures[p].width;
      ASSERT_EQ(Difference(runs[0].pictures[p], inTurn[p], width), "")
          << PictureName(p) << " against each quad drawn in turn after " << Describe(f, n, 1);
      for (std::size_t r = 1; r < runs.size() && whole[p]; ++r) {
        ASSERT_EQ(Difference(runs[r].pictures[p], runs[0].pictures[p], width), "")
            << PictureName(p) << " after " << Describe(f, n, runs[r].threads);
      }
    }
  }
}

// The renderer released while its drawing threads are still at a frame of thousands of quads:
// they are done before the textures' texels go.
TEST(DrawingThreads, ReleasingTheRendererMidFrameWaitsForTheThreadsBeforeTheTexturesGo) {
  platform::Window window;
  ASSERT_TRUE(window.Create("drawing threads test", 800, 600));
  platform::Renderer renderer;
  ASSERT_TRUE(renderer.Create(window, 800, 600, true));
  ASSERT_TRUE(renderer.DrawsInMemory());
  renderer.SetDrawThreads(4);
  const platform::Image opaque{800, 600, std::vector<uint8_t>(800 * 600 * 4, 255)};
  const std::unique_ptr<platform::Texture> texture = renderer.CreateTexture(opaque);
  ASSERT_TRUE(texture);
  const std::vector<Vertex> screen = fixtures::Quad(0, 0, 800, 600, 1, 1, 0);
  renderer.Clear(0, 0, 0);
  for (int i = 0; i < 4000; ++i) ASSERT_TRUE(renderer.DrawQuads(*texture, screen));
  renderer.Release();
  EXPECT_FALSE(texture->IsAlive());
  EXPECT_FALSE(renderer.IsCreated());
}

}  // namespace
