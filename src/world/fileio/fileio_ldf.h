#pragma once
// Level data files (.ldf). Layout, little-endian and packed (c0..c3 record counts, n nodes):
//   228-byte head: tag "LDF" + zero byte, name[64], width, height, SpawnPoint[8], tile cell,
//     tile x, tile y, reserved word, c0, 24 reserved bytes, c1, c2, c3
//   LevelObject arrays 0 to 3 (44 bytes a record)
//   optional navigation graph: uint32 n, n nodes of 12 bytes, n x n edges of 8 bytes row by row
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "world/fileio/binary_io.h"
#include "world/fileio/node_graph.h"

struct SpawnPoint {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t z = 0;
  bool operator==(const SpawnPoint&) const = default;
};

struct LevelObject {
  fileio::FixedText<16> spriteName;  // loads "datafiles/odf_sdf/" + name + ".sdf"
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t reserved = 0;  // not read by the game
  std::uint32_t repeatLeft = 0;  // further copies one cell width apart
  std::uint32_t repeatRight = 0;
  std::uint32_t repeatUp = 0;  // further copies one cell height apart
  std::uint32_t repeatDown = 0;
  bool operator==(const LevelObject&) const = default;
};

constexpr std::size_t kLevelHeadFileSize = 228;
constexpr std::size_t kLevelObjectFileSize = 44;
constexpr std::size_t kNodeFileSize = 12;
constexpr std::size_t kEdgeFileSize = 8;
constexpr int kNumSpawnPoints = 8;
constexpr int kNumLevelArrays = 4;
constexpr int kPlacedObjectArray = 2;  // the only array whose records the game places

class CFileioLDF {
 public:
  CFileioLDF() = default;
  explicit CFileioLDF(std::string_view fileName) { Load(fileName); }

  // Reads a whole file. Without a graph section the graph stays as it was. A bad file (bad tag,
  // counts beyond the file's end, a file cut short) is refused and changes nothing.
  void Load(std::string_view fileName);
  // The same from the bytes of a file in memory; fileName only names it in messages.
  void LoadFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName);
  // Writes the object as a file, with its graph (a node count of 0 when it has none).
  void Save(std::string_view fileName);
  std::vector<std::uint8_t> SaveToBytes() const;

  // At most 63 characters; a longer name throws "(CFileioLDF::SetLevelName) Level Name Too Long".
  void SetLevelName(std::string_view name);
  std::uint32_t GetArrayCount(int array) const { return static_cast<std::uint32_t>(m_arrays[array].size()); }

  // The file's head, in file order. The record counts are the sizes of m_arrays.
  std::array<char, 5> m_tag{'L', 'D', 'F', '\0', '\0'};
  fileio::FixedText<64> m_levelName;
  std::uint32_t m_levelWidth = 0;
  std::uint32_t m_levelHeight = 0;
  std::array<SpawnPoint, kNumSpawnPoints> m_spawnPoints{};
  std::uint32_t m_tileCell = 0;  // cell of "images/level/bgtiles.bmp"; 16 or more shows cell 0
  std::uint32_t m_tileX = 0;
  std::uint32_t m_tileY = 0;
  std::uint32_t m_reservedWord = 0;  // not read by the game
  std::array<std::uint8_t, 24> m_reservedBytes{};  // not read by the game
  std::array<std::vector<LevelObject>, kNumLevelArrays> m_arrays;
  CNodeGraph m_graph;
};
