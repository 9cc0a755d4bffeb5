// Match loading: a fighter's character from its player, collision and sheet files, and a level
// from its level file with its placed objects, their repeated copies and its graph.
#include <optional>
#include <string>

#include "engine/sound.h"
#include "platform/message_box.h"
#include "shell/error_message.h"
#include "world/character.h"
#include "world/data_file_checks.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/float_convert.h"
#include "world/level.h"
#include "world/master_lists.h"
#include "world/names.h"

namespace {

constexpr uint32_t kTileCells = 16;
constexpr uint32_t kTileSize = 64;
constexpr int32_t kStartLives = 2;

// The most copies of a cell that a row (or column) of the level can hold: each copy that
// stands has a corner inside the level, so there are at most extent / cell + 1 of them.
uint64_t CopiesThatFit(uint32_t extent, uint32_t cell) { return uint64_t{extent} / cell + 1; }

// Why the copies a level asks of a placed object cannot be made; empty when they can. A cell of
// no width would put every copy in one place, so a count could never end at the level's edge.
std::string RepeatProblem(const CLevel& level, const CSprite& s, const uint32_t counts[4], const std::string& name) {
  struct Direction {
    const char* name;
    bool across;
  };
  static constexpr Direction kDirections[4] = {{"left", true}, {"right", true}, {"up", false}, {"down", false}};
  for (int i = 0; i < 4; ++i) {
    const Direction& d = kDirections[i];
    const uint32_t count = counts[i];
    const uint32_t cell = d.across ? s.GetCellWidth() : s.GetCellHeight();
    if (count == 0) continue;
    const std::string asked = "The object " + name + " repeats " + std::to_string(count) + " times " + d.name;
    if (cell == 0) return asked + ", but its cell " + (d.across ? "width" : "height") + " is 0";
    const uint64_t fit = CopiesThatFit(d.across ? level.m_width : level.m_height, cell);
    if (count > fit) return asked + ": the level holds at most " + std::to_string(fit);
  }
  return "";
}

}  // namespace

std::string PlayerDataPath(const std::string& fighterName) { return "datafiles/pdf/" + fighterName + ".pdf"; }

bool MasterLists::LoadCharacter(CCharacter& c, int32_t fighterId, CTextureManager* textures, CSoundManager* sounds,
                                LaunchProjectileFn launch) {
  const char* name = FighterName(fighterId);
  if (!name) return false;
  const std::string key = name;
  const std::string path = PlayerDataPath(key);
  CFileioODF file;
  LoadDataFile(file, path, ObjectFileUse::Fighter(fighterId));
  // Only a player data file describes a fighter.
  if (std::string_view(file.GetTag()) != "PDF")
    throw MakeErrorMessage("(MasterLists::LoadCharacter) No Player Data: " + path);

  c.ClearWhole();
  c.ClearSoundSlots();
  c.SetTint(255, 255, 255);
  const SpriteData& data = *file.GetSpriteData();
  const PlayerData& player = *file.GetPlayerData();
  CharacterProfile profile;
  profile.name = player.name.view();
  profile.strength = player.strength;
  profile.speed = player.speed;
  profile.defense = player.defense;
  profile.style = player.style.view();
  profile.favoriteFood = player.favoriteFood + FIRST_FOOD_KIND;
  profile.bio = player.bio.view();
  profile.endStory = player.endStory.view();
  profile.numProjectiles = 0;
  profile.health = FULL_HEALTH;
  profile.energy = FULL_ENERGY;
  c.Init(SpriteInitOf(file), profile);
  FillAnimation(c, file);

  const std::vector<int32_t>& projectiles = file.GetProjectileList();
  c.FreeProjectiles();
  c.AllocProjectiles(static_cast<uint32_t>(projectiles.size()));
  for (uint32_t i = 0; i < projectiles.size(); ++i) c.SetProjectile(i, projectiles[i] + FIRST_PROJECTILE_KIND);

  for (uint32_t i = 0; i < 7; ++i) {
    const NormalAttack& a = player.normalAttacks[i];
    c.SetAttackInfo(i, a.type, TruncToInt32(a.angle), a.knockBack);
  }
  // Specials 1 to 4 and the best special fill entries 8 to 12; entry 7 and the aerial record stay.
  for (uint32_t i = 0; i < 5; ++i) {
    const SpecialAttack& a = player.specialAttacks[i];
    AttackInfo& e = c.Attack(8 + i);
    e.angle = a.angle;
    e.knockBack = static_cast<float>(static_cast<uint32_t>(a.knockBack));
    e.rawDamage = a.rawDamage;
    e.energyCost = a.energyCost;
  }

  for (uint32_t i = 0; i < NUM_SOUND_SLOTS - 1 && i < data.soundFiles.size(); ++i) {
    const std::string_view sound = data.soundFiles[i].view();
    if (sound.empty() || !sounds) continue;
    try {
      c.m_sounds[i] = sounds->AddSound("sfx/" + std::string(sound));
    } catch (const ErrorMessage& message) {
      // A missing sound is reported and the fighter plays on without it.
      platform::ShowMessageBox(nullptr, message.Text(), "");
      c.m_sounds[i] = nullptr;
    }
  }

  if (launch) c.m_launchProjectile = launch;
  LoadCollisionFile(c, CollisionPath(key));
  if (!BindSheet(c, "images/characters/" + key + ".bmp", textures)) return false;
  c.m_lives = kStartLives;
  return true;
}

bool MasterLists::LoadLevel(CLevel& level, const std::string& mapName, CTextureManager* textures,
                            CSoundManager* /*sounds*/) {
  level.Clear();
  const std::string path = "datafiles/ldf/" + mapName + ".ldf";
  CFileioLDF file;
  file.Load(path);
  if (const std::string problem = LevelFileProblem(file); !problem.empty())
    throw MakeErrorMessage("(CFileioLDF::Load) Invalid LDF: " + path, problem);
  level.SetName(file.m_levelName.c_str());
  level.m_width = file.m_levelWidth;
  level.m_height = file.m_levelHeight;
  for (uint32_t i = 0; i < kNumSpawnPoints; ++i) {
    level.SetSpawnLocation(i, file.m_spawnPoints[i].x, file.m_spawnPoints[i].y, 0);
  }

  DisplayInfo& tiles = level.m_tileLayer;
  tiles.Init(kTileCells, static_cast<float>(file.m_tileX), static_cast<float>(file.m_tileY), 0.0f, kTileSize, kTileSize,
             KIND_TILE_LAYER_LOADING, false);
  BindSheet(tiles, "images/level/bgtiles.bmp", textures);
  tiles.SetCurrentFrame(file.m_tileCell);
  tiles.m_kind = KIND_TILE_LAYER;
  level.m_farLayer.m_kind = KIND_NONE;

  const std::vector<LevelObject>& placed = file.m_arrays[kPlacedObjectArray];
  for (std::size_t i = 0; i < placed.size(); ++i) {
    const LevelObject& record = placed[i];
    // A kind's own files are named by their loaders; the level that placed it is named after
    // them, so that a name that is no kind is found in the file that holds it.
    const auto placing = [&](const auto& load) {
      try {
        load();
      } catch (ErrorMessage& message) {
        AppendErrorLine("Placed as object " + std::to_string(i) + " by " + path, message);
        throw;
      }
    };
    level.m_objects.emplace_back();
    CSprite& object = level.m_objects.back();
    placing([&] { LoadSpriteKind(object, record.spriteName.c_str(), textures); });
    object.SetPosition(static_cast<float>(record.x), static_cast<float>(record.y), 0.0f);
    const uint32_t counts[4] = {record.repeatLeft, record.repeatRight, record.repeatUp, record.repeatDown};
    if (const std::string problem = RepeatProblem(level, object, counts, record.spriteName.c_str()); !problem.empty())
      throw MakeErrorMessage("(CFileioLDF::Load) Invalid LDF: " + path, problem);
    placing([&] {
      ExpandPlacedObject(level, object, record.repeatRight, record.repeatLeft, record.repeatUp, record.repeatDown,
                         record, textures);
    });
  }
  level.CopyNodeGraph(file);
  return true;
}

bool MasterLists::ExpandPlacedObject(CLevel& level, CSprite& s, uint32_t right, uint32_t left, uint32_t up,
                                     uint32_t down, const LevelObject& record, CTextureManager* textures) {
  const Vec3 p = s.m_pos;
  const float cw = static_cast<float>(s.GetCellWidth());
  const float ch = static_cast<float>(s.GetCellHeight());
  const std::string key = record.spriteName.c_str();
  const uint32_t counts[4] = {left, right, up, down};
  if (const std::string problem = RepeatProblem(level, s, counts, key); !problem.empty())
    throw MakeErrorMessage("(MasterLists::ExpandPlacedObject) " + problem);

  // Every copy is the same drawable in another place: the object file is read for the first.
  std::optional<DisplayInfo> original;
  // Copies in one direction until the first one the level refuses; returns how many stand.
  const auto repeat = [&](uint32_t count, float stepX, float stepY) {
    uint32_t placed = 0;
    for (uint32_t k = 1; k <= count; ++k) {
      const float x = p.x + stepX * static_cast<float>(k);
      const float y = p.y + stepY * static_cast<float>(k);
      if (!level.CanPlaceObject(x, y, s.GetCellWidth(), s.GetCellHeight())) break;
      if (!original) LoadObjectDisplayInfo(original.emplace(), key, textures);
      DisplayInfo& copy = level.m_decorations.emplace_back(*original);
      copy.SetPosition(x, y, p.z);
      ++placed;
    }
    return placed;
  };
  const int32_t l = static_cast<int32_t>(repeat(left, -cw, 0));
  const int32_t rr = static_cast<int32_t>(repeat(right, cw, 0));
  const int32_t u = static_cast<int32_t>(repeat(up, 0, -ch));
  const int32_t d = static_cast<int32_t>(repeat(down, 0, ch));

  if (s.m_boxesPerFrame < 2 || (l == 0 && rr == 0 && u == 0 && d == 0)) return true;
  const int32_t w = static_cast<int32_t>(s.GetCellWidth());
  const int32_t h = static_cast<int32_t>(s.GetCellHeight());
  // Growth of (left, right) for box 0 and (top, bottom) for box 1; a box not named keeps its size.
  struct Growth {
    int32_t left0 = 0, right0 = 0, top0 = 0, bottom0 = 0;
    int32_t left1 = 0, right1 = 0, top1 = 0, bottom1 = 0;
  } g;
  if (l > 0 && rr > 0 && u > 0 && d > 0) {
    g.left0 = -l * w, g.right0 = rr * w, g.top1 = -u * h, g.bottom1 = d * h;
  } else if (u == 0 && d == 0) {
    g.left0 = g.left1 = -l * w;
    g.right0 = g.right1 = rr * w;
  } else if (l == 0 && rr == 0) {
    g.top0 = g.top1 = -u * h;
    g.bottom0 = g.bottom1 = d * h;
  } else if (l > 0 && rr > 0 && u > 0) {  // d == 0
    g.left0 = -l * w, g.right0 = rr * w, g.top1 = -u * h, g.bottom1 = -h;
  } else if (l > 0 && rr > 0) {  // u == 0, d > 0
    g.left0 = -l * w, g.right0 = rr * w, g.top1 = h, g.bottom1 = d * h;
  } else if (l > 0) {  // rr == 0, vertical copies too
    g.left0 = -l * w, g.right0 = -w, g.top1 = -u * h, g.bottom1 = d * h;
  } else {  // l == 0, rr > 0, vertical copies too
    g.left0 = w, g.right0 = rr * w, g.top1 = -u * h, g.bottom1 = d * h;
  }
  for (uint32_t f = 0; f < s.GetBoxFrames(); ++f) {
    const CollisionBox* boxes = s.GetBoxes(f);
    if (!boxes) continue;
    const CollisionBox b0 = boxes[0];
    const CollisionBox b1 = boxes[1];
    s.SetCollisionBox(f, 0, b0.top + g.top0, b0.bottom + g.bottom0, b0.left + g.left0, b0.right + g.right0, b0.kind);
    s.SetCollisionBox(f, 1, b1.top + g.top1, b1.bottom + g.bottom1, b1.left + g.left1, b1.right + g.right1, b1.kind);
  }
  return true;
}
