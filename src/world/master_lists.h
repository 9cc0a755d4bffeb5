#pragma once
#include <cstdint>
#include <list>
#include <string>

#include "world/character.h"
#include "world/data_file_checks.h"
#include "world/display_info.h"
#include "world/sprite.h"

class CFileioODF;
class CLevel;
class CSoundManager;
class CTextureManager;
struct LevelObject;

// The asset manager: one master sprite of each projectile and food kind, which launched
// projectiles and dropped food items copy, and the loaders that turn data files and sheets
// into drawables and sprites. Its lists keep the addresses of their elements.
class MasterLists {
 public:
  MasterLists() = default;
  ~MasterLists();
  MasterLists(const MasterLists&) = delete;
  MasterLists& operator=(const MasterLists&) = delete;

  // False at once without a texture manager.
  bool LoadProjectileKinds(CTextureManager* textures);
  // Loads the data even without a texture manager (then false).
  bool LoadFoodKinds(CTextureManager* textures);

  // Fills the sprite from the kind's sprite data, collision data and sheet; false when there is
  // no texture manager (everything else is loaded). No sounds. The use says which object kinds
  // the file may carry (a level object's by default).
  bool LoadSpriteKind(CSprite& sprite, const std::string& key, CTextureManager* textures, ObjectFileUse use = {});
  // Fills a display-only drawable from the kind's object data and sheet.
  bool LoadObjectDisplayInfo(DisplayInfo& drawable, const std::string& key, CTextureManager* textures);
  // Replaces the sprite's box tables by the file's rectangles.
  bool LoadCollisionFile(CSprite& sprite, const std::string& path);
  // Every element fetches its texture again by its stored sheet name.
  void RebindMasterListTextures(CTextureManager* textures);

  // Fills a character from its fighter's player, collision and sheet files, with its sounds.
  // False for an id that is no fighter (nothing is loaded) or without a texture manager.
  bool LoadCharacter(CCharacter& character, int32_t fighterId, CTextureManager* textures, CSoundManager* sounds,
                     LaunchProjectileFn launch);
  // Builds the level of a map from "datafiles/ldf/<map>.ldf".
  bool LoadLevel(CLevel& level, const std::string& mapName, CTextureManager* textures, CSoundManager* sounds);
  // Repeats a placed object as display-only copies and widens its boxes 0 and 1 over them. More
  // copies in a direction than a row or column of the level holds, or copies of a cell of no
  // width or height, are refused with an error message before anything is placed.
  bool ExpandPlacedObject(CLevel& level, CSprite& sprite, uint32_t right, uint32_t left, uint32_t up,
                          uint32_t down, const LevelObject& record, CTextureManager* textures);

  // The master of an object kind (700 + projectile index, 200 + food index); null when none.
  const CSprite* FindMaster(int32_t kind) const;

  std::list<CSprite> m_projectiles;  // in projectile index order
  std::list<CSprite> m_foods;        // in food index order
  std::list<DisplayInfo> m_objects;  // nothing fills it
};

// "datafiles/pdf/<name>.pdf": the player data file of a fighter, by the fighter's name.
std::string PlayerDataPath(const std::string& fighterName);
// "datafiles/cdf/<name>.cdf": the collision file of a fighter or an object kind, by its name.
std::string CollisionPath(const std::string& name);

// Loads an object, sprite or player data file for the given use; a failure names the file in a
// line of its own.
void LoadDataFile(CFileioODF& file, const std::string& path, ObjectFileUse use);

// What every loader takes from an object, sprite or player data file: the sprite's frame
// count, cell, kind and physical values; then its frame times (and the whole-sheet loop of a
// kind-71 object).
uint32_t FrameCount(const CFileioODF& file);
SpriteInit SpriteInitOf(const CFileioODF& file);
void FillAnimation(DisplayInfo& drawable, const CFileioODF& file);

// The sheet through the texture manager: the drawable's texture, and when one was found its
// file name as the stored sheet name. False without a texture manager.
bool BindSheet(DisplayInfo& drawable, const std::string& fileName, CTextureManager* textures);
