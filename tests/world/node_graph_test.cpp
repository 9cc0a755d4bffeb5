/*
 * Checks CNodeGraph, a list of nodes beside a square table of edges indexed by (from, to).
 * Resizing keeps what still fits and fills the rest with the default node and edge. SetNode may
 * append one node at the end of the list. Connections are one-way and range-checked, and copies
 * rebuild every unconnected edge with cost -1. Out-of-range calls throw text that
 * fileio_test::ThrownText reads back.
 */
#include <gtest/gtest.h>

#include "world/fileio/node_graph.h"
#include "world/fileio_test_util.h"

namespace {

using fileio_test::ThrownText;

// A node or edge before anything is set: node coordinates of -1, and an unconnected edge with
// zeroed middle fields and a cost of -1.
const CNodeGraph::Node kNewNode{-1, -1, -1};
const CNodeGraph::Edge kNewEdge{0, {0, 0, 0}, -1.0f};

TEST(NodeGraph, ResizingKeepsWhatFitsAndFillsWithNewNodesAndEdges) {
  CNodeGraph graph;
  graph.SetNumNodes(3);
  ASSERT_EQ(graph.GetNumNodes(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(graph.GetNode(i), kNewNode);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(graph.GetEdge(i, j), kNewEdge);
  }
  graph.SetNode(1, 10, 20, 30);
  graph.AddConnection(1, 0, 2.5f);
  graph.AddConnection(2, 2, 9.0f);
  // Shrinking from 3 to 2 keeps node 1 and edge (1, 0), and drops edge (2, 2) along with row and
  // column 2.
  graph.SetNumNodes(2);
  ASSERT_EQ(graph.GetNumNodes(), 2);
  EXPECT_EQ(graph.GetNode(1), (CNodeGraph::Node{10, 20, 30}));
  EXPECT_EQ(graph.GetEdge(1, 0), (CNodeGraph::Edge{1, {}, 2.5f}));
  EXPECT_EQ(graph.GetEdge(0, 1), kNewEdge);

  // Appending a node keeps the old edges and adds a new column and row.
  graph.SetNode(2, 1, 2, 3);
  ASSERT_EQ(graph.GetNumNodes(), 3);
  EXPECT_EQ(graph.GetEdge(1, 0), (CNodeGraph::Edge{1, {}, 2.5f}));
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(graph.GetEdge(k, 2), kNewEdge);
    EXPECT_EQ(graph.GetEdge(2, k), kNewEdge);
  }
  // SetNode takes indices up to the node count, where it appends; 4 lies past a count of 3.
  EXPECT_EQ(ThrownText([&] { graph.SetNode(4, 0, 0, 0); }), "Invalid Node Number for SetNode()");
  graph.Clear();
  EXPECT_EQ(graph.GetNumNodes(), 0);
}

TEST(NodeGraph, ConnectionsAreDirectedAndChecked) {
  CNodeGraph graph;
  const std::string invalid = "Invalid Node Number for RemoveConnection()";
  EXPECT_EQ(ThrownText([&] { graph.AddConnection(0, 0, 1.0f); }), invalid);
  graph.SetNumNodes(2);
  EXPECT_EQ(ThrownText([&] { graph.AddConnection(2, 0, 5.0f); }), invalid);
  EXPECT_EQ(ThrownText([&] { graph.RemoveConnection(0, -1); }), invalid);
  graph.SetNode(2, 0, 0, 0);
  graph.AddConnection(2, 0, 5.0f);
  EXPECT_EQ(graph.GetEdge(2, 0), (CNodeGraph::Edge{1, {}, 5.0f}));
  EXPECT_EQ(graph.GetEdge(0, 2), kNewEdge);
  graph.RemoveConnection(2, 0);
  EXPECT_EQ(graph.GetEdge(2, 0), kNewEdge);
}

TEST(NodeGraph, CopiesTurnUnconnectedCostsIntoMinusOne) {
  CNodeGraph graph;
  graph.SetNode(0, 0, 100, 500);
  graph.SetNode(1, 150, 300, 400);
  graph.AddConnection(0, 1, 7.0f);
  // GetEdge hands out a writable reference, so a cost can be set without marking the edge
  // connected.
  graph.GetEdge(1, 0).cost = 42.0f;  // unconnected, with a stray cost
  CNodeGraph copy;
  copy.SetNumNodes(5);
  copy = graph;
  ASSERT_EQ(copy.GetNumNodes(), 2);
  EXPECT_EQ(copy.GetNode(1), graph.GetNode(1));
  EXPECT_EQ(copy.GetEdge(0, 1), (CNodeGraph::Edge{1, {}, 7.0f}));
  EXPECT_EQ(copy.GetEdge(1, 0), kNewEdge);
  const CNodeGraph constructed(graph);
  EXPECT_EQ(constructed.GetEdge(1, 0), kNewEdge);
  const CNodeGraph& self = copy;
  copy = self;  // copying a graph onto itself changes nothing
  EXPECT_EQ(copy.GetNumNodes(), 2);
}

}  // namespace
