#pragma once
// What a load feeds, run on a fuzzed data file: the file goes into a data folder of the target's
// own beside good files for everything else, a match is loaded from the folder as the game loads
// one (without pictures), and a few frames of it run: two Kadrels that walk at and strike each
// other and a computer player, on a level of platforms, with a frame rectangle, a placement and a
// radar dot of everything there is to draw and the head-up display drawn. A sprite file is played
// in each role it takes: a level's platform, a projectile the fighters launch and a food dropped
// among them, each kind's master loaded as the game loads them at start-up.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <cstdlib>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "match/render_scene.h"
#include "match/run_game.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "shell/error_message.h"
#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/food.h"
#include "world/game_object.h"
#include "world/master_lists.h"
#include "world/names.h"
#include "world/projectiles/projectiles.h"
#include "world/roster/fighter_roster.h"

namespace match_fuzz {

constexpr const char* kMap = "Fuzz";
constexpr const char* kFighterPlayerFile = "datafiles/pdf/Kadrel.pdf";
constexpr const char* kFighterCollisionFile = "datafiles/cdf/Kadrel.cdf";
constexpr const char* kObject = "ledge";
constexpr const char* kObjectSpriteFile = "datafiles/odf_sdf/ledge.sdf";
constexpr const char* kObjectDrawableFile = "datafiles/odf_sdf/ledge.odf";
constexpr const char* kObjectCollisionFile = "datafiles/cdf/ledge.cdf";
constexpr const char* kLevelFile = "datafiles/ldf/Fuzz.ldf";
constexpr uint32_t kFighter = 100;  // Kadrel
constexpr uint32_t kFrames = 48;
constexpr uint32_t kFrameMs = 16;
constexpr int32_t kMostFrames = 4096;  // a collision file made to match is no larger than this
constexpr int32_t kSheetHeight = 1024;

inline void WriteBytes(const char* path, const std::vector<std::uint8_t>& bytes) {
  std::string reason;
  if (fileio::WriteFileBytes(path, bytes, &reason) != fileio::WriteResult::Ok) std::abort();
}

// A collision file of n frames: a Body box and an Attack box on each (a Solid one for an object).
inline void WriteCollisionFile(const char* path, int32_t n, bool solid) {
  CollisionTable table(n, 2);
  for (int32_t f = 0; f < n; ++f) {
    if (solid) {
      table[f][0] = {0, 0, 256, 32, static_cast<int32_t>(BoxKind::Solid)};
      table[f][1] = {0, 0, 256, 10, static_cast<int32_t>(BoxKind::Solid)};
    } else {
      table[f][0] = {8, 8, 56, 63, static_cast<int32_t>(BoxKind::Body)};
      table[f][1] = {40, 16, 72, 40, static_cast<int32_t>(BoxKind::Attack)};
    }
  }
  CFileioCDF().Save(path, n, 2, table);
}

// A platform of 256 x 32 pixels and n frames (or a projectile or food of that size and kind).
inline void WriteObjectFile(const char* path, const char* tag, int32_t n, int32_t kind = 71) {
  const std::vector<FrameTiming> times(static_cast<std::size_t>(n), FrameTiming{100, 0});
  const ObjectHeader header{0, kind, 32, 256};
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.frictionCoeff = 0.5f;
  CFileioODF().Save(path, tag, n, times, header, &sprite, nullptr, {});
}

inline std::string SpritePath(const std::string& key) { return "datafiles/odf_sdf/" + key + ".sdf"; }

// The masters of every projectile and food kind: good files of one frame carrying their kinds.
inline void WriteMasterFile(const std::string& key, int32_t kind) {
  WriteObjectFile(SpritePath(key).c_str(), "SDF", 1, kind);
  WriteCollisionFile(CollisionPath(key).c_str(), 1, false);
}
inline void WriteMasterFiles() {
  for (int32_t i = 0; i < NUM_PROJECTILE_KINDS; ++i) WriteMasterFile(kProjectileNames[i], FIRST_PROJECTILE_KIND + i);
  for (int32_t i = 0; i < NUM_FOOD_KINDS; ++i) WriteMasterFile(kFoodNames[i], FIRST_FOOD_KIND + i);
}

inline void WriteFighterFile() {
  const int32_t n = static_cast<int32_t>(MoveSetFrameCount(kFighter));
  const std::vector<FrameTiming> times(static_cast<std::size_t>(n), FrameTiming{80, 0});
  const ObjectHeader header{0, static_cast<int32_t>(kFighter), 64, 64};
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.mass = 5;
  PlayerData player;
  player.name.Set("Kadrel");
  player.strength = 20;
  player.speed = 60;
  player.defense = 6;
  player.favoriteFood = 3;
  for (NormalAttack& a : player.normalAttacks) a = {Strike, 30.0f, 30.0f};
  for (SpecialAttack& a : player.specialAttacks) a = {40, 60, 20, 20};
  CFileioODF().Save(kFighterPlayerFile, "PDF", n, times, header, &sprite, &player, {});
  WriteCollisionFile(kFighterCollisionFile, n, false);
}

// A 2000 x 1000 level: a floor of platforms at y = 500, a ledge above it, spawn points over the
// floor and a graph of the two.
inline void WriteLevelFile() {
  CFileioLDF level;
  level.SetLevelName("Fuzz");
  level.m_levelWidth = 2000;
  level.m_levelHeight = 1000;
  for (uint32_t i = 0; i < kNumSpawnPoints; ++i) level.m_spawnPoints[i] = {200 + 200 * i, 400, 0};
  LevelObject floor;
  floor.spriteName.Set(kObject);
  floor.y = 500;
  floor.repeatRight = 7;
  LevelObject ledge = floor;
  ledge.x = 600;
  ledge.y = 380;
  ledge.repeatRight = 1;
  level.m_arrays[kPlacedObjectArray] = {floor, ledge};
  level.m_graph.SetNode(0, 0, 2000, 500);
  level.m_graph.SetNode(1, 600, 1112, 380);
  level.m_graph.AddConnection(0, 1, 10.0f);
  level.m_graph.AddConnection(1, 0, 10.0f);
  level.Save(kLevelFile);
}

// The data folder of good files, made once in a fresh temporary folder; each target writes its
// fuzzed file (and the one made to match it) anew on every run. A run works inside the folder and
// goes back after, so that libFuzzer's own files land where it was started.
class InDataFolder {
 public:
  InDataFolder() : m_back(std::filesystem::current_path()) {
    static const std::string dir = [] {
      std::string path = (std::filesystem::temp_directory_path() / "quorvale_fuzz_XXXXXX").string();
      if (!mkdtemp(path.data())) std::abort();
      setenv("XDG_CONFIG_HOME", path.c_str(), 1);  // the game object reads its key bindings from there
      return path;
    }();
    static const bool made = [] {
      std::atexit([] { std::filesystem::remove_all(dir); });
      std::filesystem::current_path(dir);
      for (const char* sub : {"datafiles/pdf", "datafiles/cdf", "datafiles/odf_sdf", "datafiles/ldf"})
        std::filesystem::create_directories(sub);
      WriteFighterFile();
      WriteObjectFile(kObjectSpriteFile, "SDF", 1);
      WriteObjectFile(kObjectDrawableFile, "ODF", 1);
      WriteCollisionFile(kObjectCollisionFile, 1, true);
      WriteLevelFile();
      WriteMasterFiles();
      return true;
    }();
    (void)made;
    std::filesystem::current_path(dir);
  }
  ~InDataFolder() { std::filesystem::current_path(m_back); }
  InDataFolder(const InDataFolder&) = delete;
  InDataFolder& operator=(const InDataFolder&) = delete;

 private:
  std::filesystem::path m_back;
};

// A frame rectangle and a placement of a drawable on a sheet.
inline void Place(const DisplayInfo& d) {
  FramePlacement placement;
  d.ComputePlacement(kSheetHeight, 1.0f, 1.0f, 30.0f, placement);
}

// A projectile and a food that the match launches and drops every few frames; none for 0.
struct Thrown {
  int32_t projectile = 0;
  int32_t food = 0;
};

// The masters as the game loads them at start-up (which needs no pictures here).
inline void LoadMasters(MasterLists& masters) {
  for (int32_t i = 0; i < NUM_PROJECTILE_KINDS; ++i)
    masters.LoadSpriteKind(masters.m_projectiles.emplace_back(), kProjectileNames[i], nullptr,
                           ObjectFileUse::Projectile(i));
  for (int32_t i = 0; i < NUM_FOOD_KINDS; ++i)
    masters.LoadSpriteKind(masters.m_foods.emplace_back(), kFoodNames[i], nullptr, ObjectFileUse::Food(i));
}

// A match's frames with the fighters' inputs, launches and drops, and everything drawn placed.
inline void PlayFrames(CGameObject& game, Thrown thrown) {
  for (uint32_t i = 0; i < 3; ++i) {
    game.m_players[i].m_character->m_lives = 2;
    game.m_hud.AddPlayer(game.m_players[i]);
  }
  game.m_screenState = SCREEN_GAME;
  game.m_match.m_countdownMs = COUNTDOWN_MS;
  game.m_match.m_slowMotionMs = SLOW_MOTION_MS;
  game.m_match.m_winner = -1;
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    for (uint32_t i = 0; i < 2; ++i) {
      const CCharacter& me = *game.m_players[i].m_character;
      const CCharacter& other = *game.m_players[1 - i].m_character;
      const uint32_t walk = me.m_pos.x < other.m_pos.x ? CommandWord::kRight : CommandWord::kLeft;
      const uint32_t pressed = frame % 6 == i ? (frame % 12 < 6 ? CommandWord::kAttack : CommandWord::kSpecial) : 0;
      game.m_players[i].m_held = CommandWord(CommandWord::kValid | walk | pressed, 0);
      game.m_players[i].m_pressed = CommandWord(pressed ? CommandWord::kValid | pressed : 0, 0);
    }
    CCharacter& thrower = *game.m_players[frame % 2].m_character;
    if (frame % 8 == 0 && thrown.projectile != 0)
      CreateProjectile(thrown.projectile, &thrower, thrower.m_pos.x, thrower.m_pos.y, 40.0f, -20.0f);
    if (frame % 8 == 4 && thrown.food != 0) SpawnFood(thrown.food, thrower.m_pos.x, thrower.m_pos.y - 64.0f, nullptr);
    platform::AdvanceClockForTest(kFrameMs);
    game.UpdateFrameTimer();
    game.RunGame();
    {
      // No device: the panels' arithmetic runs and nothing is drawn.
      SpriteBatch sprite(nullptr);
      game.m_hud.DrawGUI(&sprite, 0);
    }
    const CLevel& level = game.m_level;
    for (uint32_t i = 0; i < 3; ++i) {
      const CCharacter& ch = *game.m_players[i].m_character;
      Place(ch);
      const CCharacter& other = *game.m_players[(i + 1) % 3].m_character;
      PlaceRadarDot(other.m_pos.x - ch.m_pos.x, other.m_pos.y - ch.m_pos.y);
    }
    for (const CSprite& object : level.m_objects) Place(object);
    for (const DisplayInfo& copy : level.m_decorations) Place(copy);
    for (const CSprite& projectile : level.m_projectiles) Place(projectile);
    for (const CSprite& food : level.m_foodItems) Place(food);
  }
}

// The frames of a match of three of the fighter loaded from the data folder, with every projectile
// and food master loaded first as the game does (a fighter's special may launch any projectile):
// nothing when the folder's files are refused, and the frames up to it when the match stops on an
// error, as the game ends on its message.
inline void PlayMatch(Thrown thrown = {}, uint32_t fighter = kFighter) {
  platform::SetClockForTest(1000000);
  platform::SeedRand(1);
  auto game = std::make_unique<CGameObject>();
  g_game = game.get();  // the fighters' launches reach the game through it
  game->m_net.SetRole(ROLE_SERVER, true);
  game->m_net.SetPlayerCount(2);
  game->m_net.SetLocalIndex(kMaxMatchPlayers);  // no keys reach the match: the frames below play it
  game->AddAI(fighter);
  for (uint32_t i = 0; i < 3; ++i) game->m_players[i].m_fighterId = fighter;
  try {
    LoadMasters(game->m_masterLists);
    game->LoadMatchWorld(kMap, nullptr, nullptr);
    PlayFrames(*game, thrown);
  } catch (const ErrorMessage&) {
  }
  g_game = nullptr;
  game.reset();
  platform::ReleaseClockForTest();
}

// The fuzzed bytes as a file of the class; nothing when they do not load.
template <typename File>
std::optional<File> Loaded(std::span<const std::uint8_t> bytes) {
  File file;
  try {
    if constexpr (std::is_same_v<File, CFileioODF>) {
      file.LoadFromBytes(bytes);
    } else {
      file.LoadFromBytes(bytes, "fuzzed");
    }
  } catch (const ErrorMessage&) {
    return std::nullopt;
  }
  return file;
}

// The fuzzed bytes as the file at `path`, with a collision file of as many frames, then a match.
inline void PlayWithObjectFile(std::span<const std::uint8_t> bytes, const char* path, const char* collisionPath,
                               bool solid) {
  const std::optional<CFileioODF> file = Loaded<CFileioODF>(bytes);
  if (!file || file->GetNumFrames() > kMostFrames) return;
  const InDataFolder folder;
  WriteBytes(path, {bytes.begin(), bytes.end()});
  if (collisionPath) WriteCollisionFile(collisionPath, file->GetNumFrames(), solid);
  PlayMatch();
}

// The fuzzed bytes as the player file of the fighter whose kind it carries (Kadrel when it carries
// none), with a collision file of as many frames, in a match of that fighter.
inline void PlayWithPlayerFile(std::span<const std::uint8_t> bytes) {
  const std::optional<CFileioODF> file = Loaded<CFileioODF>(bytes);
  if (!file || file->GetNumFrames() > kMostFrames) return;
  const int64_t kind = file->GetObjectHeader()->objectId;
  const bool fighter = kind >= kFirstFighterType && kind < int64_t{kFirstFighterType} + kFighterTypeCount;
  const uint32_t id = fighter ? static_cast<uint32_t>(kind) : kFighter;
  const std::string name = FighterName(static_cast<int32_t>(id));
  const InDataFolder folder;
  WriteBytes(PlayerDataPath(name).c_str(), {bytes.begin(), bytes.end()});
  WriteCollisionFile(CollisionPath(name).c_str(), file->GetNumFrames(), false);
  PlayMatch({}, id);
}

// The fuzzed bytes as a sprite file in each of its roles: the level's platform, then the projectile
// and the food whose kind it carries (a grenade and a sushi when it carries none), each with a
// collision file of as many frames; the good file of the kind is put back after.
inline void PlayWithSpriteFile(std::span<const std::uint8_t> bytes) {
  PlayWithObjectFile(bytes, kObjectSpriteFile, kObjectCollisionFile, true);
  const std::optional<CFileioODF> file = Loaded<CFileioODF>(bytes);
  if (!file || file->GetNumFrames() > kMostFrames) return;
  const int64_t kind = file->GetObjectHeader()->objectId;
  const auto index = [kind](int32_t first, int32_t count, int32_t otherwise) {
    return kind >= first && kind < int64_t{first} + count ? static_cast<int32_t>(kind - first) : otherwise;
  };
  const int32_t projectile = index(FIRST_PROJECTILE_KIND, NUM_PROJECTILE_KINDS, 3);
  const int32_t food = index(FIRST_FOOD_KIND, NUM_FOOD_KINDS, 0);
  const InDataFolder folder;
  WriteObjectFile(kObjectSpriteFile, "SDF", 1);
  WriteCollisionFile(kObjectCollisionFile, 1, true);
  const struct {
    const char* key;
    int32_t kind;
    Thrown thrown;
  } roles[] = {{kProjectileNames[projectile], FIRST_PROJECTILE_KIND + projectile, {FIRST_PROJECTILE_KIND + projectile, 0}},
               {kFoodNames[food], FIRST_FOOD_KIND + food, {0, FIRST_FOOD_KIND + food}}};
  for (const auto& role : roles) {
    WriteBytes(SpritePath(role.key).c_str(), {bytes.begin(), bytes.end()});
    WriteCollisionFile(CollisionPath(role.key).c_str(), file->GetNumFrames(), false);
    PlayMatch(role.thrown);
    WriteMasterFile(role.key, role.kind);
  }
}

// The fuzzed bytes as a collision file of the platform, whose sprite gets as many frames.
inline void PlayWithCollisionFile(std::span<const std::uint8_t> bytes) {
  const std::optional<CFileioCDF> file = Loaded<CFileioCDF>(bytes);
  if (!file || file->GetNumFrames() > kMostFrames) return;
  const InDataFolder folder;
  WriteBytes(kObjectCollisionFile, {bytes.begin(), bytes.end()});
  WriteObjectFile(kObjectSpriteFile, "SDF", file->GetNumFrames());
  PlayMatch();
}

// The fuzzed bytes as the level file, each placed object made the platform (any other name
// names no file).
inline void PlayWithLevelFile(std::span<const std::uint8_t> bytes) {
  std::optional<CFileioLDF> file = Loaded<CFileioLDF>(bytes);
  if (!file) return;
  // Slow to play, not wrong, and left out so that no run times out: a level taller than 4096 pixels
  // (a computer player looks down it for a floor, step by step), a million copies of an object.
  file->m_levelHeight = std::min<uint32_t>(file->m_levelHeight, 4096);
  for (LevelObject& object : file->m_arrays[kPlacedObjectArray]) {
    object.spriteName.Set(kObject);
    for (uint32_t* count : {&object.repeatLeft, &object.repeatRight, &object.repeatUp, &object.repeatDown})
      *count = std::min<uint32_t>(*count, 64);
  }
  const InDataFolder folder;
  file->Save(kLevelFile);
  PlayMatch();
}

}  // namespace match_fuzz

// libFuzzer writes a failing input into the working folder, which a run changes: it is told the
// folder it was started in, unless its command line names one.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::string prefix = "-artifact_prefix=" + std::filesystem::current_path().string() + "/";
  static std::vector<char*> args;
  for (int i = 0; i < *argc; ++i) {
    if (std::string_view((*argv)[i]).starts_with("-artifact_prefix=")) return 0;
  }
  args.assign(*argv, *argv + *argc);
  args.push_back(prefix.data());
  args.push_back(nullptr);
  *argc += 1;
  *argv = args.data();
  return 0;
}
