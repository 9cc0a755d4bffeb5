#pragma once
#include <cstdint>

// One animation frame's timing: the same 8 bytes in the data files and in a drawable.
struct FrameTiming {
  int32_t frameTimeInterval = 0;  // ms the frame is shown
  int32_t moveTimeInterval = 0;   // kept with the frame; the animation does not use it
};
