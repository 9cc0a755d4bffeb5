#include <gtest/gtest.h>

#include "fixtures/media_files.h"
#include "fixtures/temp_dir.h"
#include "platform/image.h"

namespace {

using fixtures::Rgba;
using platform::ImageResult;

Rgba At(const platform::Image& image, int x, int y) {
  const uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

ImageResult Decode(const std::vector<uint8_t>& bytes, platform::Image& image) {
  return platform::DecodeImage(bytes.data(), bytes.size(), image);
}

bool operator==(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Corners in four colours tell orientation and channel order apart.
Rgba Quadrants(int x, int y) {
  if (y < 4) return x < 5 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
  return x < 5 ? Rgba{0, 0, 255, 255} : Rgba{255, 0, 255, 255};
}

TEST(Images, BmpPngAndJpegDecodeByContentWithTheirOwnSizes) {
  platform::Image image;
  ASSERT_EQ(Decode(fixtures::MakeBmp24(10, 7, Quadrants), image), ImageResult::Ok);
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(image.height, 7);
  EXPECT_TRUE(At(image, 0, 0) == (Rgba{255, 0, 0, 255}));
  EXPECT_TRUE(At(image, 9, 6) == (Rgba{255, 0, 255, 255}));

  const std::vector<Rgba> palette{{10, 20, 30, 255}, {200, 100, 50, 255}};
  ASSERT_EQ(Decode(fixtures::MakeBmp8TopDown(5, 3, palette, [](int x, int y) { return (x + y) % 2; }), image),
            ImageResult::Ok);
  EXPECT_TRUE(At(image, 0, 0) == (Rgba{10, 20, 30, 255}));
  EXPECT_TRUE(At(image, 1, 0) == (Rgba{200, 100, 50, 255}));
  EXPECT_TRUE(At(image, 0, 1) == (Rgba{200, 100, 50, 255}));

  const auto halfOpaqueMagenta = [](int x, int) { return Rgba{255, 0, 255, uint8_t(x < 5 ? 255 : 100)}; };
  ASSERT_EQ(Decode(fixtures::MakePng(10, 7, halfOpaqueMagenta), image), ImageResult::Ok);
  EXPECT_EQ(image.width, 10);
  EXPECT_EQ(At(image, 7, 3).a, 100);
  // Only opaque magenta is the key colour; PNG alpha is kept.
  platform::ApplyColorKey(image, 255, 0, 255);
  EXPECT_TRUE(At(image, 0, 0) == (Rgba{0, 0, 0, 0}));
  EXPECT_TRUE(At(image, 7, 3) == (Rgba{255, 0, 255, 100}));

  ASSERT_EQ(Decode(fixtures::MakeJpeg(16, 8, [](int, int) { return Rgba{200, 40, 90, 255}; }), image),
            ImageResult::Ok);
  EXPECT_EQ(image.width, 16);
  EXPECT_EQ(image.height, 8);
  const Rgba c = At(image, 8, 4);
  EXPECT_NEAR(c.r, 200, 6);
  EXPECT_NEAR(c.g, 40, 6);
  EXPECT_NEAR(c.b, 90, 6);
  EXPECT_EQ(c.a, 255);
}

TEST(Images, BrokenHugeAndMissingFilesAreRefusedCleanly) {
  platform::Image image;
  std::vector<uint8_t> bmp = fixtures::MakeBmp24(10, 7, Quadrants);
  const std::vector<uint8_t> truncated(bmp.begin(), bmp.end() - 10);
  EXPECT_EQ(Decode(truncated, image), ImageResult::InvalidData);
  EXPECT_TRUE(image.rgba.empty());
  // A header asking for 60000 x 60000 pixels is refused before anything is allocated.
  bmp[18] = 0x60, bmp[19] = 0xEA, bmp[22] = 0x60, bmp[23] = 0xEA;
  EXPECT_EQ(Decode(bmp, image), ImageResult::TooLarge);
  std::vector<uint8_t> png = fixtures::MakePng(4, 4, Quadrants);
  EXPECT_EQ(Decode(std::vector<uint8_t>(png.begin(), png.begin() + 40), image), ImageResult::InvalidData);
  std::vector<uint8_t> jpeg = fixtures::MakeJpeg(16, 16, Quadrants);
  EXPECT_EQ(Decode(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30), image), ImageResult::InvalidData);
  EXPECT_EQ(Decode({'G', 'I', 'F', '8', '9', 'a'}, image), ImageResult::InvalidData);
  EXPECT_EQ(Decode({}, image), ImageResult::InvalidData);
  EXPECT_EQ(platform::LoadImageFile("/nonexistent/picture.bmp", image), ImageResult::NotFound);

  // The content decides, not the name.
  fixtures::TempDir dir;
  fixtures::WriteFile(dir / "really_a_png.bmp", png);
  EXPECT_EQ(platform::LoadImageFile(dir / "really_a_png.bmp", image), ImageResult::Ok);
  EXPECT_EQ(image.width, 4);
}

// A picture whose file ends early is broken, not whole: no decoder pads the missing rows.
TEST(Images, PicturesCutShortAreInvalid) {
  const auto noise = [](int x, int y) {
    return Rgba{uint8_t(x * 37 + y * 11), uint8_t(x * y * 7), uint8_t(y * 53 + x), 255};
  };
  const std::vector<uint8_t> pictures[] = {fixtures::MakeBmp24(64, 64, noise), fixtures::MakePng(64, 64, noise),
                                           fixtures::MakeJpeg(64, 64, noise)};
  for (const std::vector<uint8_t>& whole : pictures) {
    platform::Image image;
    ASSERT_EQ(Decode(whole, image), ImageResult::Ok);
    for (const std::size_t keep : {whole.size() * 2 / 3, std::size_t{100}}) {
      SCOPED_TRACE(std::to_string(keep) + " of " + std::to_string(whole.size()) + " bytes");
      EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + keep), image), ImageResult::InvalidData);
      EXPECT_TRUE(image.rgba.empty());
    }
  }
}

// A JPEG's header says how large its picture is before any of it is decoded. A file far too small
// for what it asks (its own scans hold a bit or more for every 8 x 8 block) is refused there; the
// flattest picture an encoder makes, one colour, still decodes.
TEST(Images, AJpegTooSmallForThePictureItAsksForIsRefusedAndAFlatOneStillDecodes) {
  const auto grey = [](int, int) { return Rgba{128, 128, 128, 255}; };
  const std::vector<uint8_t> flat = fixtures::MakeJpeg(1024, 1024, grey);
  platform::Image image;
  ASSERT_EQ(Decode(flat, image), ImageResult::Ok) << flat.size() << " bytes";
  EXPECT_EQ(image.width, 1024);
  // The same header and scan of a 16 x 16 picture, saying 4096 x 4096: the rest of the picture
  // would come out grey after a long decode.
  std::vector<uint8_t> asking = fixtures::MakeJpeg(16, 16, grey);
  std::size_t frame = 2;
  while (frame + 8 < asking.size() && !(asking[frame] == 0xFF && asking[frame + 1] == 0xC0)) ++frame;
  ASSERT_LT(frame + 8, asking.size()) << "no frame header";
  for (const std::size_t at : {frame + 5, frame + 7}) {
    asking[at] = 0x10;  // 4096, big-endian
    asking[at + 1] = 0x00;
  }
  EXPECT_EQ(Decode(asking, image), ImageResult::InvalidData) << asking.size() << " bytes";
  EXPECT_TRUE(image.rgba.empty());
}

TEST(Images, EveryFuzzSeedDecodes) {
  const std::filesystem::path corpus = std::filesystem::path(QUORVALE_SOURCE_DIR) / "fuzz/corpus/image_fuzz";
  int seeds = 0;
  for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
    platform::Image image;
    EXPECT_EQ(platform::LoadImageFile(entry.path().string(), image), ImageResult::Ok) << entry.path();
    ++seeds;
  }
  EXPECT_GE(seeds, 4);
}

}  // namespace
