// A* over small hand-made navigation graphs.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "fighters/ai/path_finding.h"

namespace {

using Path = std::vector<int>;

struct NodeSpec {
  int left, right, floor;
};
struct EdgeSpec {
  int from, to;
  float cost;
};

CNodeGraph MakeGraph(std::vector<NodeSpec> nodes, std::vector<EdgeSpec> edges) {
  CNodeGraph g;
  for (const NodeSpec& n : nodes) g.SetNode(g.GetNumNodes(), n.left, n.right, n.floor);
  for (const EdgeSpec& e : edges) g.AddConnection(e.from, e.to, e.cost);
  return g;
}

TEST(PathFinding, DistancesRunBetweenTheLeftEndsOfTheFloors) {
  const CNodeGraph g = MakeGraph({{0, 50, 0}, {30, 90, 40}}, {});
  EXPECT_FLOAT_EQ(NodeDistance(g, 0, 1), 50.0f);
  EXPECT_FLOAT_EQ(NodeDistanceToPoint(g, 1, 30.0f, 0.0f), 40.0f);
}

TEST(PathFinding, TheCheapestOpenRecordLeavesTheSetLowestNodeFirstOnTies) {
  PathRecordSet open(4);
  open[1] = {0, 0, 5.0f, -1, 1, 1};
  open[2] = {0, 0, 5.0f, -1, 2, 1};
  open[3] = {0, 0, 9.0f, -1, 3, 1};
  EXPECT_EQ(TakeCheapestOpenRecord(open).node, 1);
  EXPECT_EQ(open[1].open, 0);
  EXPECT_EQ(TakeCheapestOpenRecord(open).node, 2);
  EXPECT_EQ(TakeCheapestOpenRecord(open).node, 3);
  EXPECT_FALSE(HasOpenRecord(open));
}

TEST(PathFinding, SearchesOfSmallGraphs) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A row of nodes 100 apart on one floor, and one floor above.
  const std::vector<NodeSpec> row = {{0, 50, 0}, {100, 150, 0}, {200, 250, 0}, {300, 350, 0}, {100, 150, -100}};
  struct Case {
    const char* name;
    std::vector<EdgeSpec> edges;
    int start, goal;
    Path expected;
  } cases[] = {
      {"straight", {{0, 1, 100}, {1, 2, 100}, {2, 3, 100}}, 0, 3, {0, 1, 2, 3}},
      {"edges are directed", {{1, 0, 100}, {2, 1, 100}}, 0, 2, {}},
      {"the cheaper way round", {{0, 2, 500}, {0, 1, 100}, {1, 2, 100}}, 0, 2, {0, 1, 2}},
      // A cheaper way to a node still open replaces its record.
      {"a cheaper way to an open node", {{0, 2, 500}, {0, 1, 100}, {1, 2, 100}, {2, 3, 100}}, 0, 3, {0, 1, 2, 3}},
      {"no path", {{0, 1, 100}, {2, 3, 100}}, 0, 3, {}},
      {"start is the goal", {}, 2, 2, {2}},
      {"no start node", {{0, 1, 100}}, -1, 1, {}},
      {"a goal beyond the graph", {{0, 1, 100}}, 0, 5, {}},
      // An edge that does not cost a finite amount of 0 or more is no edge: with it the start
      // would be reopened with a parent and the path would never end.
      {"a negative edge", {{0, 1, 100}, {1, 0, -500}, {1, 2, 100}}, 0, 2, {0, 1, 2}},
      {"a negative edge is no way", {{0, 1, -1}}, 0, 1, {}},
      {"an endless edge", {{0, 1, inf}}, 0, 1, {}},
      {"a cost that is not a number", {{0, 1, nan}}, 0, 1, {}},
      {"a loop to its own node", {{0, 0, 0}, {0, 1, 100}, {1, 1, 5}, {1, 2, 100}}, 0, 2, {0, 1, 2}},
      {"free edges", {{0, 1, 0}, {1, 0, 0}, {1, 2, 0}}, 0, 2, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CNodeGraph g = MakeGraph(row, c.edges);
    EXPECT_EQ(FindPath(g, c.start, c.goal), c.expected);
  }
  EXPECT_EQ(FindPath(CNodeGraph(), 0, 0), Path{});
}

TEST(PathFinding, TiesGoToTheLowerNode) {
  // Nodes 1 and 2 lie as far from the start and the goal, over edges of the same cost: whichever
  // is expanded first becomes the goal's parent.
  const CNodeGraph g = MakeGraph({{0, 10, 0}, {100, 110, -50}, {100, 110, 50}, {200, 210, 0}},
                                 {{0, 2, 100}, {0, 1, 100}, {2, 3, 100}, {1, 3, 100}});
  EXPECT_EQ(FindPath(g, 0, 3), (Path{0, 1, 3}));
}

TEST(PathFinding, AClosedNodeReachedMoreCheaplyIsReopened) {
  // Node 1 lies far from the goal, so node 2 closes first through its dear edge; then the way
  // through node 1 reaches node 2 for less and reopens it.
  const CNodeGraph g = MakeGraph({{0, 10, 0}, {-500, -490, 0}, {290, 300, -10}, {300, 310, 0}},
                                 {{0, 2, 100}, {0, 1, 1}, {1, 2, 1}, {2, 3, 1000}});
  EXPECT_EQ(FindPath(g, 0, 3), (Path{0, 1, 2, 3}));
}

TEST(PathFinding, BuildPathFollowsParentsFromTheGoalBackToTheStart) {
  PathRecordSet closed(4);
  closed[0] = {0, 0, 0, -1, 0, 1};
  closed[3] = {0, 0, 0, 0, 3, 1};
  EXPECT_EQ(BuildPath({0, 0, 0, 3, 2, 0}, closed), (Path{0, 3, 2}));
  // A parent chain that runs in a circle stops after as many nodes as the graph has.
  closed[1] = {0, 0, 0, 2, 1, 1};
  closed[2] = {0, 0, 0, 1, 2, 1};
  EXPECT_LE(BuildPath({0, 0, 0, 1, 2, 0}, closed).size(), closed.size() + 1);
}

}  // namespace
