#include <gtest/gtest.h>

#include "fixtures/cut_pictures.h"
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
  EXPECT_EQ(Decode(truncated, image), ImageResult::CutShort);
  EXPECT_TRUE(image.rgba.empty());
  // A header asking for 60000 x 60000 pixels is refused before anything is allocated.
  bmp[18] = 0x60, bmp[19] = 0xEA, bmp[22] = 0x60, bmp[23] = 0xEA;
  EXPECT_EQ(Decode(bmp, image), ImageResult::TooLarge);
  std::vector<uint8_t> png = fixtures::MakePng(4, 4, Quadrants);
  EXPECT_EQ(Decode(std::vector<uint8_t>(png.begin(), png.begin() + 40), image), ImageResult::InvalidData);
  std::vector<uint8_t> jpeg = fixtures::MakeJpeg(16, 16, Quadrants);
  EXPECT_EQ(Decode(std::vector<uint8_t>(jpeg.begin(), jpeg.begin() + 30), image), ImageResult::CutShort);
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
TEST(Images, PicturesCutShortAreRefused) {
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
      EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + keep), image), ImageResult::CutShort);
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
  EXPECT_EQ(Decode(asking, image), ImageResult::CutShort) << asking.size() << " bytes";
  EXPECT_TRUE(image.rgba.empty());
}

bool NearPhoto(const platform::Image& image, int x, int y, int tolerance) {
  const Rgba want = fixtures::Photo(x, y), got = At(image, x, y);
  return std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
         std::abs(got.b - want.b) <= tolerance && got.a == 255;
}

// However a JPEG is laid out, one whose data ends before its picture does is refused, even when
// an end marker closes it (libjpeg would pad the rest with grey): cut in the middle of its data,
// or just before its last scan (for a file of one scan, before any picture data). The whole file
// still decodes, with the pixels it was made of.
TEST(Images, AJpegEndedBeforeItsPictureIsCutShortWhateverItsLayout) {
  struct Layout {
    const char* name;
    int side;
    fixtures::JpegOptions options;  // progressive, a scan per colour, restart rows, segments
  };
  const Layout layouts[] = {
      {"baseline", 1200, {}},
      {"progressive", 480, {true, false, 0, {}}},
      {"a scan per colour", 480, {false, true, 0, {}}},
      {"restart markers after every row", 480, {false, false, 1, {}}},
      {"comments and application segments", 480,
       {false, false, 0, {{JPEG_COM, std::string(60000, 'c')}, {JPEG_APP0 + 1, std::string(3000, '\xFF')},
                          {JPEG_APP0 + 13, "\xFF\xD9\xFF\xDA"}, {JPEG_COM, "made by hand"}}}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::vector<uint8_t> whole = fixtures::MakeJpeg(layout.side, layout.side, fixtures::Photo, layout.options);
    platform::Image image;
    ASSERT_EQ(Decode(whole, image), ImageResult::Ok);
    ASSERT_EQ(image.width, layout.side);
    EXPECT_TRUE(NearPhoto(image, layout.side / 3, layout.side - 1, 40));
    for (const std::size_t keep : {whole.size() / 2, fixtures::JpegLastScan(whole)}) {
      SCOPED_TRACE(std::to_string(keep) + " of " + std::to_string(whole.size()) + " bytes, then an end marker");
      EXPECT_EQ(Decode(fixtures::JpegEndedAt(whole, keep), image), ImageResult::CutShort);
      EXPECT_TRUE(image.rgba.empty());
    }
  }
}

// Bounds on what a header may ask count the picture's own data, never the bytes around it: a few
// dozen bytes of JPEG data between megabytes of comments, or a PNG of seventy bytes, saying
// 4096 x 4096 pixels, are refused as cut short, and the reason says so.
TEST(Images, AHeaderAskingMoreThanItsPictureDataCanHoldIsCutShort) {
  const std::vector<uint8_t> padded = fixtures::JpegPaddedWithComments(4096);
  const std::vector<uint8_t> paddedProgressive = fixtures::JpegPaddedWithComments(4096, true);
  const std::vector<uint8_t> tinyPng = fixtures::PngAsking(4096, 4096);
  ASSERT_GT(padded.size(), std::size_t{2000000});
  ASSERT_LT(tinyPng.size(), std::size_t{80});
  fixtures::TempDir dir;
  for (const auto& [name, bytes] : {std::pair{"padded.jpg", padded},
                                    std::pair{"padded progressive.jpg", paddedProgressive},
                                    std::pair{"tiny.png", tinyPng}}) {
    SCOPED_TRACE(name);
    fixtures::WriteFile(dir / name, bytes);
    platform::Image image;
    std::string reason;
    EXPECT_EQ(platform::LoadImageFile(dir / name, image, &reason), ImageResult::CutShort);
    EXPECT_EQ(reason, "A picture cut short: its data ends before the picture its header declares");
    EXPECT_TRUE(image.rgba.empty());
  }
}

// A PNG's data is bounded by what zlib can hold (at most 1032 bytes for each byte it takes) and
// by its chunks being whole up to the end of its image data; neither bound touches a whole
// picture, however well it packs, however its data is cut into chunks, or without its end chunk.
TEST(Images, APngCutShortIsRefusedAndWholeOnesOfEveryLayoutDecode) {
  const auto grey = [](int, int) { return Rgba{90, 90, 90, 255}; };
  struct Layout {
    const char* name;
    int w, h;
    fixtures::PixelFn pixel;
    fixtures::PngOptions options;  // interlaced, longest data chunk, zlib level
  };
  const Layout layouts[] = {
      {"interlaced", 300, 200, fixtures::Photo, {true, 0, -1}},
      {"data in chunks of 64 bytes", 300, 200, fixtures::Photo, {false, 64, -1}},
      {"interlaced, data in chunks of 100 bytes", 123, 77, fixtures::Photo, {true, 100, -1}},
      {"one colour, packed as tight as zlib packs", 2048, 2048, grey, {false, 0, 9}},
  };
  for (const Layout& layout : layouts) {
    SCOPED_TRACE(layout.name);
    const std::vector<uint8_t> whole = fixtures::MakePng(layout.w, layout.h, layout.pixel, layout.options);
    platform::Image image;
    ASSERT_EQ(Decode(whole, image), ImageResult::Ok) << whole.size() << " bytes";
    ASSERT_EQ(image.width, layout.w);
    ASSERT_EQ(image.height, layout.h);
    const Rgba want = layout.pixel(layout.w - 1, layout.h / 2);
    EXPECT_TRUE(At(image, layout.w - 1, layout.h / 2) == want);
    // Without its end chunk the picture is still whole.
    EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.end() - 12), image), ImageResult::Ok);
    // Cut in the middle of a chunk, or between chunks before the last of the image data.
    for (const std::size_t keep : {whole.size() / 2, fixtures::PngLastImageChunk(whole)}) {
      SCOPED_TRACE(std::to_string(keep) + " of " + std::to_string(whole.size()) + " bytes");
      EXPECT_EQ(Decode(std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep)), image),
                ImageResult::CutShort);
      EXPECT_TRUE(image.rgba.empty());
    }
  }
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
