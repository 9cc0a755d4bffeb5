#pragma once

// A two-corner rectangle as drawables hand it to the camera: minimum x, y, z, then maximum x, y, z.
// z is carried along and never read.
struct BoundingRect {
  float minX = 0, minY = 0, minZ = 0;
  float maxX = 0, maxY = 0, maxZ = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
};
