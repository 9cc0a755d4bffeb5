#pragma once
#include <string>
#include <vector>

#include "dataset/objects.h"
#include "world/fileio/fileio_ldf.h"

namespace dataset {

// The 16 background tiles (256 x 256, cells of 64 x 64 cut column by column).
Image MakeBackgroundTiles();

// The placed-object kinds of the eight maps (ground blocks, ledges, kerbs and hazards).
std::vector<ObjectArt> MakeLevelObjectKinds();

// The level files "Map1" to "Map8", navigation graphs included.
struct LevelDesign {
  std::string file;  // "Map1" ...
  CFileioLDF ldf;
};
std::vector<LevelDesign> MakeLevels();

// A picture of a level as the game lays it out: background tile, placed objects and their
// copies, spawn points and the navigation graph. For people to look at; not part of the data.
Image DrawLevelMap(const LevelDesign& level, const std::vector<ObjectArt>& kinds, const Image& tiles);

}  // namespace dataset
