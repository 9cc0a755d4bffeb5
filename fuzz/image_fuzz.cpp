// The picture decoder (BMP, PNG, JPEG by content) on arbitrary bytes.
#include <cstddef>
#include <cstdint>

#include "platform/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  platform::Image image;
  if (platform::DecodeImage(data, size, image) == platform::ImageResult::Ok) {
    if (image.rgba.size() != static_cast<size_t>(image.width) * image.height * 4) __builtin_trap();
    platform::ApplyColorKey(image, 255, 0, 255);
  }
  return 0;
}
