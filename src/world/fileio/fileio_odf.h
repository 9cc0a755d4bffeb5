#pragma once
// Object, sprite and player data files (.odf, .sdf, .pdf): one class reads and writes all three.
//
// Layout, little-endian and packed (n frames, p projectiles):
//   tag "ODF"/"SDF"/"PDF" + zero byte, int32 n, FrameTiming[n], ObjectHeader   (24 + 8n bytes)
//   SpriteData                                                 (SDF, PDF; file 19000 + 8n bytes)
//   PlayerData, int32 projectile kinds[p]                      (PDF; file 35712 + 8n + 4p bytes)
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "world/fileio/binary_io.h"

struct FrameTiming {
  std::int32_t frameTimeInterval = 0;  // ms the frame is shown before the animation advances
  std::int32_t moveTimeInterval = 0;   // kept with the frame; the animation does not use it
  bool operator==(const FrameTiming&) const = default;
};

struct ObjectHeader {
  std::int32_t startFrame = 0;  // the editor's start frame; the game does not read it
  std::int32_t objectId = 0;    // becomes the drawable's object kind; 71 = level object looping its sheet
  std::int32_t frameHeight = 0;  // cell height in pixels (stored before the width)
  std::int32_t frameWidth = 0;
  bool operator==(const ObjectHeader&) const = default;
};

constexpr int kNumSoundSlots = 74;
// "Stand Enter" ... "Best Sp Atk Exit"; an empty text for a slot outside 0 to 73.
std::string SoundSlotName(int slot);

struct SpriteData {
  std::int32_t lifeTime = 0;  // ms; -1 = lives for ever
  std::int32_t mass = 0;
  float bounceCoeff = 0.0f;
  float frictionCoeff = 0.0f;
  std::int32_t normal = 0;  // surface normal in degrees
  std::array<fileio::FixedText<256>, kNumSoundSlots> soundFiles{};  // .wav names; empty = no sound
  std::int32_t projectileDamage = 0;
  float projectileKnockBack = 0.0f;
  std::int32_t projectileAngle = 0;  // the editor's; the game does not read it
  bool operator==(const SpriteData&) const = default;
};

enum NormalAttackType : std::int32_t { Strike = 0, Slash = 1 };

struct NormalAttack {
  std::int32_t type = Strike;
  float angle = 0.0f;  // degrees
  float knockBack = 0.0f;
  bool operator==(const NormalAttack&) const = default;
};

struct SpecialAttack {
  std::int32_t angle = 0;  // degrees
  std::int32_t knockBack = 0;
  std::int32_t rawDamage = 0;
  std::int32_t energyCost = 0;
  bool operator==(const SpecialAttack&) const = default;
};

constexpr int kNumNormalAttacks = 7;   // Stand Normal, Stand Strong, Stand Up, Jump Up, Jump Down, Jump Forward, Crouch
constexpr int kNumSpecialAttacks = 6;  // Special 1 to 4, Best, Aerial

struct PlayerData {
  fileio::FixedText<64> name;
  std::int32_t strength = 0;  // shown as "Attack"
  std::int32_t speed = 0;
  std::int32_t defense = 0;
  std::int32_t favoriteFood = 0;  // food kind 0 to 16, 17 = none
  fileio::FixedText<8192> bio;
  fileio::FixedText<8192> endStory;
  fileio::FixedText<64> style;
  std::int32_t numProjectiles = 0;  // projectile kind indices behind the record
  std::array<NormalAttack, kNumNormalAttacks> normalAttacks{};
  std::array<SpecialAttack, kNumSpecialAttacks> specialAttacks{};
  bool operator==(const PlayerData&) const = default;
};

// Sizes of the sections in a file.
constexpr std::size_t kFrameTimingFileSize = 8;
constexpr std::size_t kObjectHeaderFileSize = 16;
constexpr std::size_t kSpriteDataFileSize = 18976;
constexpr std::size_t kPlayerDataFileSize = 16712;

class CFileioODF {
 public:
  CFileioODF() = default;
  explicit CFileioODF(FileioProgram program) : m_program(program) {}
  explicit CFileioODF(std::string_view fileName) { Load(fileName); }

  // Reads a whole file. A load replaces only the sections the file holds (an ODF loaded after a
  // PDF keeps the sprite and player data). A file with a bad tag leaves its four bytes in the tag
  // and changes nothing else; any other bad file (counts beyond the file's end, a file cut short)
  // is refused before anything is allocated and changes nothing.
  void Load(std::string_view fileName);
  // The same from the bytes of a file in memory.
  void LoadFromBytes(std::span<const std::uint8_t> bytes);

  // Writes a file of the tag's kind ("ODF", "SDF" or "PDF") from the given records and keeps a
  // copy of each. The sprite and player records and the projectiles may be null/empty where the
  // tag does not need them. Inputs are checked before the file is opened: the frame table must
  // hold numFrames entries and the projectiles player->numProjectiles. An unknown tag throws after
  // the file has been created empty.
  void Save(std::string_view fileName, std::string_view tag, std::int32_t numFrames,
            std::span<const FrameTiming> frameTimes, const ObjectHeader& header,
            const SpriteData* sprite, const PlayerData* player,
            std::span<const std::int32_t> projectiles);
  // The file the object holds now, as bytes (its tag decides the sections).
  std::vector<std::uint8_t> SaveToBytes() const;

  // The tag with its zero byte (always terminated in memory).
  const char* GetTag() const { return m_tag.data(); }
  std::int32_t GetNumFrames() const { return m_numFrames; }
  const FrameTiming* GetFrameTimes() const { return m_frameTimes.empty() ? nullptr : m_frameTimes.data(); }
  const ObjectHeader* GetObjectHeader() const { return &m_header; }
  const SpriteData* GetSpriteData() const { return &m_sprite; }
  const PlayerData* GetPlayerData() const { return &m_player; }
  // m_player.numProjectiles indices (null when there are none).
  const std::int32_t* GetProjectiles() const { return m_projectiles.empty() ? nullptr : m_projectiles.data(); }
  const std::vector<std::int32_t>& GetProjectileList() const { return m_projectiles; }
  const std::vector<FrameTiming>& GetFrameTimeList() const { return m_frameTimes; }

 private:
  enum class Kind { Object, Sprite, Player, Invalid };
  static Kind KindOfTag(const char* tag4);
  static void LoadODF(fileio::BinaryReader& in, std::vector<FrameTiming>& frames, ObjectHeader& header);
  static void LoadSDF(fileio::BinaryReader& in, SpriteData& sprite);
  static void LoadPDF(fileio::BinaryReader& in, PlayerData& player, std::vector<std::int32_t>& projectiles);
  static void SaveODF(fileio::BinaryWriter& out, const char* tag4, std::span<const FrameTiming> frames,
                      const ObjectHeader& header);
  static void SaveSDF(fileio::BinaryWriter& out, const SpriteData& sprite);
  static void SavePDF(fileio::BinaryWriter& out, const PlayerData& player,
                      std::span<const std::int32_t> projectiles);

  FileioProgram m_program = FileioProgram::Game;
  std::array<char, 5> m_tag{};  // four file bytes and a terminating zero
  std::int32_t m_numFrames = 0;
  std::vector<FrameTiming> m_frameTimes;
  ObjectHeader m_header;
  SpriteData m_sprite;
  PlayerData m_player;
  std::vector<std::int32_t> m_projectiles;
};
