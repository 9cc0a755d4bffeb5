#pragma once
#include <string>
#include <vector>

#include "dataset/image.h"

namespace dataset {

// One picture of the data folder: its path under the folder and how it is encoded.
struct Picture {
  std::string path;
  Image image;
  enum class Format { Bmp, Png, PngAlpha } format = Format::Bmp;
};

std::vector<Picture> MakeInterfacePictures();
std::vector<Picture> MakeParticlePictures();
std::string StoryText();
std::string CreditsText();

}  // namespace dataset
