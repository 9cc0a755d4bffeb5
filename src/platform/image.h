#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_read.h"

namespace platform {

// A decoded picture: 8-bit red, green, blue, alpha per pixel, rows top to bottom.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
};

enum class ImageResult {
  Ok,
  NotFound,     // the file cannot be opened or read
  InvalidData,  // not a picture we can decode, or a broken one
  TooLarge,     // sizes beyond what the game ever loads
  CutShort,     // its data ends before the picture its header declares
};

// Largest side and largest pixel count a picture may have; a header asking for more is
// refused before anything is allocated.
constexpr int kMaxImageSide = 16384;
constexpr int64_t kMaxImagePixels = int64_t{1} << 24;

// Decodes BMP, PNG or JPEG, told apart by their first bytes (never by the file name).
ImageResult DecodeImage(const uint8_t* data, std::size_t size, Image& out);
// Why a picture was not decoded, as a line for a message ("Not a BMP, PNG or JPEG picture, or a
// broken one", ...); empty for Ok and NotFound, whose reason is the file's.
std::string ImageFailureDetail(ImageResult result);
// Reads and decodes a file; '\' in a data file's path is read as '/'. On failure `reason`, when
// given, says why in a line for a message ("No such file", "Not a BMP, PNG or JPEG picture, or a
// broken one", ...).
ImageResult LoadImageFile(const std::string& path, Image& out, std::string* reason = nullptr,
                          PathOrigin origin = PathOrigin::DataFile);
// Every opaque pixel of exactly the key colour becomes transparent black.
void ApplyColorKey(Image& image, uint8_t r, uint8_t g, uint8_t b);

}  // namespace platform
