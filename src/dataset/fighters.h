#pragma once
#include <array>
#include <string>
#include <vector>

#include "dataset/image.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_odf.h"
#include "world/roster/fighter_roster.h"

namespace dataset {

// The states whose animation ranges a fighter's sheet must hold, in the order in which a frame
// shared by two states takes the look of the first.
enum class Move {
  Stand, Walk, Aerial, Parry, Crouch, Dodge, Taunt, Damaged, Dead, Frozen,
  NormalStand, StrongStand, NormalUp, AerialUp, AerialDown, AerialForward, CrouchForward,
  Special1, Special2, Special3, AerialSpecial, Best, Count
};
constexpr int kMoveCount = static_cast<int>(Move::Count);

struct FrameRange {
  int first = -1, last = -1;  // -1: the state sets no range
};

// How a special move looks and whether it hits with the body (melee) or launches something.
enum class SpecialStyle { Shared, Spin, Cast, Slam, Rush, Shoot, Throw, Heal, Raise, Play, Barf };
enum class Weapon { None, Gun, Staff, Club, Pan, Wrench, Lute };
enum class Headgear { Headband, Helmet, Beard, Visor, Horns, FurCap, ChefHat, Goggles, Yeti, FeatherHat };
enum class Mark { Sun, Star, Cross, Bolt, Moon, Peak, Taco, Gear, Snowflake, Note };

struct Build {
  float thigh, shin, upperArm, foreArm, torso, torsoWidth, limbWidth, headRadius;
  bool robe;
};

struct VoiceLine {
  std::string variant;
  int pitch, speed;
};

// What the data set alone knows of a fighter: looks, stats, attacks and texts.
struct FighterLooks {
  FighterType type;
  std::string style, bio, endStory;
  Rgb skin, primary, secondary, accent, hair;
  Build build;
  Headgear headgear;
  Weapon weapon;
  Mark mark;
  int strength, speed, defense, mass, favoriteFood;
  std::array<NormalAttack, kNumNormalAttacks> normals;
  std::array<SpecialAttack, kNumSpecialAttacks> specials;  // Special 1-4, Best, Aerial
  std::vector<int> projectiles;                            // projectile kind indices
  std::array<SpecialStyle, 5> specialStyles;  // Special1, Special2, Special3, AerialSpecial, Best
  std::array<bool, 5> specialMelee;
  VoiceLine voice;
  std::array<std::string, 3> taunts;
  std::string winLine;
};

// A fighter of the data set: its looks, and from its row of the roster what the game knows of it
// too (names, sheet frames, animation ranges).
struct FighterDef : FighterLooks {
  int id = 0;
  std::string name;         // file names: "<name>.pdf", "<name>.bmp", "i<name>.bmp"
  std::string displayName;  // the player data's name
  int numFrames = 0;        // the frames the fighter's moves show
  std::array<FrameRange, kMoveCount> ranges{};
};

// The fighter state whose animation range a move of the sheet draws.
FighterState StateOfMove(Move move);

constexpr int kFighterCellWidth = 96;
constexpr int kFighterCellHeight = 128;
constexpr int kFighterGroundY = 124;  // feet line inside a cell
constexpr int kFighterSheetRows = 8;  // cells per column: sheet height 1024

const std::vector<FighterDef>& Fighters();

struct FighterFrame {
  Move move;         // the state whose look the frame has (Stand for a frame no state shows)
  int indexInMove;   // position inside that state's range
  int movelength;    // frames in that range
};
// The look of every frame of a fighter's sheet.
std::vector<FighterFrame> FighterFrameLooks(const FighterDef& def);

struct FighterArt {
  Image sheet;                      // cells column by column, magenta background
  Image icon;                       // 128 x 256: highlighted icon on top, plain icon below
  CollisionTable boxes;             // Body on every frame, Attack where a limb strikes
  std::vector<FrameTiming> timing;  // per frame
};
FighterArt DrawFighter(const FighterDef& def);

// The fighter standing (or in a taunt) with the feet at (footX, footY), scaled: for title pictures.
void DrawFighterPose(Image& image, const FighterDef& def, bool taunt, float scale, float footX, float footY);

}  // namespace dataset
