// Path following: the nearest nodes of both characters, a path between them, and the next walk
// or jump along it.
#include <cmath>
#include <limits>

#include "fighters/ai/ai.h"
#include "fighters/ai/ai_random.h"
#include "fighters/ai/path_finding.h"
#include "world/character.h"
#include "world/level.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr float kNodeBand = 45.0f;  // how far above or below the feet a node may lie
constexpr float kStepHeight = 60.0f;  // what counts as the same floor while walking a path

// The character's foot point in level pixels.
Vec3 FootOf(const CCharacter& ch) {
  float x = 0.0f, y = 0.0f;
  ch.GetFootPoint(x, y);
  return {ch.m_pos.x + x, ch.m_pos.y + y, ch.m_pos.z};
}

}  // namespace

bool CAI::FollowPath() {
  if (!m_targetCharacter || !m_ownCharacter) return false;
  const int goal = NearestNode(*m_targetCharacter);
  const int start = NearestNode(*m_ownCharacter);
  const std::vector<int> path = FindPath(start, goal);
  if (path.size() < 2) return false;
  for (std::size_t i = 0; i < path.size(); ++i) {
    const int next = i + 1 < path.size() ? path[i + 1] : -1;
    if (StepAlongPath(path[i], next)) return true;
  }
  return false;
}

int CAI::NearestNode(const CCharacter& character) const {
  if (!s_level || !character.m_contact.onGround) return -1;
  const Vec3 foot = FootOf(character);
  const CNodeGraph& graph = s_level->m_graph;
  float best = std::numeric_limits<float>::max();
  int result = -1;
  for (int i = 0; i < graph.GetNumNodes(); ++i) {
    const float floor = static_cast<float>(graph.GetNode(i).floorY);
    if (floor < foot.y - kNodeBand || floor > foot.y + kNodeBand) continue;
    const float d = NodeDistanceToPoint(graph, i, foot.x, foot.y);
    if (d < best) {
      best = d;
      result = i;
    }
  }
  return result;
}

std::vector<int> CAI::FindPath(int start, int goal) const {
  if (!s_level) return {};
  return ::FindPath(s_level->m_graph, start, goal);
}

bool CAI::AtNode(int node) const {
  const CNodeGraph::Node& n = s_level->m_graph.GetNode(node);
  const Vec3 foot = FootOf(*m_ownCharacter);
  return NodeDistanceToPoint(s_level->m_graph, node, foot.x, foot.y) <= static_cast<float>(n.rightX - n.leftX);
}

bool CAI::StepAlongPath(int node, int next) {
  if (!s_level || !m_ownCharacter) return false;
  const CNodeGraph& graph = s_level->m_graph;
  const Vec3 foot = FootOf(*m_ownCharacter);
  if (node < 0 || node >= graph.GetNumNodes()) return false;
  const CNodeGraph::Node& n = graph.GetNode(node);
  const float middle = static_cast<float>(n.leftX + (n.rightX - n.leftX) * 0.5);
  const float floor = static_cast<float>(n.floorY);
  if (AtNode(node)) return false;

  if (next >= 0 && next < graph.GetNumNodes()) {
    const CNodeGraph::Node& m = graph.GetNode(next);
    const float nextFloor = static_cast<float>(m.floorY);
    const bool inGap = (static_cast<float>(n.leftX) > foot.x && static_cast<float>(m.rightX) <= foot.x) ||
                       (static_cast<float>(n.rightX) < foot.x && static_cast<float>(m.leftX) >= foot.x);
    if (inGap) {
      // On the way from this node to the next.
      if (std::fabs(foot.y - floor) <= kStepHeight) return false;
      if ((floor < foot.y && foot.y <= nextFloor) || (nextFloor <= foot.y && foot.y < floor)) return false;
    }
  }

  const bool moves = middle != foot.x;
  const AICommand walk = middle < foot.x ? AICommand::WalkLeft : AICommand::WalkRight;
  const auto queueWalk = [&] {
    if (moves) Queue(walk, 5 + RandomBelow(3));
  };
  if (std::fabs(foot.y - floor) <= kStepHeight || floor > foot.y + kStepHeight) {
    queueWalk();
    return true;
  }
  if (floor < foot.y - kStepHeight) {
    queueWalk();
    // A type that is no fighter does not jump.
    if (const FighterFacts* fighter = FindFighter(m_fighterType)) {
      const PathJump& jump = fighter->pathJump;
      Queue(AICommand::Jump, jump.frames + RandomBelow(jump.spread));
      if (jump.attack) Queue(AICommand::Attack, 5 + RandomBelow(3));
    }
    queueWalk();
    return true;
  }
  return false;  // a foot point that is not a number
}
