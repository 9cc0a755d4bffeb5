/*
 * Reads and writes level files in the layout the header gives: a fixed head, four arrays of object
 * records and an optional navigation graph. Load fetches the bytes and passes them to
 * LoadFromBytes, which parses into a fresh CFileioLDF and moves it into *this only after every
 * check has passed, carrying the old graph over when the file has no graph section. Saving builds
 * the whole file in memory with SaveToBytes and hands it to the file writer in one call, so the
 * read and write paths must keep the same field order.
 */
#include "world/fileio/fileio_ldf.h"

#include <climits>
#include <cstring>
#include <optional>
#include <string>

#include "shell/error_message.h"

using fileio::BinaryReader;
using fileio::BinaryWriter;

namespace {

// Every malformed-file path in this file throws this same message, whichever check refused the
// file.
ErrorMessage Invalid(std::string_view fileName) {
  return MakeErrorMessage("(CFileioLDF::Load) Invalid LDF: " + std::string(fileName));
}

// The field order must match WriteLevelObject; a 16-byte name and seven uint32 fields make up the
// 44 bytes of kLevelObjectFileSize.
void ReadLevelObject(BinaryReader& in, LevelObject& object) {
  in.ReadText(object.spriteName);
  object.x = in.ReadU32();
  object.y = in.ReadU32();
  object.reserved = in.ReadU32();
  object.repeatLeft = in.ReadU32();
  object.repeatRight = in.ReadU32();
  object.repeatUp = in.ReadU32();
  object.repeatDown = in.ReadU32();
}

void WriteLevelObject(BinaryWriter& out, const LevelObject& object) {
  out.WriteText(object.spriteName);
  out.WriteU32(object.x);
  out.WriteU32(object.y);
  out.WriteU32(object.reserved);
  out.WriteU32(object.repeatLeft);
  out.WriteU32(object.repeatRight);
  out.WriteU32(object.repeatUp);
  out.WriteU32(object.repeatDown);
}

// Reads the graph section behind the arrays. Every count is checked against the rest of the file
// before anything is allocated.
CNodeGraph ReadGraph(BinaryReader& in, std::string_view fileName) {
  // The count is widened to 64 bits so the size sums below cannot wrap for any stored value.
  const std::uint64_t n = in.ReadU32();
  const std::uint64_t left = in.Remaining();
  // Short-circuiting bounds n by the remaining bytes divided by 12 before n * n is formed. For
  // example, with 100 bytes left, n = 3 needs 36 + 72 = 108 bytes and is refused, while n = 2
  // needs 24 + 32 = 56 and passes.
  if (in.Failed() || n > INT_MAX || n > left / kNodeFileSize ||
      n * kNodeFileSize + n * n * kEdgeFileSize > left)
    throw Invalid(fileName);
  CNodeGraph graph;
  graph.SetNumNodes(static_cast<int>(n));
  for (int i = 0; i < graph.GetNumNodes(); ++i) {
    CNodeGraph::Node& node = graph.GetNode(i);
    node.leftX = in.ReadI32();
    node.rightX = in.ReadI32();
    node.floorY = in.ReadI32();
  }
  // All nodes come first, then the n x n edges row by row with i as the row, the order SaveToBytes
  // writes.
  for (int i = 0; i < graph.GetNumNodes(); ++i) {
    for (int j = 0; j < graph.GetNumNodes(); ++j) {
      CNodeGraph::Edge& edge = graph.GetEdge(i, j);
      edge.connected = in.ReadU8();
      in.ReadBytes(edge.reserved.data(), edge.reserved.size());
      edge.cost = in.ReadF32();
    }
  }
  return graph;
}

}  // namespace

void CFileioLDF::Load(std::string_view fileName) {
  std::vector<std::uint8_t> bytes;
  if (const platform::ReadResult problem = fileio::ReadFileBytes(fileName, bytes);
      problem != platform::ReadResult::Ok)
    throw fileio::NotReadMessage("(CFileioLDF::Load) File Not Found: " + std::string(fileName), problem);
  LoadFromBytes(bytes, fileName);
}

void CFileioLDF::LoadFromBytes(std::span<const std::uint8_t> bytes, std::string_view fileName) {
  BinaryReader in(bytes.data(), bytes.size());
  std::array<char, 5> tag{};
  in.ReadBytes(tag.data(), 4);
  // The four bytes are compared with "LDF" including its terminating zero, so any other fourth
  // byte is refused.
  if (in.Failed() || std::memcmp(tag.data(), "LDF", 4) != 0) throw Invalid(fileName);

  // Read into a new object and take it over only when the whole file was good.
  CFileioLDF level;
  level.m_tag = tag;
  in.ReadText(level.m_levelName);
  level.m_levelWidth = in.ReadU32();
  level.m_levelHeight = in.ReadU32();
  for (SpawnPoint& spawn : level.m_spawnPoints) {
    spawn.x = in.ReadU32();
    spawn.y = in.ReadU32();
    spawn.z = in.ReadU32();
  }
  level.m_tileCell = in.ReadU32();
  level.m_tileX = in.ReadU32();
  level.m_tileY = in.ReadU32();
  level.m_reservedWord = in.ReadU32();
  // The counts are held in 64 bits so that arrayBytes cannot overflow even when all four counts
  // are 0xFFFFFFFF.
  std::array<std::uint64_t, kNumLevelArrays> counts{};
  counts[0] = in.ReadU32();
  // c0 comes before the 24 reserved bytes and c1 to c3 come after them, as in the file head;
  // SaveToBytes writes the same split.
  in.ReadBytes(level.m_reservedBytes.data(), level.m_reservedBytes.size());
  for (int k = 1; k < kNumLevelArrays; ++k) counts[k] = in.ReadU32();
  if (in.Failed()) throw Invalid(fileName);

  std::uint64_t arrayBytes = 0;
  for (std::uint64_t count : counts) arrayBytes += count * kLevelObjectFileSize;
  // The total of all four arrays is checked once, before any resize, so an oversized count is
  // refused without allocating.
  if (arrayBytes > in.Remaining()) throw Invalid(fileName);
  for (int k = 0; k < kNumLevelArrays; ++k) {
    level.m_arrays[k].resize(counts[k]);
    for (LevelObject& object : level.m_arrays[k]) ReadLevelObject(in, object);
  }

  // The graph section may be missing altogether; then the graph stays as it was.
  std::optional<CNodeGraph> graph;
  // Any byte left after the arrays means a graph section; fewer than four bytes there makes Failed
  // true below.
  if (in.Remaining() > 0) graph = ReadGraph(in, fileName);
  if (in.Failed()) throw Invalid(fileName);

  // The old graph is moved aside first because the move assignment replaces m_graph with the new
  // object's empty graph.
  CNodeGraph keptGraph = std::move(m_graph);
  *this = std::move(level);
  m_graph = graph ? std::move(*graph) : std::move(keptGraph);
}

void CFileioLDF::Save(std::string_view fileName) {
  // SaveToBytes writes the literal tag whatever m_tag holds; this only resets the member.
  m_tag = {'L', 'D', 'F', '\0', '\0'};
  if (std::string reason; fileio::WriteFileBytes(fileName, SaveToBytes(), &reason) != fileio::WriteResult::Ok)
    throw MakeErrorMessage("(CFileioLDF::Save) Error Saving File", reason);
}

std::vector<std::uint8_t> CFileioLDF::SaveToBytes() const {
  BinaryWriter out;
  out.WriteBytes("LDF", 4);
  out.WriteText(m_levelName);
  out.WriteU32(m_levelWidth);
  out.WriteU32(m_levelHeight);
  for (const SpawnPoint& spawn : m_spawnPoints) {
    out.WriteU32(spawn.x);
    out.WriteU32(spawn.y);
    out.WriteU32(spawn.z);
  }
  out.WriteU32(m_tileCell);
  out.WriteU32(m_tileX);
  out.WriteU32(m_tileY);
  out.WriteU32(m_reservedWord);
  out.WriteU32(GetArrayCount(0));
  out.WriteBytes(m_reservedBytes.data(), m_reservedBytes.size());
  for (int k = 1; k < kNumLevelArrays; ++k) out.WriteU32(GetArrayCount(k));
  for (const auto& array : m_arrays)
    for (const LevelObject& object : array) WriteLevelObject(out, object);

  // A node count is always written, 0 for an empty graph. Such a file still has bytes after its
  // arrays, so loading it replaces the current graph with an empty one.
  const int n = m_graph.GetNumNodes();
  out.WriteU32(static_cast<std::uint32_t>(n));
  for (int i = 0; i < n; ++i) {
    const CNodeGraph::Node& node = m_graph.GetNode(i);
    out.WriteI32(node.leftX);
    out.WriteI32(node.rightX);
    out.WriteI32(node.floorY);
  }
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const CNodeGraph::Edge& edge = m_graph.GetEdge(i, j);
      out.WriteU8(edge.connected);
      out.WriteBytes(edge.reserved.data(), edge.reserved.size());
      out.WriteF32(edge.cost);
    }
  }
  return out.Take();
}

void CFileioLDF::SetLevelName(std::string_view name) {
  // 63 characters fit the 64-byte name field with one byte to spare.
  if (name.size() > 63) throw MakeErrorMessage("(CFileioLDF::SetLevelName) Level Name Too Long");
  m_levelName.Set(name);
}
