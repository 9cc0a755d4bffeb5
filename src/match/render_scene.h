#pragma once
#include <cstdint>

class CTexture;
class PlayerSlot;
class SpriteBatch;

// Radar geometry in screen pixels: the centre of the round picture, level pixels per radar pixel
// across and down, and how far a dot may sit from the centre.
constexpr int32_t RADAR_CENTRE_X = 746;
constexpr int32_t RADAR_CENTRE_Y = 46;
constexpr int32_t RADAR_SCALE_X = 16;
constexpr int32_t RADAR_SCALE_Y = 12;
constexpr int32_t RADAR_RANGE = 48;

// Where another fighter's dot goes for an offset (in level pixels) from the local fighter; a dot
// beyond the range sits on the rim and is drawn dimmed.
struct RadarDot {
  int32_t x = 0;
  int32_t y = 0;
  bool clamped = false;
};
RadarDot PlaceRadarDot(float dx, float dy);

// The radar picture in the top right corner and a dot for every other fighter of the match.
void DrawRadar(const CTexture* radar, SpriteBatch* sprite, const PlayerSlot* slots, uint32_t count, uint32_t local);
