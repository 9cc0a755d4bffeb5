#include "world/data_file_checks.h"

#include <cmath>
#include <sstream>
#include <string_view>

#include "world/fileio/fileio_cdf.h"
#include "world/fileio/fileio_ldf.h"
#include "world/fileio/fileio_odf.h"
#include "world/names.h"

namespace {

// "The <what> <value> is outside <low> to <high>", or empty when it is inside.
template <typename T>
std::string OutsideRange(std::string_view what, T value, int64_t low, int64_t high) {
  // Written so that NaN fails the test too.
  if (value >= static_cast<T>(low) && value <= static_cast<T>(high)) return "";
  std::ostringstream text;
  text << "The " << what << ' ' << value << " is outside " << low << " to " << high;
  return text.str();
}

std::string CellProblem(const ObjectHeader& header, bool fighter) {
  const int32_t low = fighter ? 1 : 0;  // an object may be invisible; a fighter may not
  if (header.frameWidth >= low && header.frameWidth <= kMostCellSide && header.frameHeight >= low &&
      header.frameHeight <= kMostCellSide)
    return "";
  return "The cell of " + std::to_string(header.frameWidth) + " x " + std::to_string(header.frameHeight) +
         " pixels is outside " + std::to_string(low) + " to " + std::to_string(kMostCellSide) + " a side";
}

std::string FrameTimeProblem(const CFileioODF& file) {
  const std::vector<FrameTiming>& frames = file.GetFrameTimeList();
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (frames[i].frameTimeInterval < 0)
      return "Frame " + std::to_string(i) + " is shown for " + std::to_string(frames[i].frameTimeInterval) + " ms";
  }
  return "";
}

std::string SpriteProblem(const SpriteData& sprite) {
  for (std::string problem : {OutsideRange("bounce", sprite.bounceCoeff, -kMostFighterAmount, kMostFighterAmount),
                              OutsideRange("friction", sprite.frictionCoeff, -kMostFighterAmount, kMostFighterAmount),
                              OutsideRange("projectile damage", sprite.projectileDamage, 0, kMostFighterAmount),
                              OutsideRange("projectile knockback", sprite.projectileKnockBack, -kMostFighterAmount,
                                           kMostFighterAmount)}) {
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string PlayerProblem(const PlayerData& player, const std::vector<int32_t>& projectiles) {
  constexpr int32_t most = kMostFighterAmount;
  std::vector<std::string> problems = {OutsideRange("strength", player.strength, 0, most),
                                       OutsideRange("speed", player.speed, 0, most),
                                       OutsideRange("defense", player.defense, 0, most),
                                       OutsideRange("favourite food", player.favoriteFood, 0, NO_FAVORITE_FOOD)};
  for (int i = 0; i < kNumNormalAttacks; ++i) {
    const NormalAttack& a = player.normalAttacks[static_cast<std::size_t>(i)];
    const std::string name = "normal attack " + std::to_string(i) + "'s ";
    problems.push_back(OutsideRange(name + "angle", a.angle, -most, most));
    problems.push_back(OutsideRange(name + "knockback", a.knockBack, -most, most));
  }
  // The sixth special record (the aerial one) is not read.
  for (int i = 0; i < kNumSpecialAttacks - 1; ++i) {
    const SpecialAttack& a = player.specialAttacks[static_cast<std::size_t>(i)];
    const std::string name = "special attack " + std::to_string(i) + "'s ";
    problems.push_back(OutsideRange(name + "knockback", a.knockBack, 0, most));
    problems.push_back(OutsideRange(name + "damage", a.rawDamage, 0, most));
    problems.push_back(OutsideRange(name + "energy cost", a.energyCost, 0, most));
  }
  for (int32_t index : projectiles) problems.push_back(OutsideRange("projectile kind", index, 0, NUM_PROJECTILE_KINDS - 1));
  for (const std::string& problem : problems) {
    if (!problem.empty()) return problem;
  }
  return "";
}

std::string PositionProblem(std::string_view what, uint32_t x, uint32_t y) {
  if (x <= kMostLevelCoordinate && y <= kMostLevelCoordinate) return "";
  return std::string(what) + " at (" + std::to_string(x) + ", " + std::to_string(y) + ") lies past " +
         std::to_string(kMostLevelCoordinate);
}

// A box edge or a graph node past any level, or empty.
std::string ReachProblem(const std::string& what, int32_t v) {
  if (v >= -kMostLevelCoordinate && v <= kMostLevelCoordinate) return "";
  return what + " reaches " + std::to_string(v) + ", past " + std::to_string(kMostLevelCoordinate);
}

}  // namespace

std::string ObjectFileProblem(const CFileioODF& file) {
  const std::string_view tag = file.GetTag();
  const bool player = tag == "PDF";
  std::string problem = CellProblem(*file.GetObjectHeader(), player);
  if (problem.empty()) problem = FrameTimeProblem(file);
  if (problem.empty() && tag != "ODF") problem = SpriteProblem(*file.GetSpriteData());
  if (problem.empty() && player) problem = PlayerProblem(*file.GetPlayerData(), file.GetProjectileList());
  return problem;
}

std::string CollisionFileProblem(const CFileioCDF& file) {
  const CollisionTable& rects = file.GetRects();
  for (int32_t f = 0; f < file.GetNumFrames(); ++f) {
    for (int32_t j = 0; j < file.GetNumRects(); ++j) {
      const CollisionRect& r = rects[f][j];
      const std::string slot = "Frame " + std::to_string(f) + " slot " + std::to_string(j);
      for (int32_t edge : {r.startX, r.startY, r.endX, r.endY}) {
        if (std::string problem = ReachProblem(slot, edge); !problem.empty()) return problem;
      }
      // A free slot's kind is never read.
      if (r.endX != 0 && (r.type < static_cast<int32_t>(BoxKind::Body) || r.type > static_cast<int32_t>(BoxKind::Empty)))
        return slot + " has the kind " + std::to_string(r.type) + ", none of 0 to 5";
    }
  }
  return "";
}

std::string LevelFileProblem(const CFileioLDF& file) {
  if (file.m_levelWidth > kMostLevelCoordinate || file.m_levelHeight > kMostLevelCoordinate)
    return "The level of " + std::to_string(file.m_levelWidth) + " x " + std::to_string(file.m_levelHeight) +
           " pixels is larger than " + std::to_string(kMostLevelCoordinate) + " a side";
  for (std::size_t i = 0; i < file.m_spawnPoints.size(); ++i) {
    const SpawnPoint& spawn = file.m_spawnPoints[i];
    if (std::string problem = PositionProblem("Spawn point " + std::to_string(i), spawn.x, spawn.y); !problem.empty())
      return problem;
  }
  for (const LevelObject& object : file.m_arrays[kPlacedObjectArray]) {
    if (std::string problem = PositionProblem("The object " + std::string(object.spriteName.view()), object.x, object.y);
        !problem.empty())
      return problem;
  }
  const CNodeGraph& graph = file.m_graph;
  for (int i = 0; i < graph.GetNumNodes(); ++i) {
    const CNodeGraph::Node& node = graph.GetNode(i);
    for (int32_t v : {node.leftX, node.rightX, node.floorY}) {
      if (std::string problem = ReachProblem("Node " + std::to_string(i), v); !problem.empty()) return problem;
    }
  }
  return "";
}
