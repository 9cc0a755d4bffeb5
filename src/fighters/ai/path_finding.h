#pragma once
// A* over a level's navigation graph. Pure: it reads the graph and nothing else.
#include <cstdint>
#include <vector>

#include "world/fileio/node_graph.h"

// One node's entry in the open or the closed set of a search.
struct PathRecord {
  float g = 0.0f;  // cost of the best known path from the start
  float h = 0.0f;  // estimate to the goal
  float f = 0.0f;  // g + h
  int32_t parent = 0;  // -1 for the start
  int32_t node = 0;
  uint8_t open = 0;  // open set: the record is open; closed set: the record is closed
};

using PathRecordSet = std::vector<PathRecord>;

// Distances between a node's point (left x, floor y) and a point or another node's point.
float NodeDistanceToPoint(const CNodeGraph& graph, int node, float x, float y);
float NodeDistance(const CNodeGraph& graph, int a, int b);

// Whether an edge can be walked: connected with a finite cost of 0 or more, and not a loop back
// to its own node. A negative cost or a loop would let a search reopen a node that its own
// parent chain runs through.
bool IsUsableEdge(const CNodeGraph& graph, int from, int to);

bool HasOpenRecord(const PathRecordSet& set);
// The open record with the lowest f, the lowest node on ties; its flag is cleared in the set and
// in the copy returned.
PathRecord TakeCheapestOpenRecord(PathRecordSet& open);

// Node numbers from start to goal; empty when either is not a node of the graph or no path
// joins them; [goal] when they are the same node.
std::vector<int> FindPath(const CNodeGraph& graph, int start, int goal);
// The path that ends in the goal record, following parents through the closed set.
std::vector<int> BuildPath(const PathRecord& goal, const PathRecordSet& closed);
