#pragma once
// What a load feeds, run on a fuzzed data file: the file goes into a data folder of the target's
// own beside good files for everything else, a match is loaded from the folder as the game loads
// one (without pictures), and a few frames of it run: two Kadrels that walk at and strike each
// other and a computer player, on a level of platforms, with a frame rectangle, a placement and a
// radar dot of everything there is to draw.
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
#include "world/game_object.h"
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

// A platform of 256 x 32 pixels and n frames.
inline void WriteObjectFile(const char* path, const char* tag, int32_t n) {
  const std::vector<FrameTiming> times(static_cast<std::size_t>(n), FrameTiming{100, 0});
  const ObjectHeader header{0, 71, 32, 256};
  SpriteData sprite;
  sprite.lifeTime = -1;
  sprite.frictionCoeff = 0.5f;
  CFileioODF().Save(path, tag, n, times, header, &sprite, nullptr, {});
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

// The frames of a match loaded from the data folder; nothing when the folder's files are refused.
inline void PlayMatch() {
  platform::SetClockForTest(1000000);
  platform::SeedRand(1);
  auto game = std::make_unique<CGameObject>();
  g_game = game.get();  // the fighters' launches reach the game through it
  game->m_net.SetRole(ROLE_SERVER, true);
  game->m_net.SetPlayerCount(2);
  game->m_net.SetLocalIndex(kMaxMatchPlayers);  // no keys reach the match: the frames below play it
  game->AddAI(kFighter);
  for (uint32_t i = 0; i < 3; ++i) game->m_players[i].m_fighterId = kFighter;
  try {
    game->LoadMatchWorld(kMap, nullptr, nullptr);
  } catch (const ErrorMessage&) {
    g_game = nullptr;
    platform::ReleaseClockForTest();
    return;
  }
  for (uint32_t i = 0; i < 3; ++i) game->m_players[i].m_character->m_lives = 2;
  game->m_screenState = SCREEN_GAME;
  game->m_match.m_countdownMs = COUNTDOWN_MS;
  game->m_match.m_slowMotionMs = SLOW_MOTION_MS;
  game->m_match.m_winner = -1;
  for (uint32_t frame = 0; frame < kFrames; ++frame) {
    for (uint32_t i = 0; i < 2; ++i) {
      const CCharacter& me = *game->m_players[i].m_character;
      const CCharacter& other = *game->m_players[1 - i].m_character;
      const uint32_t walk = me.m_pos.x < other.m_pos.x ? CommandWord::kRight : CommandWord::kLeft;
      const uint32_t pressed = frame % 6 == i ? (frame % 12 < 6 ? CommandWord::kAttack : CommandWord::kSpecial) : 0;
      game->m_players[i].m_held = CommandWord(CommandWord::kValid | walk | pressed, 0);
      game->m_players[i].m_pressed = CommandWord(pressed ? CommandWord::kValid | pressed : 0, 0);
    }
    platform::AdvanceClockForTest(kFrameMs);
    game->UpdateFrameTimer();
    game->RunGame();
    const CLevel& level = game->m_level;
    for (uint32_t i = 0; i < 3; ++i) {
      const CCharacter& ch = *game->m_players[i].m_character;
      Place(ch);
      const CCharacter& other = *game->m_players[(i + 1) % 3].m_character;
      PlaceRadarDot(other.m_pos.x - ch.m_pos.x, other.m_pos.y - ch.m_pos.y);
    }
    for (const CSprite& object : level.m_objects) Place(object);
    for (const DisplayInfo& copy : level.m_decorations) Place(copy);
    for (const CSprite& projectile : level.m_projectiles) Place(projectile);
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
