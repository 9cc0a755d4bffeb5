// Interface pictures, particle pictures and the two scrolling texts.
#include "dataset/interface.h"

#include <cmath>

#include "dataset/fighters.h"
#include "dataset/font.h"
#include "world/names.h"

namespace dataset {

namespace {

// Absolute font files passed to DrawText; the serif face is used for the large headings, the sans
// face for the smaller lines.
const char* const kTitleFont = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char* const kPlainFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

Image Gradient(int w, int h, Rgb top, Rgb bottom) {
  Image img(w, h, top);
  // Paints one row per y with t = y / (h - 1), so the first row is exactly top and the last
  // exactly bottom. With h = 600, row 299 is about halfway.
  for (int y = 0; y < h; ++y) img.FillRect(0, y, w, y + 1, Mix(top, bottom, static_cast<float>(y) / (h - 1)));
  return img;
}

void Sunburst(Image& img, float cx, float cy, Rgb color) {
  // Twelve wedges, covering every other 15-degree sector of 24. Each reaches 1200 pixels, so it
  // spans an 800 x 600 picture even from a centre below it, and Set clips the rest. The constant
  // converts degrees to radians.
  for (int i = 0; i < 24; i += 2) {
    float a0 = i * 15.0f * 0.0174533f, a1 = (i + 1) * 15.0f * 0.0174533f;
    img.FillPolygon({{cx, cy}, {cx + 1200 * std::cos(a0), cy + 1200 * std::sin(a0)}, {cx + 1200 * std::cos(a1), cy + 1200 * std::sin(a1)}},
                    color);
  }
}

// Two stacked frames of a framed box: frame 0 (shown while selected) bright, frame 1 plain.
Image FramedBox(int w, int frameHeight) {
  // Frame 0 sits above frame 1, and each is filled edge to edge, so no magenta remains.
  Image img(w, frameHeight * 2, kMagenta);
  for (int f = 0; f < 2; ++f) {
    int y0 = f * frameHeight;
    Rgb fill = f == 0 ? Rgb{50, 70, 130} : Rgb{25, 30, 55};
    Rgb border = f == 0 ? Rgb{255, 230, 120} : Rgb{130, 140, 170};
    img.FillRect(0, y0, w, y0 + frameHeight, fill);
    img.OutlineRect(0, y0, w, y0 + frameHeight, 2, border);
  }
  return img;
}

Image Logo() {
  // Text is drawn on a magenta scratch picture and copied here. Untouched pixels keep alpha 0,
  // which gives a transparent background for PngAlpha output.
  Image logo(800, 288, kBlack, 0);
  Image text(800, 288, kMagenta);
  DrawTextCentred(text, "QUORVALE", 400, 180, 108, {255, 200, 60}, kTitleFont, 5, {90, 20, 20});
  DrawTextCentred(text, "a side-view brawl of ten fighters", 400, 250, 26, kWhite, kPlainFont, 2, {20, 20, 40});
  for (int y = 0; y < 288; ++y)
    for (int x = 0; x < 800; ++x) {
      Rgb c = text.Get(x, y);
      if (c == kMagenta) continue;
      // Gold letters shade from light at the top to deep at the bottom.
      if (c == Rgb{255, 200, 60}) c = Mix({255, 240, 150}, {230, 130, 30}, (y - 80) / 120.0f);
      logo.Set(x, y, c, 255);
    }
  return logo;
}

Image Cursor() {
  Image img(32, 32, kBlack, 0);
  Image shape(32, 32, kMagenta);
  // The white arrow is drawn inside the dark one, leaving a dark rim. Both shapes are then copied
  // opaque onto the transparent picture.
  shape.FillPolygon({{2, 2}, {26, 14}, {15, 17}, {22, 29}, {17, 31}, {11, 19}, {3, 26}}, {20, 20, 20});
  shape.FillPolygon({{5, 6}, {21, 14}, {12, 16}, {19, 27}, {17, 28}, {10, 16}, {5, 21}}, kWhite);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x)
      if (!(shape.Get(x, y) == kMagenta)) img.Set(x, y, shape.Get(x, y), 255);
  return img;
}

Image Radar() {
  Image img(108, 108, kMagenta);
  // The 108 x 92 face is blitted at the top. Rows 92 to 103 stay magenta, and the bottom-left 4 x
  // 4 square is the dot.
  Image face(108, 92, kMagenta);
  face.FillRect(0, 0, 108, 92, {10, 40, 20});
  face.OutlineRect(0, 0, 108, 92, 3, {120, 220, 140});
  // Grid lines every 18 pixels across and 16 down, inside the 3-pixel border. The two brighter
  // 2-pixel lines form the centre cross.
  for (int x = 18; x < 108; x += 18) face.FillRect(x, 3, x + 1, 89, {30, 90, 45});
  for (int y = 16; y < 92; y += 16) face.FillRect(3, y, 105, y + 1, {30, 90, 45});
  face.FillRect(53, 3, 55, 89, {60, 150, 80});
  face.FillRect(3, 45, 105, 47, {60, 150, 80});
  img.Blit(face, 0, 0);
  img.FillRect(0, 104, 4, 108, kWhite);  // the dot drawn for every other fighter
  return img;
}

Image Heart() {
  Image img(16, 16, kMagenta);
  img.FillCircle(5, 6, 4, {200, 20, 40});
  img.FillCircle(11, 6, 4, {200, 20, 40});
  img.FillPolygon({{1, 7}, {15, 7}, {8, 15}}, {200, 20, 40});
  img.FillCircle(4.5f, 4.5f, 1.3f, {255, 180, 190});
  return img;
}

Image Particle(int kind) {
  // Shapes are white so that the emitter's colour tints them; notes and barf keep their own colours.
  switch (kind) {
    case 0: {  // flame: a teardrop
      Image img(16, 16, kMagenta);
      img.FillCircle(8, 10, 5, kWhite);
      img.FillPolygon({{3.5f, 9}, {8, 1}, {12.5f, 9}}, kWhite);
      return img;
    }
    case 1: {  // smoke: a soft puff
      Image img(24, 24, kMagenta);
      img.FillCircle(12, 13, 8, {230, 230, 230});
      img.FillCircle(8, 10, 5, kWhite);
      img.FillCircle(15, 9, 5, kWhite);
      return img;
    }
    case 2: {  // snow: a small flake
      Image img(8, 8, kMagenta);
      img.FillCircle(4, 4, 2.5f, kWhite);
      // The four tips lie 4 pixels from the centre, outside the 2.5 radius, so they stick out of
      // the disc.
      img.Set(4, 0, kWhite), img.Set(4, 7, kWhite), img.Set(0, 4, kWhite), img.Set(7, 4, kWhite);
      return img;
    }
    case 3: {  // rain: a streak
      Image img(4, 12, kMagenta);
      img.Capsule(2, 1, 2, 11, 2, kWhite);
      return img;
    }
    case 4: {  // spark: a four-pointed star
      Image img(8, 8, kMagenta);
      img.FillPolygon({{4, 0}, {5, 3}, {8, 4}, {5, 5}, {4, 8}, {3, 5}, {0, 4}, {3, 3}}, kWhite);
      return img;
    }
    case 5: {  // beam: a bright disc
      Image img(16, 16, kMagenta);
      img.FillCircle(8, 8, 7, {230, 230, 230});
      img.FillCircle(8, 8, 4, kWhite);
      return img;
    }
    case 6: {  // musicNote: a black eighth note
      Image img(16, 16, kMagenta);
      img.FillEllipse(5, 12, 4, 3, {20, 20, 30});
      img.Capsule(8.5f, 12, 8.5f, 2, 2, {20, 20, 30});
      img.Capsule(8.5f, 2, 14, 6, 2, {20, 20, 30});
      return img;
    }
    default: {  // barf: a green splat
      Image img(12, 12, kMagenta);
      img.FillCircle(6, 6, 4.5f, {120, 190, 40});
      img.FillCircle(4, 4, 2, {170, 220, 70});
      img.FillCircle(9, 8, 1.5f, {90, 150, 30});
      return img;
    }
  }
}

}  // namespace

std::vector<Picture> MakeInterfacePictures() {
  std::vector<Picture> out;
  const std::string dir = "images/interface/";
  // Pictures default to BMP, where magenta stays as the colour key. The logo and cursor use
  // PngAlpha because their backgrounds are alpha 0.
  const auto& fighters = Fighters();
  {  // First intro page: the project's title card.
    Image img = Gradient(800, 600, {20, 10, 40}, {90, 30, 60});
    Sunburst(img, 400, 300, {50, 20, 70});
    DrawTextCentred(img, "QUORVALE", 400, 300, 104, {255, 210, 80}, kTitleFont, 4, {60, 10, 10});
    DrawTextCentred(img, "made by its own generator", 400, 380, 28, {220, 220, 255}, kPlainFont);
    out.push_back({dir + "intro1.bmp", img});
  }
  {  // Second intro page: the ten fighters in a row.
    Image img = Gradient(800, 600, {120, 180, 240}, {250, 220, 160});
    img.FillRect(0, 470, 800, 600, {90, 150, 70});
    img.FillRect(0, 470, 800, 476, {130, 200, 90});
    for (size_t i = 0; i < fighters.size(); ++i) {
      // Fighters stand 75.5 pixels apart from x = 60, so the tenth is at 739.5. Odd-indexed ones
      // get the flag set and are drawn 40 pixels lower, giving a staggered row.
      float x = 60 + static_cast<float>(i) * 75.5f;
      DrawFighterPose(img, fighters[i], i % 2 == 1, 1.5f, x, 480 + (i % 2) * 40.0f);
    }
    DrawTextCentred(img, "Ten fighters. Eight arenas.", 400, 90, 48, kWhite, kTitleFont, 3, {40, 40, 80});
    out.push_back({dir + "intro2.png", img, Picture::Format::Png});
  }
  {  // Third intro page: waits for the accept key.
    Image img = Gradient(800, 600, {10, 10, 20}, {40, 20, 20});
    Sunburst(img, 400, 620, {60, 25, 25});
    DrawTextCentred(img, "QUORVALE", 400, 250, 96, {255, 210, 80}, kTitleFont, 4, {60, 10, 10});
    DrawTextCentred(img, "Press Enter", 400, 420, 40, kWhite, kPlainFont, 2, kBlack);
    out.push_back({dir + "intro3.bmp", img});
  }
  out.push_back({dir + "logo.png", Logo(), Picture::Format::PngAlpha});
  out.push_back({dir + "MenuCursor.png", Cursor(), Picture::Format::PngAlpha});
  {
    Image img(64, 64, kMagenta);
    img.OutlineRect(0, 0, 64, 64, 4, {255, 230, 120});
    img.OutlineRect(4, 4, 60, 60, 1, {200, 120, 40});
    out.push_back({dir + "MenuHighLight.bmp", img});
  }
  // Plain white, with no magenta key pixels.
  out.push_back({dir + "meter.bmp", Image(64, 16, kWhite)});
  {
    Image img(256, 16, kMagenta);
    img.FillRect(0, 4, 256, 12, {60, 60, 80});
    // A green-to-yellow fill along x / 256 inside rows 6 to 9 of the darker track in rows 4 to 11.
    for (int x = 2; x < 254; ++x) img.FillRect(x, 6, x + 1, 10, Mix({80, 200, 120}, {240, 220, 80}, x / 256.0f));
    img.OutlineRect(0, 4, 256, 12, 1, {200, 200, 220});
    out.push_back({dir + "bar.bmp", img});
  }
  // Each frame is 32 high, so every box picture is 64 pixels tall.
  out.push_back({dir + "textbox.bmp", FramedBox(480, 32)});
  out.push_back({dir + "numberbox.bmp", FramedBox(32, 32)});
  out.push_back({dir + "numberbox2.bmp", FramedBox(64, 32)});
  {
    Image img = Gradient(256, 128, {30, 30, 70}, {10, 10, 30});
    img.OutlineRect(0, 0, 256, 128, 2, {180, 180, 230});
    out.push_back({dir + "BackGround.bmp", img});
  }
  out.push_back({dir + "radar.bmp", Radar()});
  {
    Image border(128, 64, kMagenta);
    // Only the top-left 120 x 60 area is drawn; the right 8 columns and bottom 4 rows stay
    // magenta.
    border.OutlineRect(0, 0, 120, 60, 3, {200, 200, 220});
    border.FillRect(44, 12, 116, 50, {30, 30, 40});  // behind the two bars
    out.push_back({dir + "HUD_Border.bmp", border});
    Image highlight(128, 64, kMagenta);
    highlight.FillRect(0, 0, 120, 60, {255, 240, 150});
    // Punching magenta back into the middle leaves a 6-pixel highlight frame.
    highlight.FillRect(6, 6, 114, 54, kMagenta);
    out.push_back({dir + "HUD_Highlight.bmp", highlight});
  }
  out.push_back({dir + "life.bmp", Heart()});
  return out;
}

std::vector<Picture> MakeParticlePictures() {
  std::vector<Picture> out;
  for (int i = 0; i < NUM_PARTICLE_KINDS; ++i) {
    // Every particle picture is saved as BMP with magenta as its transparent key.
    out.push_back({std::string("images/particles/") + kParticleNames[i] + ".bmp", Particle(i)});
  }
  return out;
}

std::string StoryText() {
  return "Every hundred years the gates of Quorvale open.\n\n"
         "Behind them lie eight arenas, from the green hills of the valley to the temple above the clouds, "
         "and in each one a champion waits.\n\n"
         "Whoever wins all eight is granted one wish by the old walls of Quorvale. "
         "Nobody knows who built them, and nobody has ever been refused.\n\n"
         "Ten fighters have answered the call this time: a wind-fisted monk, a soldier without a war, "
         "an elder of the mountain temple, a fire-loving acrobat, a warlock who bends the ground's weight, "
         "a goat herder, a taco cook, a toymaker, a creature of the glacier and a very loud bard.\n\n"
         "The first arena waits. Fight well, eat what the fallen drop, and do not lose: "
         "the gates close on the first defeat.\n";
}

std::string CreditsText() {
  return "QUORVALE\n\n"
         "A side-view fighting game\nand its sprite editor\n\n"
         "Game, editor and tools\nthe Quorvale project\n\n"
         "Fighters, arenas and pictures\ndrawn by the Quorvale data set generator\n\n"
         "Voices\nspoken by eSpeak NG\n\n"
         "Fonts\nDejaVu, rendered through FreeType\n\n"
         "Music\n\"Grooves\", composed by the generator,\nencoded with LAME\n\n"
         "Built with\nSDL2, SDL2_mixer, libpng, libjpeg,\nQt 6 and GoogleTest\n\n"
         "Thank you for playing!\n";
}

}  // namespace dataset
