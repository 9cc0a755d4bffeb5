// Path following: the nearest nodes of both characters, a path between them, and the next walk
// or jump along it.
#include <cmath>
#include <limits>

#include "fighters/ai/ai.h"
#include "fighters/ai/ai_random.h"
#include "fighters/ai/path_finding.h"
#include "world/character.h"
#include "world/collision.h"
#include "world/level.h"
#include "world/player_slot.h"
#include "world/roster/fighter_roster.h"

namespace {

constexpr float kNodeBand = 45.0f;  // how far above or below the feet a node may lie
constexpr float kStepHeight = 60.0f;  // what counts as the same floor while walking a path
// Steering in the air aims where the drift carries the fighter in about three frames (velocity is
// in pixels per 112 ms), and leaves it be within a few pixels of the aim.
constexpr float kDriftAhead = 0.4f;
constexpr float kAimSlack = 4.0f;
constexpr float kFineWalk = 48.0f;  // nearer than this to a node's middle, a walk is steered
constexpr float kTurnSpeed = 10.0f;  // moving away faster than this, a climb takes a longer run-up
// A wall is a solid box this near ahead of the body, above its feet by more than the raise.
constexpr float kWallAhead = 24.0f;
constexpr int32_t kWallRaise = 4;
constexpr int32_t kFootProbe = 4;  // the height around the foot point a floor is looked for in

// The character's foot point in level pixels.
Vec3 FootOf(const CCharacter& ch) {
  float x = 0.0f, y = 0.0f;
  ch.GetFootPoint(x, y);
  return {ch.m_pos.x + x, ch.m_pos.y + y, ch.m_pos.z};
}

// Whether a walk the given way runs into a wall just ahead: the body, its feet raised off the
// floor, meets a solid box.
bool WallAhead(const CCharacter& ch, bool right, const CLevel* level) {
  CollisionBox box = ch.m_bodyBox;
  box.bottom -= kWallRaise;
  Vec3 point = ch.m_pos;
  point.x += right ? kWallAhead : -kWallAhead;
  uint32_t count = 1;
  return SweepPlatforms(point, box, {0.0f, 0.0f, 0.0f}, count, level) == BoxKind::Solid;
}

// Whether no floor lies under the foot point: a fighter held up by its body's edge alone, which a
// walk toward the floor drops off that edge (beside the level's side, into a loop for good).
bool FootOverDrop(const CCharacter& ch, const CLevel& level) {
  const Vec3 foot = FootOf(ch);
  CollisionBox probe;
  probe.Set(0, kFootProbe, 0, 1, BoxKind::Body);
  const Vec3 point{foot.x, foot.y - kFootProbe / 2, 0.0f};
  for (const CSprite& object : level.m_objects) {
    if (GetSolidBoxKind(point, probe, object) == BoxKind::Solid) return false;
  }
  return true;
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
    // A next node over the same spot of the same floor stands for this one: going back to this one
    // from the floor's end the path goes on over climbs back up, and loops.
    if (m.floorY == n.floorY && m.leftX <= n.rightX && n.leftX <= m.rightX) return false;
    const float nextFloor = static_cast<float>(m.floorY);
    const bool inGap = (static_cast<float>(n.leftX) > foot.x && static_cast<float>(m.rightX) <= foot.x) ||
                       (static_cast<float>(n.rightX) < foot.x && static_cast<float>(m.leftX) >= foot.x);
    // On the way from this node to the next; but a node to jump up from must be reached first.
    if (inGap && nextFloor >= floor - kStepHeight) {
      if (std::fabs(foot.y - floor) <= kStepHeight) return false;
      if ((floor < foot.y && foot.y <= nextFloor) || (nextFloor <= foot.y && foot.y < floor)) return false;
    }
  }

  const bool moves = middle != foot.x;
  const AICommand walk = middle < foot.x ? AICommand::WalkLeft : AICommand::WalkRight;
  const auto queueWalk = [&] {
    if (moves) Queue(walk, 5 + RandomBelow(3));
  };
  // A wall between the fighter and a node on its floor (a kerb it stands beside, below the kerb's
  // top) is climbed over as a ledge is; walked into, it holds the fighter for good.
  const bool sameFloor = std::fabs(foot.y - floor) <= kStepHeight;
  // Standing on a floor's end by the body's edge alone, the floor is climbed onto as well.
  const bool wall = sameFloor && moves &&
                    (WallAhead(*m_ownCharacter, walk == AICommand::WalkRight, s_level) ||
                     (m_ownCharacter->m_contact.onGround && FootOverDrop(*m_ownCharacter, *s_level)));
  // Close to the middle of a node on its floor, a frame at a time: a whole walk carries some
  // fighters past a narrow node, back and past again for good.
  if (sameFloor && !wall && std::fabs(middle - foot.x) < kFineWalk) {
    SteerToward(middle);
    return true;
  }
  if (sameFloor && !wall) {
    queueWalk();
    return true;
  }
  if (floor > foot.y + kStepHeight) {
    // Down from a ledge: walked on until off it, or the next plan starts back at its end node; the
    // fall is steered, or a fast fighter flies far past the node below.
    queueWalk();
    queueWalk();
    m_plan.climbX = middle;
    m_plan.climbing = true;
    return true;
  }
  if (floor < foot.y - kStepHeight || wall) {
    queueWalk();
    // Still carried away from the ledge: a longer run-up, or a fighter of weak air control takes
    // off too slowly to get over the ledge's end.
    const float away = walk == AICommand::WalkLeft ? m_ownCharacter->m_velocity[0] : -m_ownCharacter->m_velocity[0];
    if (away > kTurnSpeed) queueWalk();
    m_plan.climbX = middle;
    m_plan.climbing = true;
    // The fighter the slot plays climbs with its own jump, whatever fighter the controller was set
    // up with (the controller's only where the slot names none); a type that is no fighter does
    // not jump.
    const FighterFacts* fighter = m_ownSlot ? FindFighter(m_ownSlot->m_fighterId) : nullptr;
    if (!fighter) fighter = FindFighter(m_fighterType);
    if (fighter) {
      const PathJump& jump = fighter->pathJump;
      Queue(AICommand::Jump, jump.frames + RandomBelow(jump.spread));
      if (jump.attack) Queue(AICommand::Attack, 5 + RandomBelow(3));
    }
    queueWalk();  // and then the rest of the flight is steered
    return true;
  }
  return false;  // a foot point that is not a number
}

bool CAI::SteerClimb() {
  // Until the flight ends: a head that hits a ledge from below touches it too, in mid-air.
  if (!m_plan.climbing || !m_ownCharacter || m_ownCharacter->m_machine.CurrentState() != FighterState::Aerial) {
    m_plan.climbing = false;
    return false;
  }
  SteerToward(m_plan.climbX);
  return true;
}

void CAI::SteerToward(float x) {
  const float ahead = FootOf(*m_ownCharacter).x + m_ownCharacter->m_velocity[0] * kDriftAhead;
  if (std::fabs(x - ahead) > kAimSlack) Queue(x < ahead ? AICommand::WalkLeft : AICommand::WalkRight, 1);
}
