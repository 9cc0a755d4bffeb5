// Eight maps: themed ground, ledges and hazards, spawn points on platforms, navigation graphs.
#include "dataset/levels.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace dataset {

namespace {

constexpr float kTau = 6.2831853f;

struct Theme {
  std::string prefix, levelName;
  Rgb top, body, detail, hazard, hazardGlow;
  int tile;
  enum class Pattern { Grass, Bricks, Snow, Metal, Sand, Crystal, Planks, Marble } pattern;
};

const std::vector<Theme>& Themes() {
  using Pt = Theme::Pattern;
  static const std::vector<Theme> themes = {
      {"grass", "Green Hills", {80, 180, 60}, {130, 90, 50}, {100, 70, 40}, {60, 120, 220}, {150, 200, 255}, 0, Pt::Grass},
      {"stone", "Stone Keep", {150, 150, 160}, {110, 110, 120}, {80, 80, 90}, {90, 170, 60}, {160, 230, 100}, 1, Pt::Bricks},
      {"frost", "Frost Peak", {240, 250, 255}, {140, 180, 220}, {110, 150, 200}, {30, 60, 120}, {120, 180, 255}, 2, Pt::Snow},
      {"forge", "Lava Forge", {90, 90, 100}, {60, 55, 60}, {150, 70, 40}, {230, 70, 20}, {255, 200, 60}, 3, Pt::Metal},
      {"beach", "Sunny Beach", {240, 220, 150}, {210, 180, 110}, {190, 160, 90}, {40, 150, 200}, {180, 240, 255}, 4, Pt::Sand},
      {"crystal", "Crystal Cave", {200, 120, 230}, {90, 60, 120}, {150, 100, 200}, {60, 20, 80}, {220, 120, 255}, 5, Pt::Crystal},
      {"dock", "Old Docks", {150, 100, 60}, {120, 80, 45}, {90, 60, 35}, {30, 80, 110}, {90, 160, 200}, 6, Pt::Planks},
      {"sky", "Sky Temple", {250, 245, 230}, {220, 210, 190}, {200, 170, 90}, {255, 255, 255}, {200, 220, 255}, 7, Pt::Marble},
  };
  return themes;
}

float Wave(float x, float period) { return std::sin(x * kTau / period); }

// A seamless 64 x 64 pattern (every wave's period divides 64).
Image Tile(int cell) {
  Image t(64, 64, kBlack);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      float fx = static_cast<float>(x), fy = static_cast<float>(y);
      Rgb c;
      switch (cell) {
        case 0: {  // daylight clouds
          float cl = Wave(fx, 64) * Wave(fy, 32) + 0.5f * Wave(fx + fy, 32);
          c = Mix({110, 170, 235}, {235, 245, 255}, std::clamp(cl * 0.6f, 0.0f, 1.0f));
          break;
        }
        case 1: {  // castle bricks
          int row = y / 16, off = (row % 2) * 16;
          bool mortar = y % 16 == 0 || (x + off) % 32 == 0;
          c = mortar ? Rgb{70, 65, 70} : Mix({120, 115, 125}, {135, 130, 140}, 0.5f + 0.5f * Wave(fx * 3 + row * 7, 64));
          break;
        }
        case 2: {  // snowy night
          c = Mix({20, 30, 70}, {50, 70, 130}, 0.5f + 0.5f * Wave(fy, 64));
          if ((x * 7 + y * 13) % 97 == 0 || (x * 11 + y * 5) % 131 == 0) c = kWhite;
          break;
        }
        case 3: {  // volcanic rock with glowing cracks
          float v = Wave(fx + 2 * Wave(fy, 32) * 8, 32) * Wave(fy, 64);
          c = std::fabs(v) < 0.06f ? Rgb{240, 110, 30} : Mix({45, 35, 35}, {75, 60, 55}, 0.5f + 0.5f * v);
          break;
        }
        case 4: {  // sunny sky over the sea
          c = Mix({120, 200, 250}, {60, 150, 220}, fy / 64.0f);
          if (std::fabs(fy - 40 - 2 * Wave(fx, 32)) < 1.0f) c = {210, 240, 255};
          break;
        }
        case 5: {  // crystal facets
          float v = std::fabs(Wave(fx + fy, 64)) + std::fabs(Wave(fx - fy, 32));
          c = Mix({40, 20, 60}, {130, 70, 170}, std::clamp(v * 0.5f, 0.0f, 1.0f));
          break;
        }
        case 6: {  // harbour dusk
          c = Mix({250, 170, 110}, {120, 80, 130}, 0.5f + 0.5f * Wave(fy, 64));
          break;
        }
        case 7: {  // starry gold heavens
          c = Mix({30, 30, 80}, {80, 60, 130}, 0.5f + 0.5f * Wave(fx, 64) * Wave(fy, 64));
          if ((x * 5 + y * 9) % 61 == 0) c = {255, 230, 140};
          break;
        }
        default: {  // spare patterns: checks and stripes in varied colours
          Rgb a = Mix({60, 60, 60}, {200, 120, 60}, (cell - 8) / 8.0f), b = Shade(a, 1.3f);
          bool on = cell % 2 ? ((x / 16 + y / 16) % 2 == 0) : (((x + y) / 8) % 2 == 0);
          c = on ? a : b;
          break;
        }
      }
      t.Set(x, y, c);
    }
  return t;
}

void Texture(Image& img, int x0, int y0, int w, int h, const Theme& th, bool top) {
  for (int y = y0; y < y0 + h; ++y)
    for (int x = x0; x < x0 + w; ++x) {
      float fx = static_cast<float>(x), fy = static_cast<float>(y - y0);
      Rgb c = th.body;
      switch (th.pattern) {
        case Theme::Pattern::Grass:
        case Theme::Pattern::Sand:
          if ((x * 7 + y * 3) % 23 == 0) c = th.detail;
          break;
        case Theme::Pattern::Bricks:
        case Theme::Pattern::Marble:
          if (y % 16 == 0 || (x + (y / 16 % 2) * 16) % 32 == 0) c = th.detail;
          break;
        case Theme::Pattern::Snow:
          if (std::fabs(Wave(fx + fy, 32)) < 0.1f) c = th.detail;
          break;
        case Theme::Pattern::Metal:
          if (x % 32 == 4 && y % 16 == 8) c = th.detail;
          if (y % 32 == 0) c = Shade(th.body, 0.7f);
          break;
        case Theme::Pattern::Crystal:
          if (std::fabs(Wave(fx - fy, 32)) < 0.15f) c = th.detail;
          break;
        case Theme::Pattern::Planks:
          if (y % 8 == 0 || x % 64 == 0) c = th.detail;
          break;
      }
      img.Set(x, y, c);
    }
  if (top) {
    // The walking surface: a band of the top colour with a wavy lower edge.
    for (int x = x0; x < x0 + w; ++x) {
      int depth = 6 + static_cast<int>(2 * Wave(static_cast<float>(x), 16));
      for (int y = y0; y < y0 + depth; ++y) img.Set(x, y, y == y0 ? Shade(th.top, 1.2f) : th.top);
    }
  }
}

ObjectArt Kind(const std::string& key, int id, int w, int h, int frames) {
  ObjectArt a;
  a.key = key;
  a.objectId = id;
  a.cellWidth = w;
  a.cellHeight = h;
  a.numFrames = frames;
  a.sheet = Image(w, h * frames, kMagenta);
  a.boxes = CFileioCDF::AllocateTable(frames, 2);
  for (int f = 0; f < frames; ++f) a.timing.push_back({300, 300});
  a.sprite.lifeTime = -1;
  a.sprite.mass = 1000;
  a.sprite.bounceCoeff = 0.0f;
  return a;
}

constexpr int kGround = 0, kLedge = 1, kHazard = 2;

struct Piece {
  int kind;
  int x, y, copiesRight;
};

struct Layout {
  int width, height;
  std::vector<Piece> pieces;
};

// Ground blocks along the bottom with hazards in the gaps, and ledges in tiers 112 pixels apart:
// a jump reaches the next tier, and a fighter fits under a ledge.
Layout MakeLayout(int map) {
  Layout L;
  auto ground = [&](int tile, int n) { L.pieces.push_back({kGround, tile * 64, L.height - 64, n - 1}); };
  auto hazard = [&](int tile, int n) { L.pieces.push_back({kHazard, tile * 64, L.height - 32, n - 1}); };
  auto ledge = [&](int x, int tier, int n) { L.pieces.push_back({kLedge, x, L.height - 64 - 112 * tier, n - 1}); };
  switch (map) {
    case 0:  // Green Hills: wide meadow, two pools, a ladder of ledges in the middle
      L.width = 1600, L.height = 832;
      ground(0, 7), hazard(7, 2), ground(9, 7), hazard(16, 2), ground(18, 7);
      ledge(256, 1, 3), ledge(640, 2, 5), ledge(1152, 1, 3), ledge(896, 3, 3), ledge(320, 3, 3), ledge(1216, 3, 3);
      break;
    case 1:  // Stone Keep: towers of ledges at both sides, a courtyard
      L.width = 1408, L.height = 960;
      ground(0, 9), hazard(9, 4), ground(13, 9);
      ledge(64, 1, 4), ledge(64, 2, 2), ledge(64, 3, 4), ledge(1088, 1, 4), ledge(1216, 2, 2), ledge(1088, 3, 4),
          ledge(512, 2, 6), ledge(576, 4, 4), ledge(256, 4, 3), ledge(960, 4, 3);
      break;
    case 2:  // Frost Peak: a tall climb over icy water
      L.width = 1216, L.height = 1216;
      ground(0, 6), hazard(6, 7), ground(13, 6);
      ledge(384, 1, 3), ledge(640, 1, 3), ledge(192, 2, 3), ledge(832, 2, 3), ledge(448, 3, 5), ledge(128, 4, 3),
          ledge(896, 4, 3), ledge(448, 5, 5), ledge(256, 6, 3), ledge(768, 6, 3), ledge(512, 7, 3);
      break;
    case 3:  // Lava Forge: islands over a lava lake
      L.width = 2048, L.height = 832;
      ground(0, 5), hazard(5, 3), ground(8, 4), hazard(12, 3), ground(15, 4), hazard(19, 3), ground(22, 4),
          hazard(26, 3), ground(29, 3);
      ledge(320, 1, 3), ledge(1216, 1, 3), ledge(384, 2, 4), ledge(896, 2, 4), ledge(1408, 2, 4), ledge(640, 3, 4),
          ledge(1152, 3, 4);
      break;
    case 4:  // Sunny Beach: a long shore with the sea on the right
      L.width = 1792, L.height = 832;
      ground(0, 20), hazard(20, 8);
      ledge(192, 1, 3), ledge(512, 2, 3), ledge(832, 1, 3), ledge(1152, 2, 3), ledge(1472, 1, 3), ledge(1344, 3, 3);
      break;
    case 5:  // Crystal Cave: a pit in the middle crossed by ledges
      L.width = 1280, L.height = 1024;
      ground(0, 7), hazard(7, 6), ground(13, 7);
      ledge(448, 1, 6), ledge(192, 2, 3), ledge(896, 2, 3), ledge(512, 3, 4), ledge(256, 4, 3), ledge(832, 4, 3),
          ledge(512, 5, 4);
      break;
    case 6:  // Old Docks: piers over the harbour
      L.width = 2432, L.height = 832;
      ground(0, 8), hazard(8, 2), ground(10, 6), hazard(16, 2), ground(18, 6), hazard(24, 2), ground(26, 6),
          hazard(32, 2), ground(34, 4);
      ledge(256, 1, 4), ledge(768, 2, 4), ledge(1216, 1, 4), ledge(1664, 2, 4), ledge(2048, 1, 4), ledge(1024, 3, 6);
      break;
    default:  // Sky Temple: floating terraces above the clouds
      L.width = 1600, L.height = 1216;
      ground(0, 5), hazard(5, 15), ground(20, 5);
      ledge(384, 1, 4), ledge(960, 1, 4), ledge(640, 2, 5), ledge(256, 3, 4), ledge(1088, 3, 4), ledge(576, 4, 7),
          ledge(320, 5, 3), ledge(1024, 5, 3), ledge(640, 6, 5), ledge(384, 7, 4), ledge(960, 7, 4);
      break;
  }
  return L;
}

}  // namespace

Image MakeBackgroundTiles() {
  Image sheet(256, 256, kBlack);
  for (int cell = 0; cell < 16; ++cell) sheet.Blit(Tile(cell), (cell / 4) * 64, (cell % 4) * 64, {1, 2, 3});
  return sheet;
}

std::vector<ObjectArt> MakeLevelObjectKinds() {
  std::vector<ObjectArt> kinds;
  int index = 0;
  for (const Theme& th : Themes()) {
    ObjectArt ground = Kind(th.prefix + "Ground", 300 + index * 10, 64, 64, 1);
    Texture(ground.sheet, 0, 0, 64, 64, th, true);
    ground.boxes[0][0] = {0, 0, 64, 64, static_cast<int32_t>(BoxKind::Solid)};
    ground.boxes[0][1] = {0, 0, 64, 64, static_cast<int32_t>(BoxKind::Solid)};
    ground.sprite.frictionCoeff = th.pattern == Theme::Pattern::Snow ? 0.25f : 0.8f;
    kinds.push_back(std::move(ground));

    ObjectArt ledge = Kind(th.prefix + "Ledge", 301 + index * 10, 64, 12, 1);
    Texture(ledge.sheet, 0, 0, 64, 12, th, true);
    ledge.sheet.FillRect(0, 11, 64, 12, Shade(th.body, 0.6f));
    ledge.boxes[0][0] = {0, 0, 64, 12, static_cast<int32_t>(BoxKind::Solid)};
    ledge.boxes[0][1] = {0, 0, 64, 12, static_cast<int32_t>(BoxKind::Solid)};
    ledge.sprite.frictionCoeff = th.pattern == Theme::Pattern::Snow ? 0.25f : 0.8f;
    kinds.push_back(std::move(ledge));

    // Hazards loop their two frames (object id 71): bubbling lava, rippling water, drifting clouds.
    ObjectArt hazard = Kind(th.prefix + "Hazard", 71, 64, 32, 2);
    for (int f = 0; f < 2; ++f) {
      for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x) {
          float wv = Wave(static_cast<float>(x) + f * 16, 32);
          bool surface = y < 6 + 2 * wv;
          if (y < 3 + 2 * wv) continue;  // magenta above the waves
          hazard.sheet.Set(x, f * 32 + y, surface ? th.hazardGlow : Mix(th.hazard, kBlack, y / 64.0f));
        }
      hazard.boxes[f][0] = {0, 10, 64, 32, static_cast<int32_t>(BoxKind::Out)};
      hazard.boxes[f][1] = {0, 10, 64, 32, static_cast<int32_t>(BoxKind::Out)};
    }
    hazard.sprite.frictionCoeff = 0.5f;
    kinds.push_back(std::move(hazard));
    ++index;
  }
  return kinds;
}

std::vector<LevelDesign> MakeLevels() {
  std::vector<LevelDesign> levels;
  const auto& themes = Themes();
  for (int map = 0; map < 8; ++map) {
    const Theme& th = themes[static_cast<size_t>(map)];
    Layout L = MakeLayout(map);
    LevelDesign d;
    d.file = "Map" + std::to_string(map + 1);
    CFileioLDF& f = d.ldf;
    f.SetLevelName(th.levelName);
    f.m_levelWidth = static_cast<uint32_t>(L.width);
    f.m_levelHeight = static_cast<uint32_t>(L.height);
    f.m_tileCell = static_cast<uint32_t>(th.tile);
    const char* suffix[] = {"Ground", "Ledge", "Hazard"};
    struct Span {
      int left, right, top;
    };
    std::vector<Span> spans;
    for (const Piece& p : L.pieces) {
      LevelObject o;
      o.spriteName.Set(th.prefix + suffix[p.kind]);
      o.x = static_cast<uint32_t>(p.x);
      o.y = static_cast<uint32_t>(p.y);
      o.repeatRight = static_cast<uint32_t>(p.copiesRight);
      f.m_arrays[kPlacedObjectArray].push_back(o);
      if (p.kind != kHazard) spans.push_back({p.x, p.x + 64 * (p.copiesRight + 1), p.y});
    }
    // One node per platform top; neighbours within a jump are connected both ways.
    for (size_t i = 0; i < spans.size(); ++i)
      f.m_graph.SetNode(static_cast<int>(i), spans[i].left, spans[i].right, spans[i].top);
    for (size_t i = 0; i < spans.size(); ++i)
      for (size_t j = i + 1; j < spans.size(); ++j) {
        int gap = std::max(spans[i].left, spans[j].left) - std::min(spans[i].right, spans[j].right);
        int dy = std::abs(spans[i].top - spans[j].top);
        if (dy <= 120 && gap <= 200) {
          float cost = std::max(1.0f, std::hypot(static_cast<float>(spans[i].left - spans[j].left), static_cast<float>(dy)));
          f.m_graph.AddConnection(static_cast<int>(i), static_cast<int>(j), cost);
          f.m_graph.AddConnection(static_cast<int>(j), static_cast<int>(i), cost);
        }
      }
    // Eight spawn points spread over the platforms: a fighter placed at (x - 50, y - 100)
    // drops 16 pixels onto the platform's middle.
    for (int s = 0; s < kNumSpawnPoints; ++s) {
      const Span& sp = spans[(static_cast<size_t>(s) * 5 + 1) % spans.size()];
      int slot = s / static_cast<int>(spans.size());
      int x = (sp.left + sp.right) / 2 + (slot % 2 ? 32 : 0);
      f.m_spawnPoints[static_cast<size_t>(s)] = {static_cast<uint32_t>(x), static_cast<uint32_t>(sp.top - 40), 0};
    }
    levels.push_back(std::move(d));
  }
  return levels;
}

Image DrawLevelMap(const LevelDesign& level, const std::vector<ObjectArt>& kinds, const Image& tiles) {
  const CFileioLDF& f = level.ldf;
  const int w = static_cast<int>(f.m_levelWidth), h = static_cast<int>(f.m_levelHeight);
  Image img(w, h, kBlack);
  int cell = f.m_tileCell < 16 ? static_cast<int>(f.m_tileCell) : 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) img.Set(x, y, Shade(tiles.Get((cell / 4) * 64 + x % 64, (cell % 4) * 64 + y % 64), 0.78f));
  for (const LevelObject& o : f.m_arrays[kPlacedObjectArray]) {
    auto it = std::find_if(kinds.begin(), kinds.end(), [&](const ObjectArt& k) { return k.key == o.spriteName.view(); });
    if (it == kinds.end()) continue;
    Image frame(it->cellWidth, it->cellHeight, kMagenta);
    frame.Blit(it->sheet, 0, 0);
    for (uint32_t c = 0; c <= o.repeatRight; ++c) img.Blit(frame, static_cast<int>(o.x + c * it->cellWidth), static_cast<int>(o.y));
  }
  for (int i = 0; i < f.m_graph.GetNumNodes(); ++i) {
    const auto& a = f.m_graph.GetNode(i);
    for (int j = 0; j < f.m_graph.GetNumNodes(); ++j) {
      if (!f.m_graph.GetEdge(i, j).connected) continue;
      const auto& b = f.m_graph.GetNode(j);
      img.Capsule((a.leftX + a.rightX) * 0.5f, a.floorY - 8.0f, (b.leftX + b.rightX) * 0.5f, b.floorY - 8.0f, 2, {255, 255, 0});
    }
    img.FillCircle((a.leftX + a.rightX) * 0.5f, a.floorY - 8.0f, 6, {255, 140, 0});
  }
  for (const SpawnPoint& s : f.m_spawnPoints) {
    // The fighter's cell as the game places it.
    img.OutlineRect(static_cast<int>(s.x) - 50, static_cast<int>(s.y) - 100, static_cast<int>(s.x) - 50 + 96,
                    static_cast<int>(s.y) - 100 + 128, 2, {255, 60, 60});
  }
  return img;
}

}  // namespace dataset
