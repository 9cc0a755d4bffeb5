/*
 * Keeps a navigation graph as a node list and a square matrix of directed edges, with every
 * mutator keeping both the same size. Copy assignment rebuilds a graph through the same public
 * calls: first the nodes by appending, then each connected edge.
 */
#include "world/fileio/node_graph.h"

#include "shell/error_message.h"

namespace {
constexpr const char* kInvalidNode = "Invalid Node Number for RemoveConnection()";
constexpr const char* kInvalidSetNode = "Invalid Node Number for SetNode()";
constexpr const char* kInvalidCount = "Invalid Node Count for SetNumNodes()";
}  // namespace

void CNodeGraph::Clear() {
  m_rows.clear();
  m_rows.shrink_to_fit();
  m_nodes.clear();
  m_nodes.shrink_to_fit();
}

void CNodeGraph::SetNumNodes(int numNodes) {
  if (numNodes < 0) throw MakeErrorMessage(kInvalidCount);
  const auto n = static_cast<std::size_t>(numNodes);
  m_nodes.resize(n);
  m_rows.resize(n);
  for (auto& row : m_rows) row.resize(n);
}

void CNodeGraph::SetNode(int i, std::int32_t leftX, std::int32_t rightX, std::int32_t floorY) {
  if (i < 0 || i > GetNumNodes()) throw MakeErrorMessage(kInvalidSetNode);
  // Appending adds one default edge to every row and a new row of n + 1 edges, so a 2 x 2 matrix
  // becomes 3 x 3.
  if (i == GetNumNodes()) {
    for (auto& row : m_rows) row.emplace_back();
    m_rows.emplace_back(static_cast<std::size_t>(i) + 1);
    m_nodes.emplace_back();
  }
  m_nodes[static_cast<std::size_t>(i)] = Node{leftX, rightX, floorY};
}

void CNodeGraph::AddConnection(int i, int j, float cost) {
  if (!Valid(i) || !Valid(j)) throw MakeErrorMessage(kInvalidNode);
  Edge& edge = GetEdge(i, j);
  // Only the edge from i to j changes; a two-way link needs the call with i and j swapped as well.
  edge.connected = 1;
  edge.cost = cost;
}

void CNodeGraph::RemoveConnection(int i, int j) {
  if (!Valid(i) || !Valid(j)) throw MakeErrorMessage(kInvalidNode);
  Edge& edge = GetEdge(i, j);
  edge.connected = 0;
  edge.cost = -1.0f;
}

CNodeGraph& CNodeGraph::operator=(const CNodeGraph& other) {
  if (this == &other) return *this;
  Clear();
  // Each SetNode here appends, as i always equals the count reached so far; connected edges are
  // then set on new edges, so their reserved bytes come out zero.
  for (int i = 0; i < other.GetNumNodes(); ++i) {
    const Node& node = other.GetNode(i);
    SetNode(i, node.leftX, node.rightX, node.floorY);
  }
  for (int i = 0; i < other.GetNumNodes(); ++i)
    for (int j = 0; j < other.GetNumNodes(); ++j)
      if (other.GetEdge(i, j).connected != 0) AddConnection(i, j, other.GetEdge(i, j).cost);
  return *this;
}
