#include "world/data_file_checks.h"

#include <array>
#include <charconv>
#include <climits>
#include <span>
#include <string_view>

#include "world/display_info.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/names.h"

namespace {

// A value as a file holds it: a whole number (int32 or uint32, exact in a double) or a float.
struct Number {
  double value;
  bool isFloat;
};
Number Whole(int64_t v) { return {static_cast<double>(v), false}; }
Number Real(float v) { return {static_cast<double>(v), true}; }

// A number as a refusal shows it: a whole number in full, a float in the fewest digits that read
// back as the same float ("1000000.06", "3e+09", "nan").
std::string ExactText(int64_t value) { return std::to_string(value); }

std::string ExactText(float value) {
  std::array<char, 64> text{};
  const std::to_chars_result end = std::to_chars(text.data(), text.data() + text.size(), value);
  return std::string(text.data(), end.ptr);
}

struct Interval {
  int64_t low;
  int64_t high;
};

// What a field may hold: one or two ranges of whole numbers, and what they are where a name helps.
struct Allowed {
  std::array<Interval, 2> ranges{};
  std::size_t count = 1;
  std::string note;

  bool Holds(Number n) const {
    // Written so that NaN fails every range.
    for (std::size_t i = 0; i < count; ++i) {
      if (n.value >= static_cast<double>(ranges[i].low) && n.value <= static_cast<double>(ranges[i].high)) return true;
    }
    return false;
  }
};

// One field of a file the game reads, as one row: its name ("{}" stands for the element), how many
// elements of it the file holds (0 when the file has no such section), where an element's value
// is, and the lowest and highest value it may hold, or, where that depends on what the file is
// loaded for, the values that exist for that use. `unread` marks an element the game never reads
// (a free collision slot's kind); `label` names an element where its index alone does not.
template <typename File, typename Use>
struct Field {
  const char* name;
  std::size_t (*count)(const File&);
  Number (*read)(const File&, std::size_t);
  int64_t low = 0;
  int64_t high = 0;
  Allowed (*allowed)(const Use&) = nullptr;
  bool (*unread)(const File&, std::size_t) = nullptr;
  std::string (*label)(const File&, std::size_t) = nullptr;
};

std::string Text(Number n) {
  return n.isFloat ? ExactText(static_cast<float>(n.value)) : ExactText(static_cast<int64_t>(n.value));
}

// "The <name> <value> is outside <low> to <high>" ("is not <value>" where one value exists).
std::string Refusal(std::string name, Number value, const Allowed& allowed) {
  std::string text = "The " + name + ' ' + Text(value) + " is ";
  const Interval& only = allowed.ranges[0];
  if (allowed.count == 1 && only.low == only.high) {
    text += "not " + ExactText(only.low);
  } else {
    text += "outside ";
    for (std::size_t i = 0; i < allowed.count; ++i) {
      if (i > 0) text += " and ";
      text += ExactText(allowed.ranges[i].low) + " to " + ExactText(allowed.ranges[i].high);
    }
  }
  if (!allowed.note.empty()) text += ", " + allowed.note;
  return text;
}

// The first value of the file outside what its row allows, or empty: every field of every row,
// element by element, in the rows' order.
template <typename File, typename Use>
std::string FirstProblem(std::span<const Field<File, Use>> fields, const File& file, const Use& use) {
  for (const Field<File, Use>& field : fields) {
    const std::size_t n = field.count(file);
    if (n == 0) continue;
    const Allowed allowed = field.allowed ? field.allowed(use) : Allowed{{Interval{field.low, field.high}}, 1, {}};
    for (std::size_t i = 0; i < n; ++i) {
      if (field.unread && field.unread(file, i)) continue;
      const Number value = field.read(file, i);
      if (allowed.Holds(value)) continue;
      std::string name = field.name;
      if (const std::size_t at = name.find("{}"); at != std::string::npos)
        name.replace(at, 2, field.label ? field.label(file, i) : std::to_string(i));
      return Refusal(std::move(name), value, allowed);
    }
  }
  return "";
}

// ---- Object, sprite and player data files

constexpr int64_t kMost = kMostFighterAmount;

std::size_t One(const CFileioODF&) { return 1; }
std::size_t Frames(const CFileioODF& f) { return f.GetFrameTimeList().size(); }
bool HasSprite(const CFileioODF& f) { return std::string_view(f.GetTag()) != "ODF"; }
bool HasPlayer(const CFileioODF& f) { return std::string_view(f.GetTag()) == "PDF"; }
std::size_t Sprite(const CFileioODF& f) { return HasSprite(f) ? 1 : 0; }
std::size_t Player(const CFileioODF& f) { return HasPlayer(f) ? 1 : 0; }
std::size_t NormalAttacks(const CFileioODF& f) { return HasPlayer(f) ? kNumNormalAttacks : 0; }
// The sixth special record (the aerial one) is not read.
std::size_t SpecialAttacks(const CFileioODF& f) { return HasPlayer(f) ? kNumSpecialAttacks - 1 : 0; }
std::size_t Projectiles(const CFileioODF& f) { return HasPlayer(f) ? f.GetProjectileList().size() : 0; }

const ObjectHeader& Head(const CFileioODF& f) { return *f.GetObjectHeader(); }
const SpriteData& Body(const CFileioODF& f) { return *f.GetSpriteData(); }
const PlayerData& Stats(const CFileioODF& f) { return *f.GetPlayerData(); }
const NormalAttack& Normal(const CFileioODF& f, std::size_t i) { return Stats(f).normalAttacks[i]; }
const SpecialAttack& Special(const CFileioODF& f, std::size_t i) { return Stats(f).specialAttacks[i]; }

// An object may be invisible; a fighter may not.
Allowed CellSide(const ObjectFileUse& use) {
  return {{Interval{use.as == ObjectFileUse::As::Fighter ? 1 : 0, kMostCellSide}}, 1, {}};
}

Allowed ObjectKinds(const ObjectFileUse& use) {
  const auto exactly = [](int64_t kind, std::string note) { return Allowed{{Interval{kind, kind}}, 1, std::move(note)}; };
  const auto named = [](const char* name) { return std::string(name ? name : "?"); };
  switch (use.as) {
    case ObjectFileUse::As::Projectile:
      return exactly(int64_t{FIRST_PROJECTILE_KIND} + use.index, "the kind of the projectile " + named(ProjectileName(use.index)));
    case ObjectFileUse::As::Food:
      return exactly(int64_t{FIRST_FOOD_KIND} + use.index, "the kind of the food " + named(FoodName(use.index)));
    case ObjectFileUse::As::Fighter:
      return exactly(use.index, named(FighterName(use.index)) + "'s kind");
    case ObjectFileUse::As::LevelObject:
      break;
  }
  return {{Interval{0, KIND_NONE - 1}, Interval{KIND_NONE + 1, INT32_MAX}}, 2, ExactText(int64_t{KIND_NONE}) + " marks no object"};
}

using ObjectField = Field<CFileioODF, ObjectFileUse>;
// Not read by the game, so not checked: each frame's move time, the editor's start frame and
// projectile angle, the sound names (a missing sound is reported and skipped), and the texts.
const ObjectField kObjectFields[] = {
    {.name = "frame {}'s time", .count = Frames,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(f.GetFrameTimeList()[i].frameTimeInterval); },
     .low = 0, .high = INT32_MAX},
    {.name = "cell width", .count = One, .read = [](const CFileioODF& f, std::size_t) { return Whole(Head(f).frameWidth); },
     .allowed = CellSide},
    {.name = "cell height", .count = One,
     .read = [](const CFileioODF& f, std::size_t) { return Whole(Head(f).frameHeight); }, .allowed = CellSide},
    {.name = "object kind", .count = One, .read = [](const CFileioODF& f, std::size_t) { return Whole(Head(f).objectId); },
     .allowed = ObjectKinds},
    {.name = "bounce", .count = Sprite, .read = [](const CFileioODF& f, std::size_t) { return Real(Body(f).bounceCoeff); },
     .low = -kMost, .high = kMost},
    {.name = "friction", .count = Sprite,
     .read = [](const CFileioODF& f, std::size_t) { return Real(Body(f).frictionCoeff); }, .low = -kMost, .high = kMost},
    {.name = "projectile damage", .count = Sprite,
     .read = [](const CFileioODF& f, std::size_t) { return Whole(Body(f).projectileDamage); }, .low = 0, .high = kMost},
    {.name = "projectile knockback", .count = Sprite,
     .read = [](const CFileioODF& f, std::size_t) { return Real(Body(f).projectileKnockBack); }, .low = -kMost,
     .high = kMost},
    {.name = "strength", .count = Player, .read = [](const CFileioODF& f, std::size_t) { return Whole(Stats(f).strength); },
     .low = 0, .high = kMost},
    {.name = "speed", .count = Player, .read = [](const CFileioODF& f, std::size_t) { return Whole(Stats(f).speed); },
     .low = 0, .high = kMost},
    {.name = "defense", .count = Player, .read = [](const CFileioODF& f, std::size_t) { return Whole(Stats(f).defense); },
     .low = 0, .high = kMost},
    // A food kind, or the one past them for none.
    {.name = "favourite food", .count = Player,
     .read = [](const CFileioODF& f, std::size_t) { return Whole(Stats(f).favoriteFood); }, .low = 0,
     .high = NO_FAVORITE_FOOD},
    {.name = "normal attack {}'s kind", .count = NormalAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(Normal(f, i).type); }, .low = Strike, .high = Slash},
    {.name = "normal attack {}'s angle", .count = NormalAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Real(Normal(f, i).angle); }, .low = -kMost, .high = kMost},
    {.name = "normal attack {}'s knockback", .count = NormalAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Real(Normal(f, i).knockBack); }, .low = -kMost,
     .high = kMost},
    {.name = "special attack {}'s knockback", .count = SpecialAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(Special(f, i).knockBack); }, .low = 0, .high = kMost},
    {.name = "special attack {}'s damage", .count = SpecialAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(Special(f, i).rawDamage); }, .low = 0, .high = kMost},
    {.name = "special attack {}'s energy cost", .count = SpecialAttacks,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(Special(f, i).energyCost); }, .low = 0,
     .high = kMost},
    {.name = "projectile {}'s kind", .count = Projectiles,
     .read = [](const CFileioODF& f, std::size_t i) { return Whole(f.GetProjectileList()[i]); }, .low = 0,
     .high = NUM_PROJECTILE_KINDS - 1},
};

// ---- Collision data files

struct NoUse {};
using CollisionField = Field<CFileioCDF, NoUse>;

std::size_t Slots(const CFileioCDF& f) {
  return static_cast<std::size_t>(f.GetNumFrames()) * static_cast<std::size_t>(f.GetNumRects());
}
const CollisionRect& Slot(const CFileioCDF& f, std::size_t i) {
  const auto m = static_cast<std::size_t>(f.GetNumRects());
  return f.GetRects()[static_cast<int32_t>(i / m)][i % m];
}
std::string SlotLabel(const CFileioCDF& f, std::size_t i) {
  const auto m = static_cast<std::size_t>(f.GetNumRects());
  return std::to_string(i / m) + " slot " + std::to_string(i % m);
}

constexpr int64_t kReach = kMostLevelCoordinate;
const CollisionField kCollisionFields[] = {
    {.name = "frame {}'s left", .count = Slots,
     .read = [](const CFileioCDF& f, std::size_t i) { return Whole(Slot(f, i).startX); }, .low = -kReach,
     .high = kReach, .label = SlotLabel},
    {.name = "frame {}'s top", .count = Slots,
     .read = [](const CFileioCDF& f, std::size_t i) { return Whole(Slot(f, i).startY); }, .low = -kReach,
     .high = kReach, .label = SlotLabel},
    {.name = "frame {}'s right", .count = Slots,
     .read = [](const CFileioCDF& f, std::size_t i) { return Whole(Slot(f, i).endX); }, .low = -kReach,
     .high = kReach, .label = SlotLabel},
    {.name = "frame {}'s bottom", .count = Slots,
     .read = [](const CFileioCDF& f, std::size_t i) { return Whole(Slot(f, i).endY); }, .low = -kReach,
     .high = kReach, .label = SlotLabel},
    // A free slot (right edge 0) becomes an Empty box whatever its kind.
    {.name = "frame {}'s kind", .count = Slots,
     .read = [](const CFileioCDF& f, std::size_t i) { return Whole(Slot(f, i).type); },
     .low = static_cast<int64_t>(BoxKind::Body), .high = static_cast<int64_t>(BoxKind::Empty),
     .unread = [](const CFileioCDF& f, std::size_t i) { return Slot(f, i).endX == 0; }, .label = SlotLabel},
};

// ---- Level data files

using LevelField = Field<CFileioLDF, NoUse>;

std::size_t OneLevel(const CFileioLDF&) { return 1; }
std::size_t Spawns(const CFileioLDF&) { return kNumSpawnPoints; }
std::size_t Placed(const CFileioLDF& f) { return f.m_arrays[kPlacedObjectArray].size(); }
std::size_t Nodes(const CFileioLDF& f) { return static_cast<std::size_t>(f.m_graph.GetNumNodes()); }
const LevelObject& Object(const CFileioLDF& f, std::size_t i) { return f.m_arrays[kPlacedObjectArray][i]; }
const CNodeGraph::Node& Node(const CFileioLDF& f, std::size_t i) { return f.m_graph.GetNode(static_cast<int>(i)); }
std::string ObjectLabel(const CFileioLDF& f, std::size_t i) {
  return std::to_string(i) + " (" + std::string(Object(f, i).spriteName.view()) + ")";
}

// Not read by the game, so not checked: the spawn points' depth, the reserved words, arrays 0, 1
// and 3; a tile cell of 16 or more shows cell 0, and a path cost that is no number is never taken.
const LevelField kLevelFields[] = {
    {.name = "level width", .count = OneLevel, .read = [](const CFileioLDF& f, std::size_t) { return Whole(f.m_levelWidth); },
     .low = 0, .high = kReach},
    {.name = "level height", .count = OneLevel,
     .read = [](const CFileioLDF& f, std::size_t) { return Whole(f.m_levelHeight); }, .low = 0, .high = kReach},
    {.name = "spawn point {}'s x", .count = Spawns,
     .read = [](const CFileioLDF& f, std::size_t i) { return Whole(f.m_spawnPoints[i].x); }, .low = 0, .high = kReach},
    {.name = "spawn point {}'s y", .count = Spawns,
     .read = [](const CFileioLDF& f, std::size_t i) { return Whole(f.m_spawnPoints[i].y); }, .low = 0, .high = kReach},
    {.name = "object {}'s x", .count = Placed, .read = [](const CFileioLDF& f, std::size_t i) { return Whole(Object(f, i).x); },
     .low = 0, .high = kReach, .label = ObjectLabel},
    {.name = "object {}'s y", .count = Placed, .read = [](const CFileioLDF& f, std::size_t i) { return Whole(Object(f, i).y); },
     .low = 0, .high = kReach, .label = ObjectLabel},
    {.name = "node {}'s left", .count = Nodes, .read = [](const CFileioLDF& f, std::size_t i) { return Whole(Node(f, i).leftX); },
     .low = -kReach, .high = kReach},
    {.name = "node {}'s right", .count = Nodes,
     .read = [](const CFileioLDF& f, std::size_t i) { return Whole(Node(f, i).rightX); }, .low = -kReach, .high = kReach},
    {.name = "node {}'s floor", .count = Nodes,
     .read = [](const CFileioLDF& f, std::size_t i) { return Whole(Node(f, i).floorY); }, .low = -kReach, .high = kReach},
};

}  // namespace

std::string ObjectFileProblem(const CFileioODF& file, ObjectFileUse use) {
  return FirstProblem(std::span<const ObjectField>(kObjectFields), file, use);
}

std::string CollisionFileProblem(const CFileioCDF& file) {
  return FirstProblem(std::span<const CollisionField>(kCollisionFields), file, NoUse{});
}

std::string LevelFileProblem(const CFileioLDF& file) {
  return FirstProblem(std::span<const LevelField>(kLevelFields), file, NoUse{});
}
