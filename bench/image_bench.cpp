// Refusing a picture whose data ends before the picture costs no more than the data it has: a
// header asking for 4096 x 4096 pixels over a few bytes of picture data is refused before
// anything is allocated or decoded, and a cut file no later than where its data ends. The
// decode of a whole picture of the same size is the measure to compare with.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "fixtures/cut_pictures.h"
#include "platform/image.h"

namespace {

void Decode(benchmark::State& state, const std::vector<uint8_t>& bytes, platform::ImageResult expected) {
  for (auto _ : state) {
    platform::Image image;
    const platform::ImageResult result = platform::DecodeImage(bytes.data(), bytes.size(), image);
    if (result != expected) {
      state.SkipWithError("the picture decoded otherwise than expected");
      break;
    }
    benchmark::DoNotOptimize(image.rgba.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

const std::vector<uint8_t>& WholePhoto() {
  static const std::vector<uint8_t> photo = fixtures::MakeJpeg(1200, 1200, fixtures::Photo);
  return photo;
}

void BM_WholeJpeg1200(benchmark::State& state) { Decode(state, WholePhoto(), platform::ImageResult::Ok); }

void BM_JpegCutAtHalfWithAnEndMarker(benchmark::State& state) {
  static const std::vector<uint8_t> cut = fixtures::JpegEndedAt(WholePhoto(), WholePhoto().size() / 2);
  Decode(state, cut, platform::ImageResult::CutShort);
}

void BM_JpegPaddedWithCommentsAsking4096(benchmark::State& state) {
  static const std::vector<uint8_t> padded = fixtures::JpegPaddedWithComments(4096);
  Decode(state, padded, platform::ImageResult::CutShort);
}

void BM_ProgressiveJpegPaddedWithCommentsAsking4096(benchmark::State& state) {
  static const std::vector<uint8_t> padded = fixtures::JpegPaddedWithComments(4096, true);
  Decode(state, padded, platform::ImageResult::CutShort);
}

void BM_TinyPngAsking4096(benchmark::State& state) {
  static const std::vector<uint8_t> tiny = fixtures::PngAsking(4096, 4096);
  Decode(state, tiny, platform::ImageResult::CutShort);
}

BENCHMARK(BM_WholeJpeg1200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegCutAtHalfWithAnEndMarker)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JpegPaddedWithCommentsAsking4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProgressiveJpegPaddedWithCommentsAsking4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TinyPngAsking4096)->Unit(benchmark::kMillisecond);

}  // namespace
