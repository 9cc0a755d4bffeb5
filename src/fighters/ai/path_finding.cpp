/*
 * Finds a cheapest route between two nodes of a navigation graph with A*, using the straight-line
 * distance between node points as the estimate. The open and closed sets are arrays with one
 * record per node number, scanned linearly. Each round takes the open record with the lowest f and
 * tries an edge to every other node. It then files the taken record in the closed set, whose
 * parent links BuildPath follows back to the start.
 */
#include "fighters/ai/path_finding.h"

#include <cmath>
#include <cstdint>

namespace {

float Length(double dx, double dy) { return static_cast<float>(std::sqrt(dx * dx + dy * dy)); }

bool IsNode(const CNodeGraph& graph, int i) { return i >= 0 && i < graph.GetNumNodes(); }

}  // namespace

float NodeDistanceToPoint(const CNodeGraph& graph, int node, float x, float y) {
  const CNodeGraph::Node& n = graph.GetNode(node);
  return Length(static_cast<float>(n.leftX) - x, static_cast<float>(n.floorY) - y);
}

float NodeDistance(const CNodeGraph& graph, int a, int b) {
  const CNodeGraph::Node& na = graph.GetNode(a);
  const CNodeGraph::Node& nb = graph.GetNode(b);
  return Length(static_cast<double>(na.leftX) - nb.leftX, static_cast<double>(na.floorY) - nb.floorY);
}

bool IsUsableEdge(const CNodeGraph& graph, int from, int to) {
  if (from == to) return false;
  const CNodeGraph::Edge& edge = graph.GetEdge(from, to);
  return edge.connected != 0 && std::isfinite(edge.cost) && edge.cost >= 0.0f;
}

bool HasOpenRecord(const PathRecordSet& set) {
  for (const PathRecord& r : set) {
    if (r.open) return true;
  }
  return false;
}

PathRecord TakeCheapestOpenRecord(PathRecordSet& open) {
  PathRecord* best = nullptr;
  for (PathRecord& r : open) {
    if (r.open && (!best || r.f < best->f)) best = &r;
  }
  if (!best) return PathRecord{};
  best->open = 0;
  return *best;
}

std::vector<int> FindPath(const CNodeGraph& graph, int start, int goal) {
  if (!IsNode(graph, start) || !IsNode(graph, goal)) return {};
  if (start == goal) return {goal};
  const int n = graph.GetNumNodes();
  PathRecordSet open(static_cast<std::size_t>(n));
  PathRecordSet closed(static_cast<std::size_t>(n));
  const float h0 = NodeDistance(graph, start, goal);
  // Start record: g 0, h and f both the straight distance, and parent -1 so BuildPath stops there.
  open[static_cast<std::size_t>(start)] = {0.0f, h0, h0, -1, start, 1};

  while (HasOpenRecord(open)) {
    const PathRecord cur = TakeCheapestOpenRecord(open);
    // The goal is returned when it is taken as cheapest, not when first reached, so a cheaper
    // route found meanwhile replaces its record.
    if (cur.node == goal) return BuildPath(cur, closed);
    for (int i = 0; i < n; ++i) {
      if (!IsUsableEdge(graph, cur.node, i)) continue;
      const float newG = cur.g + graph.GetEdge(cur.node, i).cost;
      PathRecord& o = open[static_cast<std::size_t>(i)];
      PathRecord& c = closed[static_cast<std::size_t>(i)];
      // A neighbour already open or closed with a g no higher is left alone; the negated
      // comparisons also skip a new g that is not a number.
      if (o.open) {
        if (!(newG < o.g)) continue;
      } else if (c.open) {
        if (!(newG < c.g)) continue;
      }
      const float h = NodeDistance(graph, i, goal);
      c.open = 0;  // a cheaper way reopens a closed node
      o = {newG, h, newG + h, cur.node, i, 1};
    }
    PathRecord& done = closed[static_cast<std::size_t>(cur.node)];
    done = cur;
    done.open = 1;
  }
  return {};
}

std::vector<int> BuildPath(const PathRecord& goal, const PathRecordSet& closed) {
  std::vector<int> reversed{goal.node};
  int32_t parent = goal.parent;
  // A path visits each node at most once; the bound ends the walk over a broken parent chain.
  while (parent >= 0 && static_cast<std::size_t>(parent) < closed.size() && reversed.size() <= closed.size()) {
    reversed.push_back(parent);
    parent = closed[static_cast<std::size_t>(parent)].parent;
  }
  // Example: goal 5 with parent 3, closed[3].parent 0 and closed[0].parent -1 gives [5,3,0],
  // returned as [0,3,5].
  return {reversed.rbegin(), reversed.rend()};
}
