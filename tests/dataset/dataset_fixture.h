#pragma once
// The data set is made once per test program into the build folder; every test reads it there.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "dataset/image.h"
#include "engine/gfx.h"
#include "engine/texture.h"
#include "platform/window.h"

namespace dataset_test {

// The folder of the first run (made on first use).
const std::string& DataDir();
// A second, independent run into another folder.
const std::string& SecondDataDir();
// Where tests leave pictures for a person to look at.
std::string PictureDir();

std::vector<uint8_t> ReadBytes(const std::string& path);

// A 24-bit bottom-up BMP as the generator writes it; throws on anything else.
dataset::Image ReadBmp24(const std::string& path);
// Width and height of a PNG from its header.
std::pair<int, int> PngSize(const std::string& path);

// A window, its device and a texture manager on it, as the game has them after start-up.
struct GameDevices {
  platform::Window window;
  CGFX gfx;
  CTextureManager textures;
  // False when the window cannot be made.
  bool Open(const char* title);
  ~GameDevices();
};

}  // namespace dataset_test
