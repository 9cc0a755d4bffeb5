// Projectile and food sprites: small pictures that look like their names.
#include "dataset/objects.h"

#include <cmath>
#include <iterator>

#include "world/names.h"

namespace dataset {

// The game's own name tables: the keys of the kinds' data files and sheets.
const std::vector<std::string> kProjectileKeys(std::begin(kProjectileNames), std::end(kProjectileNames));
// Unlike kProjectileKeys, which copies the whole projectile name table, this takes only the first
// NUM_FOOD_KINDS food names, so MakeFood's index must stay below NUM_FOOD_KINDS.
const std::vector<std::string> kFoodKeys(std::begin(kFoodNames), std::begin(kFoodNames) + NUM_FOOD_KINDS);

namespace {

// Near-black, used for the rim that Outline draws and for the small eyes and dots in several
// sprites.
constexpr Rgb kInk{30, 25, 30};

// One row of kProjectileShapes: w and h size a single animation cell, frames counts the cells
// stacked in the sheet, and MakeProjectile copies the remaining values into the sprite's combat
// and physics settings.
struct ProjectileShape {
  int w, h, frames;
  int lifetime;  // ms, -1 for ever
  int damage;
  float knockback;
  int mass;
};

// Sizes and combat values by projectile index.
const ProjectileShape kProjectileShapes[29] = {
    {32, 24, 2, 3000, 14, 40, 5},     // airwave
    {32, 32, 2, 4000, 10, 30, 5},     // energywave
    {16, 8, 1, 2500, 12, 30, 2},      // bullet
    {16, 16, 1, 2500, 8, 30, 10},     // grenade: explodes when its time is up
    {24, 12, 2, 15000, 22, 60, 20},   // mine
    {48, 16, 2, 4000, 24, 70, 20},    // rocket
    {8, 8, 1, 6000, 6, 20, 1},        // Shrapnel
    {24, 16, 1, 6000, 10, 30, 5},     // TacoDown
    {24, 24, 1, 5000, 6, 20, 5},      // smokebomb
    {16, 12, 1, 5000, 6, 20, 5},      // caltrop
    {48, 40, 2, 6000, 18, 50, 40},    // goat
    {24, 16, 1, 6000, 10, 30, 5},     // TacoBack
    {32, 24, 2, 3000, 20, 55, 5},     // fireball
    {32, 20, 1, 3000, 18, 45, 5},     // iceblast
    {32, 32, 1, -1, 16, 45, 10},      // cross: stays until it comes to rest
    {64, 16, 2, 4000, 18, 50, 5},     // holybeam
    {64, 8, 1, 5000, 16, 40, 10},     // spear
    {24, 8, 1, 5000, 12, 30, 2},      // scalpel
    {64, 64, 1, 6000, 26, 70, 60},    // SnowBoulderDown
    {20, 20, 1, 4000, 14, 40, 12},    // stronggrenade
    {32, 32, 1, 5000, 6, 30, 4},      // beachball
    {24, 16, 1, 6000, 10, 30, 5},     // TacoFwd
    {24, 16, 2, 3000, 12, 20, 5},     // acidwater
    {32, 32, 1, 4000, 16, 40, 10},    // teddybearbomb
    {32, 48, 1, 8000, 16, 40, 4},     // explosiveballoons
    {40, 64, 1, 5000, 14, 45, 30},    // dummy
    {16, 16, 1, 4000, 10, 30, 8},     // explosiveball
    {48, 48, 1, 4000, 24, 65, 40},    // SnowBoulderFwd
    {64, 64, 2, 6000, 22, 60, 30},    // blizzard
};

// Every background pixel that touches a drawn pixel on its left, right, top or bottom becomes
// kInk, giving a one-pixel rim just outside the drawing; diagonal neighbours do not count.
void Outline(Image& img) {
  // A dark rim around everything drawn makes small sprites readable on any background.
  Image copy = img;
  // Neighbours are read from the untouched copy. If img were read instead, a freshly inked pixel
  // would count as drawn for the next pixel in the scan, and the rim would run across the rest of
  // the row.
  for (int y = 0; y < img.Height(); ++y)
    for (int x = 0; x < img.Width(); ++x) {
      if (!(copy.Get(x, y) == kMagenta)) continue;
      bool near = false;
      // The bounds checks give pixels on the canvas edge fewer neighbours to test instead of
      // reading outside the image.
      for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
        if (x + dx >= 0 && y + dy >= 0 && x + dx < img.Width() && y + dy < img.Height() && !(copy.Get(x + dx, y + dy) == kMagenta))
          near = true;
      if (near) img.Set(x, y, kInk);
    }
}

// Draws the shell as the upper half of an ellipse: the full ellipse centred at 0.75 h is cut by
// repainting everything from 0.75 h down with background, and then lettuce, two tomato dots and a
// flat base go on top. For a 24 x 16 taco the cut is at row 12, the dome starts near row 3, and
// the base ellipse reaches down to about row 15.
void DrawTaco(Image& c, int w, int h) {
  c.FillEllipse(w * 0.5f, h * 0.75f, w * 0.45f, h * 0.55f, {235, 190, 80});
  c.FillRect(0, static_cast<int>(h * 0.75f), w, h, kMagenta);
  c.FillEllipse(w * 0.5f, h * 0.45f, w * 0.38f, h * 0.25f, {90, 170, 50});
  c.FillCircle(w * 0.35f, h * 0.4f, 2, {220, 50, 40});
  c.FillCircle(w * 0.62f, h * 0.42f, 2, {220, 50, 40});
  c.FillEllipse(w * 0.5f, h * 0.78f, w * 0.46f, h * 0.2f, {225, 170, 60});
}

// A pale ball with a white highlight up and to the left and a bluish shadow down and to the right,
// all scaled by r.
void DrawSnowball(Image& c, float cx, float cy, float r) {
  c.FillCircle(cx, cy, r, {235, 245, 255});
  c.FillCircle(cx - r * 0.3f, cy - r * 0.3f, r * 0.35f, kWhite);
  c.FillCircle(cx + r * 0.35f, cy + r * 0.3f, r * 0.2f, {200, 215, 235});
}

// f only changes the fuse spark, whose radius is 1.5 when f is 0 and 2.5 when f is 1. The
// highlight is the body colour passed through Shade with factor 1.5.
void DrawBomb(Image& c, float cx, float cy, float r, Rgb body, int f) {
  c.FillCircle(cx, cy, r, body);
  c.FillCircle(cx - r * 0.35f, cy - r * 0.35f, r * 0.25f, Shade(body, 1.5f));
  c.Capsule(cx + r * 0.5f, cy - r * 0.7f, cx + r * 0.9f, cy - r * 1.1f, 2, {120, 90, 50});
  c.FillCircle(cx + r * 0.95f, cy - r * 1.15f, 1.5f + f, {255, 200, 40});
}

// Draws frame f of projectile index on a w x h canvas; in two-frame kinds the frame number moves
// or recolours parts so the sprite animates. Tacos (7, 11, 21) and snow boulders (18, 27) share a
// drawing, and an index with no case comes out as plain background.
Image DrawProjectileFrame(int index, int w, int h, int f) {
  Image c(w, h, kMagenta);
  switch (index) {
    case 0:  // airwave: pale crescents of wind
      // Three rings 5 pixels apart, after which the left part is repainted with background so only
      // crescents remain. With w 32, frame 0 puts the centres at 8, 13 and 18 and clears up to
      // column 9; frame 1 shifts both by 2, so the wind moves right.
      for (int i = 0; i < 3; ++i) c.Ring(w * 0.25f + i * 5 + f * 2, h * 0.5f, h * 0.45f - i * 2, 2.5f, Mix({180, 230, 255}, kWhite, i * 0.3f));
      c.FillRect(0, 0, static_cast<int>(w * 0.3f) + f * 2, h, kMagenta);
      break;
    case 1:  // energywave: a glowing orb, pulsing
      // On frame 1 the outer radii shrink from 14 to 12 and from 9 to 8 while the white core stays
      // at 4, which makes the orb pulse.
      c.FillCircle(w * 0.5f, h * 0.5f, 14.0f - f * 2, {80, 180, 255});
      c.FillCircle(w * 0.5f, h * 0.5f, 9.0f - f, {180, 230, 255});
      c.FillCircle(w * 0.5f, h * 0.5f, 4, kWhite);
      break;
    case 2:  // bullet
      c.FillRect(0, 2, w - 5, h - 2, {200, 160, 60});
      c.FillEllipse(w - 5, h * 0.5f, 5, 3, {160, 160, 170});
      break;
    case 3:  // grenade
      c.FillEllipse(w * 0.5f, h * 0.58f, 6, 7, {70, 100, 50});
      c.FillRect(6, 1, 11, 4, {120, 120, 120});
      c.Capsule(11, 2, 14, 5, 1.5f, {160, 160, 160});
      break;
    case 4:  // mine: blinking light
      c.FillEllipse(w * 0.5f, h * 0.7f, w * 0.48f, h * 0.35f, {70, 70, 70});
      c.FillRect(2, static_cast<int>(h * 0.7f), w - 2, h, {60, 60, 60});
      // The light is bright red on frame 1 and dark red on frame 0.
      c.FillCircle(w * 0.5f, h * 0.35f, 3, f ? Rgb{255, 40, 40} : Rgb{110, 20, 20});
      break;
    case 5:  // rocket with a flickering flame
      c.FillRect(10, 4, w - 10, h - 4, {180, 180, 190});
      c.FillPolygon({{float(w - 10), 4}, {float(w), h * 0.5f}, {float(w - 10), float(h - 4)}}, {200, 40, 40});
      c.FillPolygon({{10, 4}, {16, 0}, {18, 4}}, {200, 40, 40});
      c.FillPolygon({{10, float(h - 4)}, {16, float(h)}, {18, float(h - 4)}}, {200, 40, 40});
      // The flame tip sits at column 3 on frame 0 and at column 0 on frame 1, so the flame
      // flickers between shorter and longer.
      c.FillPolygon({{10, 5}, {float(f ? 0 : 3), h * 0.5f}, {10, float(h - 5)}}, {255, 180, 40});
      break;
    case 6:  // Shrapnel
      c.FillPolygon({{1, 3}, {5, 0}, {7, 4}, {4, 7}, {0, 6}}, {130, 120, 110});
      break;
    case 7: case 11: case 21:
      DrawTaco(c, w, h);
      break;
    case 8:  // smokebomb
      DrawBomb(c, w * 0.45f, h * 0.6f, 8, {90, 90, 100}, 0);
      c.FillCircle(w * 0.8f, h * 0.2f, 3, {200, 200, 200});
      break;
    case 9:  // caltrop: a four-spiked star
      c.FillPolygon({{0, float(h)}, {w * 0.5f, 0}, {float(w), float(h)}, {w * 0.5f, h * 0.6f}}, {150, 150, 160});
      break;
    case 10: {  // goat, two walking frames
      Rgb fur{235, 230, 220};
      c.FillEllipse(w * 0.45f, h * 0.5f, w * 0.32f, h * 0.22f, fur);
      c.FillEllipse(w * 0.82f, h * 0.32f, 6, 5, fur);
      c.FillPolygon({{w * 0.8f, h * 0.2f}, {w * 0.72f, 2}, {w * 0.86f, h * 0.18f}}, {140, 120, 90});
      c.FillCircle(w * 0.88f, h * 0.3f, 1.2f, kInk);
      c.FillPolygon({{w * 0.8f, h * 0.42f}, {w * 0.84f, h * 0.6f}, {w * 0.87f, h * 0.42f}}, fur);  // beard
      // The two legs left of the middle lean one way and the two right of it the other way; frame
      // 1 flips the sign, giving a stride of 4 pixels in each direction.
      float sw = f ? 4.0f : -4.0f;
      for (float lx : {0.25f, 0.38f, 0.55f, 0.66f}) {
        float s = (lx < 0.5f ? sw : -sw);
        c.Capsule(w * lx, h * 0.65f, w * lx + s, h - 2.0f, 3, {200, 195, 185});
      }
      break;
    }
    case 12:  // fireball
      c.FillEllipse(w * 0.55f, h * 0.5f, 10, 9, {255, 120, 20});
      // The tail point sits 3 pixels below the centre on frame 1 and 3 pixels above it on frame 0.
      c.FillPolygon({{w * 0.55f, 2}, {2, h * 0.5f + (f ? 3 : -3)}, {w * 0.55f, float(h - 2)}}, {255, 80, 20});
      c.FillCircle(w * 0.6f, h * 0.5f, 5, {255, 230, 100});
      break;
    case 13:  // iceblast: a shard
      c.FillPolygon({{0, h * 0.5f}, {w * 0.3f, 2}, {float(w), h * 0.5f}, {w * 0.3f, float(h - 2)}}, {150, 220, 255});
      c.FillPolygon({{w * 0.3f, h * 0.35f}, {w * 0.8f, h * 0.5f}, {w * 0.3f, h * 0.5f}}, kWhite);
      break;
    case 14:  // cross
      c.FillRect(13, 2, 19, 30, {240, 210, 80});
      c.FillRect(5, 9, 27, 15, {240, 210, 80});
      c.FillRect(15, 4, 17, 28, {255, 245, 180});
      break;
    case 15:  // holybeam
      c.FillRect(0, 4, w, h - 4, {255, 240, 150});
      // On frame 1 the white core loses one pixel at the top and one at the bottom, so the beam
      // shimmers.
      c.FillRect(0, 6 + f, w, h - 6 - f, kWhite);
      break;
    case 16:  // spear
      c.FillRect(0, 3, w - 12, 5, {130, 90, 50});
      c.FillPolygon({{float(w - 14), 0}, {float(w), 4}, {float(w - 14), 8}}, {190, 190, 200});
      break;
    case 17:  // scalpel
      c.FillRect(0, 3, 12, 6, {90, 90, 100});
      c.FillPolygon({{12, 2}, {float(w), 3}, {12, 6}}, {220, 220, 230});
      break;
    case 18: case 27:  // snow boulders
      // A radius of 0.47 w keeps the ball inside its square cell: 30.08 for the 64-wide boulder
      // and 22.56 for the 48-wide one.
      DrawSnowball(c, w * 0.5f, h * 0.5f, w * 0.47f);
      break;
    case 19:  // stronggrenade: red with a band
      c.FillEllipse(w * 0.5f, h * 0.58f, 8, 8.5f, {170, 40, 40});
      c.FillRect(3, 11, 17, 13, {240, 220, 60});
      c.FillRect(8, 1, 13, 4, {120, 120, 120});
      break;
    case 20:  // beachball
      c.FillCircle(16, 16, 15, {240, 240, 240});
      c.FillPolygon({{16, 16}, {16, 1}, {30, 10}}, {230, 50, 50});
      c.FillPolygon({{16, 16}, {30, 22}, {16, 31}}, {50, 90, 230});
      c.FillPolygon({{16, 16}, {2, 22}, {2, 10}}, {250, 210, 40});
      break;
    case 22:  // acidwater: green blob
      // On frame 1 the blob flattens by one pixel and the droplet rises by one.
      c.FillEllipse(w * 0.5f, h * 0.6f, 10, 6 - f, {120, 230, 60});
      c.FillCircle(w * 0.3f, h * 0.35f - f, 3, {170, 250, 110});
      break;
    case 23:  // teddybearbomb
      c.FillCircle(16, 20, 10, {160, 110, 60});
      c.FillCircle(16, 9, 7, {160, 110, 60});
      c.FillCircle(10, 4, 3, {160, 110, 60});
      c.FillCircle(22, 4, 3, {160, 110, 60});
      c.FillCircle(14, 8, 1.2f, kInk);
      c.FillCircle(19, 8, 1.2f, kInk);
      c.Capsule(22, 24, 28, 28, 2, {120, 90, 50});
      c.FillCircle(29, 29, 2, {255, 200, 40});
      break;
    case 24:  // explosiveballoons: three balloons on strings
      c.FillEllipse(9, 10, 7, 9, {230, 50, 60});
      c.FillEllipse(23, 10, 7, 9, {60, 120, 230});
      c.FillEllipse(16, 20, 7, 9, {250, 210, 40});
      for (float x : {9.0f, 23.0f, 16.0f}) c.Capsule(x, 20, 16, 46, 1, {90, 90, 90});
      break;
    case 25:  // dummy: a straw training dummy on a pole
      c.Capsule(20, 30, 20, 63, 4, {120, 80, 40});
      c.FillEllipse(20, 30, 12, 16, {220, 190, 110});
      c.FillCircle(20, 9, 8, {220, 190, 110});
      c.Capsule(6, 24, 34, 24, 4, {220, 190, 110});
      c.FillCircle(17, 8, 1.3f, kInk);
      c.FillCircle(23, 8, 1.3f, kInk);
      break;
    case 26:  // explosiveball
      DrawBomb(c, 7, 9, 6, {60, 60, 70}, 1);
      break;
    case 28:  // blizzard: a storm cloud with flakes
      c.FillEllipse(32, 20, 28, 14, {180, 195, 215});
      c.FillEllipse(20, 16, 14, 10, {200, 210, 230});
      c.FillEllipse(44, 16, 14, 10, {200, 210, 230});
      for (int i = 0; i < 6; ++i) {
        // Six flakes 10 pixels apart starting at x 8. Each one sits on row 40 or row 50 according
        // to the parity of i + f, so neighbouring flakes are on different rows and every flake
        // swaps rows between frames.
        float x = 8.0f + i * 10, y = 40.0f + ((i + f) % 2) * 10;
        c.Capsule(x - 3, y, x + 3, y, 1.5f, kWhite);
        c.Capsule(x, y - 3, x, y + 3, 1.5f, kWhite);
      }
      break;
  }
  // Outline runs last, after every part is drawn, so the rim follows the finished shape.
  Outline(c);
  return c;
}

// Draws food kind index as one 32 x 32 picture; an index with no case gives a canvas of plain
// background.
Image DrawFood(int index) {
  Image c(32, 32, kMagenta);
  switch (index) {
    case 0:  // sushi
      c.FillEllipse(16, 20, 12, 7, kWhite);
      c.FillEllipse(16, 15, 12, 5, {250, 130, 90});
      c.FillRect(13, 10, 19, 27, {30, 60, 30});
      break;
    case 1:  // hamburger
      c.FillEllipse(16, 11, 13, 8, {210, 140, 60});
      c.FillRect(3, 14, 29, 17, {90, 190, 60});
      c.FillRect(3, 17, 29, 21, {110, 60, 30});
      c.FillEllipse(16, 24, 13, 4, {210, 140, 60});
      c.FillCircle(11, 8, 1, kWhite);
      c.FillCircle(19, 7, 1, kWhite);
      break;
    case 2:  // rice bowl
      c.FillEllipse(16, 14, 12, 8, kWhite);
      c.FillPolygon({{3, 16}, {29, 16}, {23, 28}, {9, 28}}, {60, 90, 170});
      break;
    case 3:  // chocolate bar
      c.FillRect(6, 4, 26, 28, {110, 60, 30});
      // Grooves at rows 8, 14, 20 and 26, together with the single vertical groove, split the bar
      // into squares.
      for (int y = 8; y < 28; y += 6) c.FillRect(6, y, 26, y + 1, {80, 40, 20});
      c.FillRect(15, 4, 16, 28, {80, 40, 20});
      break;
    case 4:  // goat cheese wedge
      c.FillPolygon({{3, 26}, {29, 26}, {29, 10}}, {250, 245, 220});
      c.FillCircle(22, 20, 2, {230, 220, 180});
      break;
    case 5:  // frog potion
      c.FillCircle(16, 20, 10, {90, 200, 80});
      c.FillRect(13, 3, 19, 11, {180, 220, 230});
      c.FillRect(12, 1, 20, 4, {130, 90, 50});
      c.FillCircle(12, 18, 2, kWhite);
      c.FillCircle(20, 18, 2, kWhite);
      break;
    case 6:  // fish
      c.FillEllipse(14, 16, 11, 6, {120, 160, 200});
      c.FillPolygon({{24, 16}, {31, 9}, {31, 23}}, {100, 140, 180});
      c.FillCircle(8, 15, 1.5f, kInk);
      break;
    case 7:  // fried chicken drumstick
      c.FillEllipse(13, 13, 10, 9, {200, 120, 40});
      c.Capsule(19, 19, 27, 27, 4, {245, 240, 225});
      c.FillCircle(28, 28, 3, {245, 240, 225});
      break;
    case 8:  // duck
      c.FillEllipse(15, 20, 11, 7, {250, 220, 60});
      c.FillCircle(22, 11, 6, {250, 220, 60});
      c.FillPolygon({{27, 10}, {31, 12}, {27, 14}}, {240, 140, 30});
      c.FillCircle(23, 10, 1.2f, kInk);
      break;
    case 9:  // coffee cup
      c.FillRect(7, 10, 23, 27, kWhite);
      c.Ring(24, 17, 5, 2, kWhite);
      c.FillRect(8, 11, 22, 14, {110, 70, 40});
      c.Capsule(12, 7, 13, 2, 1.2f, {200, 200, 200});
      c.Capsule(17, 7, 18, 2, 1.2f, {200, 200, 200});
      break;
    case 10:  // banana split
      c.FillEllipse(16, 24, 14, 5, {100, 160, 220});
      c.Capsule(4, 20, 28, 20, 5, {250, 230, 100});
      c.FillCircle(10, 15, 5, {250, 200, 220});
      c.FillCircle(16, 13, 5, {120, 70, 40});
      c.FillCircle(22, 15, 5, {250, 250, 240});
      c.FillCircle(16, 8, 2, {220, 30, 40});
      break;
    case 11:  // grits
      c.FillEllipse(16, 15, 12, 6, {250, 240, 200});
      c.FillPolygon({{3, 16}, {29, 16}, {24, 27}, {8, 27}}, {170, 120, 80});
      c.FillRect(14, 11, 19, 14, {250, 220, 80});
      break;
    case 12:  // taco
      // The taco keeps its 32 x 24 proportions, so the lowest 8 rows of the 32-high canvas stay
      // background.
      DrawTaco(c, 32, 24);
      break;
    case 13:  // grapes
      // Two rows of three grapes. For i from 0 to 2 they sit at x 10, 16 and 22 on row 12; for i
      // from 3 to 5 they shift 3 right and 6 down, to x 13, 19 and 25 on row 18. One more grape is
      // drawn below at (16, 26).
      for (int i = 0; i < 6; ++i) c.FillCircle(10.0f + (i % 3) * 6 + (i / 3) * 3, 12.0f + (i / 3) * 6, 4, {130, 60, 160});
      c.FillCircle(16, 26, 4, {130, 60, 160});
      c.Capsule(16, 3, 16, 8, 2, {90, 140, 60});
      break;
    case 14:  // cookie
      c.FillCircle(16, 16, 13, {210, 160, 90});
      for (auto [x, y] : {std::pair{11, 11}, {20, 13}, {14, 20}, {21, 22}, {9, 18}}) c.FillCircle(x, y, 1.8f, {90, 50, 20});
      break;
    case 15:  // beef stew
      c.FillEllipse(16, 14, 13, 6, {150, 80, 40});
      c.FillCircle(11, 13, 2.5f, {220, 130, 50});
      c.FillCircle(19, 14, 2.5f, {110, 60, 30});
      c.FillPolygon({{3, 15}, {29, 15}, {25, 27}, {7, 27}}, {90, 90, 100});
      break;
    case 16:  // pudding
      c.FillPolygon({{8, 8}, {24, 8}, {28, 26}, {4, 26}}, {240, 200, 110});
      c.FillEllipse(16, 8, 8, 3, {120, 60, 20});
      c.FillEllipse(16, 27, 14, 3, {230, 230, 240});
      break;
  }
  Outline(c);
  return c;
}

// Builds a collision box from its corner coordinates and stores the BoxKind as its int32_t value
// in the last field.
CollisionRect Rect(int x0, int y0, int x1, int y1, BoxKind kind) { return {x0, y0, x1, y1, static_cast<int32_t>(kind)}; }

}  // namespace

// Builds the sheet, boxes and sprite values for projectile index, which must be a valid index into
// both kProjectileShapes (29 rows) and kProjectileKeys. Object ids start at 700, so the rocket at
// index 5 gets 705.
ObjectArt MakeProjectile(int index) {
  const ProjectileShape& shape = kProjectileShapes[index];
  ObjectArt art;
  art.key = kProjectileKeys[static_cast<size_t>(index)];
  art.objectId = 700 + index;
  art.cellWidth = shape.w;
  art.cellHeight = shape.h;
  art.numFrames = shape.frames;
  // Frames are stacked top to bottom, with frame f drawn at y = f * h, so the two-frame 32 x 24
  // airwave sheet is 32 x 48.
  art.sheet = Image(shape.w, shape.h * shape.frames, kMagenta);
  const bool taco = index == 7 || index == 11 || index == 21;
  // The table has one row per frame. Column 0 holds the attack box and column 1 the body box, and
  // tacos get a third column holding a food box that covers the whole cell.
  art.boxes = CFileioCDF::AllocateTable(shape.frames, taco ? 3 : 2);
  for (int f = 0; f < shape.frames; ++f) {
    art.sheet.Blit(DrawProjectileFrame(index, shape.w, shape.h, f), 0, f * shape.h);
    // The 2-pixel inset applies only when both sides exceed 16. The 32 x 24 airwave gets boxes (2,
    // 2, 30, 22), while the 16 x 8 bullet and the 24 x 12 mine keep the full cell.
    int inset = shape.w > 16 && shape.h > 16 ? 2 : 0;
    art.boxes[f][0] = Rect(inset, inset, shape.w - inset, shape.h - inset, BoxKind::Attack);
    art.boxes[f][1] = Rect(inset, inset, shape.w - inset, shape.h - inset, BoxKind::Body);
    if (taco) art.boxes[f][2] = Rect(0, 0, shape.w, shape.h, BoxKind::Food);
    // Every frame gets the same timing pair, so the timing list ends with one entry per frame.
    art.timing.push_back({120, 120});
  }
  // The table's lifetime of -1, used by the cross, passes through unchanged; bounce and friction
  // are the same for every projectile.
  art.sprite.lifeTime = shape.lifetime;
  art.sprite.mass = shape.mass;
  art.sprite.bounceCoeff = 0.5f;
  art.sprite.frictionCoeff = 0.6f;
  art.sprite.projectileDamage = shape.damage;
  art.sprite.projectileKnockBack = shape.knockback;
  return art;
}

// Builds a food item from a single 32 x 32 picture. Ids start at 200, so index 12, the taco, gets
// 212.
ObjectArt MakeFood(int index) {
  ObjectArt art;
  art.key = kFoodKeys[static_cast<size_t>(index)];
  art.objectId = 200 + index;
  art.cellWidth = art.cellHeight = 32;
  art.sheet = DrawFood(index);
  art.boxes = CFileioCDF::AllocateTable(1, 1);
  // The only box is a food box inset by 2 on the left, top and right but reaching row 31 at the
  // bottom.
  art.boxes[0][0] = Rect(2, 2, 30, 31, BoxKind::Food);
  art.timing.push_back({200, 200});
  // Compared with projectiles, food gets a fixed lifetime, lower bounce (0.2 against 0.5) and
  // higher friction (0.8 against 0.6), and no damage or knockback is assigned here.
  art.sprite.lifeTime = 20000;
  art.sprite.mass = 5;
  art.sprite.bounceCoeff = 0.2f;
  art.sprite.frictionCoeff = 0.8f;
  return art;
}

}  // namespace dataset
