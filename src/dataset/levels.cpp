// Eight maps: themed ground, ledges, kerbs and hazards, spawn points on platforms, navigation graphs.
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

constexpr int kGround = 0, kLedge = 1, kHazard = 2, kKerb = 3;
constexpr int kTile = 64;

struct Piece {
  int kind;
  int x, y, copiesRight;
};

struct Layout {
  int width, height;
  std::vector<Piece> pieces;
};

// Whether a piece of the given kind covers the tile that starts at x.
bool Covers(const Layout& L, int kind, int x) {
  return std::any_of(L.pieces.begin(), L.pieces.end(), [&](const Piece& p) {
    return p.kind == kind && x >= p.x && x < p.x + kTile * (p.copiesRight + 1);
  });
}

// A kerb, a firm block one tile high and kKerbTiles wide, on each end of the ground beside a
// hazard or the level's end: a walker stops at it, a fighter closing in on a foe sees a wall
// there and turns, and a jump clears it. It is wide enough that a fighter jumping onto it from a
// run lands on it rather than beyond it. The kerbs come after every other piece.
constexpr int kKerbTiles = 2;
void AddKerbs(Layout& L) {
  std::vector<Piece> kerbs;
  for (const Piece& p : L.pieces) {
    if (p.kind != kGround) continue;
    const int left = p.x, right = p.x + kTile * (p.copiesRight + 1);
    const int y = p.y - kTile;
    if (left == 0 || Covers(L, kHazard, left - kTile)) kerbs.push_back({kKerb, left, y, kKerbTiles - 1});
    if (right == L.width || Covers(L, kHazard, right)) kerbs.push_back({kKerb, right - kKerbTiles * kTile, y, kKerbTiles - 1});
  }
  L.pieces.insert(L.pieces.end(), kerbs.begin(), kerbs.end());
}

// Ground blocks along the bottom with hazards in the gaps or at the level's right end, kerbs at the
// ground's ends, and ledges in tiers 112 pixels apart: a jump reaches the next tier, and a fighter
// fits under a ledge. Ledges bridge every gap and climb in steps whose ends overhang the tier
// below, so that a fighter can jump up beside a ledge's end and drop back from it onto firm ground:
// computer players never jump across a gap. A ledge's end lies a tile or more inside the floor
// beside a kerb, so a player that walks up to the kerb is not yet where it jumps from, and well
// away from any hazard, which a fighter dropping from it would reach. Fights drift leftward, so a
// hazard at the level's end is at its right.
Layout MakeLayout(int map) {
  Layout L;
  auto ground = [&](int tile, int n) { L.pieces.push_back({kGround, tile * 64, L.height - 64, n - 1}); };
  auto hazard = [&](int tile, int n) { L.pieces.push_back({kHazard, tile * 64, L.height - 32, n - 1}); };
  auto ledge = [&](int x, int tier, int n) { L.pieces.push_back({kLedge, x, L.height - 64 - 112 * tier, n - 1}); };
  switch (map) {
    case 0:  // Green Hills: wide meadow, two pools bridged, a ladder of ledges in the middle
      L.width = 1792, L.height = 832;
      ground(0, 8), hazard(8, 2), ground(10, 8), hazard(18, 2), ground(20, 8);
      ledge(320, 1, 8), ledge(960, 1, 8), ledge(448, 2, 10), ledge(320, 3, 4), ledge(960, 3, 4);
      break;
    case 1:  // Stone Keep: towers of ledges at both sides, a bridged courtyard
      L.width = 1408, L.height = 960;
      ground(0, 9), hazard(9, 4), ground(13, 9);
      ledge(384, 1, 10), ledge(64, 2, 6), ledge(960, 2, 6), ledge(256, 3, 6), ledge(768, 3, 6), ledge(448, 4, 8);
      break;
    case 2:  // Frost Peak: a tall climb above a snowfield that ends in icy water
      L.width = 1600, L.height = 1216;
      ground(0, 22), hazard(22, 3);
      ledge(320, 1, 3), ledge(832, 1, 4), ledge(448, 2, 8), ledge(704, 3, 6), ledge(320, 4, 9), ledge(704, 5, 6),
          ledge(320, 6, 9), ledge(704, 7, 6);
      break;
    case 3:  // Lava Forge: islands by a lava lake
      L.width = 2048, L.height = 832;
      ground(0, 8), hazard(8, 2), ground(10, 8), hazard(18, 2), ground(20, 8), hazard(28, 4);
      ledge(320, 1, 8), ledge(960, 1, 8), ledge(448, 2, 14), ledge(640, 3, 8);
      break;
    case 4:  // Sunny Beach: a long shore with the sea on the right
      L.width = 1792, L.height = 832;
      ground(0, 20), hazard(20, 8);
      ledge(192, 1, 4), ledge(768, 1, 4), ledge(384, 2, 8), ledge(576, 3, 4);
      break;
    case 5:  // Crystal Cave: a pit in the middle crossed by ledges
      L.width = 1280, L.height = 1024;
      ground(0, 8), hazard(8, 4), ground(12, 8);
      ledge(320, 1, 10), ledge(64, 2, 6), ledge(832, 2, 6), ledge(320, 3, 8), ledge(640, 4, 6), ledge(256, 5, 8);
      break;
    case 6:  // Old Docks: piers over the harbour
      L.width = 2432, L.height = 832;
      ground(0, 8), hazard(8, 2), ground(10, 8), hazard(18, 2), ground(20, 8), hazard(28, 2), ground(30, 8);
      ledge(320, 1, 8), ledge(960, 1, 8), ledge(1600, 1, 8), ledge(576, 2, 5), ledge(1664, 2, 5), ledge(768, 3, 5);
      break;
    default:  // Sky Temple: terraces rising from a court at the edge of the clouds
      L.width = 1600, L.height = 1216;
      ground(0, 22), hazard(22, 3);
      ledge(320, 1, 4), ledge(832, 1, 4), ledge(448, 2, 8), ledge(576, 3, 4), ledge(384, 4, 4), ledge(768, 4, 4),
          ledge(576, 5, 4);
      break;
  }
  AddKerbs(L);
  return L;
}

struct Span {
  int left, right, top;
  bool kerb = false;
};

// Whether a platform other than `skip` and the kerbs lies less than `height` above the top over
// x +- 20.
bool CoveredAbove(const std::vector<Span>& spans, int x, int top, int height, size_t skip) {
  for (size_t j = 0; j < spans.size(); ++j) {
    const Span& s = spans[j];
    if (j != skip && !s.kerb && s.top < top && s.top > top - height && s.left < x + 20 && s.right > x - 20) return true;
  }
  return false;
}

// The navigation graph of the computer players. Nodes are short spans of platform tops; a player
// has reached one within its width of its left end, and walks to its middle. Each platform has a
// node inside each end. Every ledge end that overhangs a platform one tier lower (its kerbs
// included) gets a launch node beside it on the lower platform, joined both ways to a landing node
// inside the end: from the launch node a player walks and jumps onto the ledge, and from the
// landing node it walks off the end and drops back. A launch node is reached only where a short
// walk and a jump carry every fighter onto the ledge. Nodes of one platform are joined to their
// neighbours. A kerb's node beside the ground it stands on is joined to the ground's end node
// there: a player jumps onto the kerb and walks off it. Hazards are never walked over.
CNodeGraph MakeGraph(const std::vector<Span>& spans) {
  constexpr int kEndInset = 24;    // the end nodes' middles lie this far inside a platform
  constexpr int kHalfWidth = 12;
  constexpr int kLaunchNear = 30;  // no ledge above the way from this far beside the end ...
  constexpr int kLaunchAt = 92;    // ... to a launch node reached from this far beside it,
  constexpr int kLaunchReach = 12; // give or take this much
  constexpr int kLanding = 40;     // width of a landing node, 10 pixels inside the end
  constexpr int kMargin = 16;
  constexpr int kTierMin = 100, kTierMax = 124;
  constexpr int kHeadRoom = 200;  // no other ledge this close above a launch node
  constexpr int kStandRoom = 80;  // a fighter stands under a ledge of the next tier, not lower
  // A platform's ends with the kerbs beside it.
  auto outer = [&](const Span& floor) {
    std::pair<int, int> ends{floor.left, floor.right};
    for (const Span& k : spans) {
      if (!k.kerb || k.top != floor.top - kTile) continue;
      if (k.right == floor.left) ends.first = k.left;
      if (k.left == floor.right) ends.second = k.right;
    }
    return ends;
  };
  struct Node {
    size_t span;
    int left, right;
    int Middle() const { return (left + right) / 2; }
  };
  std::vector<Node> nodes;
  std::vector<std::pair<int, int>> links;
  // -1 where a ledge hangs too low over the node for a fighter to stand there (a kerb under a
  // bridge): no player can reach such a node.
  auto add = [&](size_t span, int left, int right) {
    if (CoveredAbove(spans, (left + right) / 2, spans[span].top, kStandRoom, span)) return -1;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].span == span && std::abs(nodes[i].left - left) < 8) return static_cast<int>(i);
    nodes.push_back({span, left, right});
    return static_cast<int>(nodes.size() - 1);
  };
  auto link = [&](int a, int b) {
    if (a >= 0 && b >= 0) links.push_back({a, b});
  };
  for (size_t s = 0; s < spans.size(); ++s) {
    add(s, spans[s].left + kEndInset - kHalfWidth, spans[s].left + kEndInset + kHalfWidth);
    add(s, spans[s].right - kEndInset - kHalfWidth, spans[s].right - kEndInset + kHalfWidth);
  }
  for (size_t p = 0; p < spans.size(); ++p)
    for (size_t q = 0; q < spans.size(); ++q) {
      const Span &lower = spans[p], &upper = spans[q];
      const int rise = lower.top - upper.top;
      if (upper.kerb && rise == kTile && (upper.right == lower.left || upper.left == lower.right)) {
        const bool onLeft = upper.right == lower.left;
        const int kerbEnd = onLeft ? upper.right - kEndInset - kHalfWidth : upper.left + kEndInset - kHalfWidth;
        const int groundEnd = onLeft ? lower.left + kEndInset - kHalfWidth : lower.right - kEndInset - kHalfWidth;
        // One statement each: add numbers the nodes in call order, which must not be the compiler's.
        const int kerbNode = add(q, kerbEnd, kerbEnd + 2 * kHalfWidth);
        link(kerbNode, add(p, groundEnd, groundEnd + 2 * kHalfWidth));
        continue;
      }
      if (lower.kerb || upper.kerb || rise < kTierMin || rise > kTierMax) continue;
      const auto [outerLeft, outerRight] = outer(lower);
      for (int side : {-1, 1}) {
        const int end = side < 0 ? upper.left : upper.right;
        if (end < outerLeft + kMargin || end > outerRight - kMargin) continue;
        const int room = side < 0 ? end - (lower.left + kMargin) : lower.right - kMargin - end;
        if (room < kLaunchAt + kLaunchReach) continue;
        // The node's reach is a circle of its width about its left end.
        const int left = end + side * kLaunchAt;
        const int width = kLaunchReach;
        bool blocked = false;
        for (int d = kLaunchNear; d <= kLaunchAt + kLaunchReach; d += 20)
          blocked = blocked || CoveredAbove(spans, end + side * d, lower.top, kHeadRoom, q);
        if (blocked) continue;
        const int landing = side < 0 ? end + 10 : end - 10 - kLanding;
        const int launchNode = add(p, left, left + width);
        link(launchNode, add(q, landing, landing + kLanding));
      }
    }
  for (size_t s = 0; s < spans.size(); ++s) {
    std::vector<int> row;
    for (size_t i = 0; i < nodes.size(); ++i)
      if (nodes[i].span == s) row.push_back(static_cast<int>(i));
    std::sort(row.begin(), row.end(), [&](int a, int b) { return nodes[a].Middle() < nodes[b].Middle(); });
    for (size_t k = 1; k < row.size(); ++k) link(row[k - 1], row[k]);
  }
  CNodeGraph g;
  for (const Node& n : nodes) g.SetNode(g.GetNumNodes(), n.left, n.right, spans[n.span].top);
  for (auto [a, b] : links) {
    const Node &na = nodes[static_cast<size_t>(a)], &nb = nodes[static_cast<size_t>(b)];
    const float cost = std::max(1.0f, std::hypot(static_cast<float>(na.Middle() - nb.Middle()),
                                                 static_cast<float>(spans[na.span].top - spans[nb.span].top)));
    g.AddConnection(a, b, cost);
    g.AddConnection(b, a, cost);
  }
  return g;
}

// The eight spawn points' x, spread evenly over the ground's floors (the kerbs left out) where no
// ledge hangs low overhead: fighters come into the match where the others walk, and a fighter
// placed at (x - 50, y - 100) with y 40 above the ground drops 16 pixels onto it.
std::vector<int> SpawnXs(const std::vector<Span>& spans, int groundTop) {
  std::vector<size_t> grounds;
  for (size_t i = 0; i < spans.size(); ++i)
    if (!spans[i].kerb && spans[i].top == groundTop) grounds.push_back(i);
  std::vector<int> xs;
  for (size_t s = 0; s < static_cast<size_t>(kNumSpawnPoints); ++s) {
    const size_t g = s % grounds.size();
    const int shares = static_cast<int>((kNumSpawnPoints - 1 - g) / grounds.size()) + 1;
    const int share = static_cast<int>(s / grounds.size());
    const Span& sp = spans[grounds[g]];
    const int wanted = sp.left + (share + 1) * (sp.right - sp.left) / (shares + 1);
    int x = wanted;
    for (int d = 0; d < sp.right - sp.left; d += 16) {
      const int below = wanted - d, above = wanted + d;
      auto free = [&](int c) {
        return c >= sp.left + 32 && c <= sp.right - 32 && !CoveredAbove(spans, c, sp.top, 130, grounds[g]);
      };
      if (free(below)) {
        x = below;
        break;
      }
      if (free(above)) {
        x = above;
        break;
      }
    }
    xs.push_back(x);
  }
  return xs;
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

    ObjectArt kerb = Kind(th.prefix + "Kerb", 302 + index * 10, 64, 64, 1);
    Texture(kerb.sheet, 0, 0, 64, 64, th, true);
    kerb.sheet.FillRect(0, 0, 2, 64, Shade(th.body, 0.6f));
    kerb.sheet.FillRect(62, 0, 64, 64, Shade(th.body, 0.6f));
    kerb.boxes[0][0] = {0, 0, 64, 64, static_cast<int32_t>(BoxKind::Solid)};
    kerb.boxes[0][1] = {0, 0, 64, 64, static_cast<int32_t>(BoxKind::Solid)};
    kerb.sprite.frictionCoeff = th.pattern == Theme::Pattern::Snow ? 0.25f : 0.8f;
    kinds.push_back(std::move(kerb));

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
    const char* suffix[] = {"Ground", "Ledge", "Hazard", "Kerb"};
    // The floors a fighter stands on (the ground without its kerbs' tiles) and then the kerbs.
    std::vector<Span> spans;
    for (const Piece& p : L.pieces) {
      LevelObject o;
      o.spriteName.Set(th.prefix + suffix[p.kind]);
      o.x = static_cast<uint32_t>(p.x);
      o.y = static_cast<uint32_t>(p.y);
      o.repeatRight = static_cast<uint32_t>(p.copiesRight);
      f.m_arrays[kPlacedObjectArray].push_back(o);
      if (p.kind == kHazard) continue;
      Span span{p.x, p.x + kTile * (p.copiesRight + 1), p.y, p.kind == kKerb};
      if (p.kind == kGround && Covers(L, kKerb, span.left)) span.left += kKerbTiles * kTile;
      if (p.kind == kGround && Covers(L, kKerb, span.right - kTile)) span.right -= kKerbTiles * kTile;
      spans.push_back(span);
    }
    f.m_graph = MakeGraph(spans);
    const std::vector<int> spawnXs = SpawnXs(spans, L.height - kTile);
    for (size_t s = 0; s < spawnXs.size(); ++s)
      f.m_spawnPoints[s] = {static_cast<uint32_t>(spawnXs[s]), static_cast<uint32_t>(L.height - kTile - 40), 0};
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
