#pragma once
#include <string>
#include <vector>

#include "dataset/image.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_odf.h"

namespace dataset {

extern const std::vector<std::string> kProjectileKeys;  // index 0 to 28, object id 700 + index
extern const std::vector<std::string> kFoodKeys;        // index 0 to 16, object id 200 + index

// One sprite kind: its sheet (frames in one column), cell size, boxes and physical data.
struct ObjectArt {
  std::string key;
  int objectId = 0;
  int cellWidth = 0, cellHeight = 0, numFrames = 1;
  Image sheet;
  CollisionTable boxes;
  std::vector<FrameTiming> timing;
  SpriteData sprite;
};

ObjectArt MakeProjectile(int index);
ObjectArt MakeFood(int index);

}  // namespace dataset
