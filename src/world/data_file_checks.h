#pragma once
// What the game takes from its data files beyond their layout. A value that no file made for the
// game can hold (a negative frame time, a cell larger than any sheet, a fighter stat past a
// million, a box of no kind, a level position past 16777216) or a kind that names nothing there
// is (a fighter's file that does not carry its fighter, a projectile's file that does not carry
// its projectile, a food, projectile or attack kind the game has none of) is refused when the
// file is loaded, before the match can run on it. Each check returns why, or an empty text when
// the file is good. The editor reads the same files through the same classes and keeps opening
// such a file, so that its author can mend it.
#include <cstdint>
#include <string>

#include "platform/image.h"

class CFileioCDF;
class CFileioLDF;
class CFileioODF;

// A cell is at most as large as the largest sheet the game loads.
constexpr int32_t kMostCellSide = platform::kMaxImageSide;
// A fighter's stats, attack damage, energy cost and knockback: far beyond any health (200) or
// energy (100), yet small enough that the damage and cost sums stay whole numbers.
constexpr int32_t kMostFighterAmount = 1000000;
// Sizes and positions in a level, and box edges: floats hold every whole pixel up to here.
constexpr int64_t kMostLevelCoordinate = int64_t{1} << 24;

// What a loader takes an object, sprite or player data file for; it decides the object kind the
// file must carry. The game finds a projectile's or food's master by its kind and builds a
// fighter's moves from its kind, so those files carry exactly the kind of their name. A level
// object may carry any kind the editor gives (0 or more) but the one that marks no object (666),
// which would never be drawn.
struct ObjectFileUse {
  enum class As { LevelObject, Projectile, Food, Fighter };
  As as = As::LevelObject;
  int32_t index = 0;  // the projectile or food index (0 up), or the fighter's kind

  static ObjectFileUse Projectile(int32_t index) { return {As::Projectile, index}; }
  static ObjectFileUse Food(int32_t index) { return {As::Food, index}; }
  static ObjectFileUse Fighter(int32_t kind) { return {As::Fighter, kind}; }
};

// An object, sprite or player data file (whichever its tag says), taken for the given use.
std::string ObjectFileProblem(const CFileioODF& file, ObjectFileUse use);
std::string CollisionFileProblem(const CFileioCDF& file);
std::string LevelFileProblem(const CFileioLDF& file);
