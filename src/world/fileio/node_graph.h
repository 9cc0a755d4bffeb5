#pragma once
// A level's navigation graph: one node per walkable span of a platform top and a full n x n
// matrix of directed edges. Invariant: n nodes, n rows of n edges.
#include <array>
#include <cstdint>
#include <vector>

class CNodeGraph {
 public:
  struct Node {
    std::int32_t leftX = -1;
    std::int32_t rightX = -1;
    std::int32_t floorY = -1;
    bool operator==(const Node&) const = default;
  };
  struct Edge {
    std::uint8_t connected = 0;  // 1 = an edge leads from node i to node j
    std::array<std::uint8_t, 3> reserved{};  // kept as read, zero in new edges
    float cost = -1.0f;
    bool operator==(const Edge&) const = default;
  };

  CNodeGraph() = default;
  // Copies rebuild the graph node by node: unconnected edges come out as {0, -1.0}.
  CNodeGraph(const CNodeGraph& other) { *this = other; }
  CNodeGraph& operator=(const CNodeGraph& other);
  CNodeGraph(CNodeGraph&&) noexcept = default;
  CNodeGraph& operator=(CNodeGraph&&) noexcept = default;

  void Clear();
  int GetNumNodes() const { return static_cast<int>(m_nodes.size()); }
  // Resizes to n nodes; values inside the new size stay, new nodes and edges are the defaults.
  void SetNumNodes(int numNodes);
  // Sets node i (below n), or appends it when i equals n; a larger or negative i throws.
  void SetNode(int i, std::int32_t leftX, std::int32_t rightX, std::int32_t floorY);
  // Both throw "Invalid Node Number for RemoveConnection()" unless i and j are below n.
  void AddConnection(int i, int j, float cost);
  void RemoveConnection(int i, int j);

  // No checks: i and j below n.
  const Node& GetNode(int i) const { return m_nodes[static_cast<std::size_t>(i)]; }
  Node& GetNode(int i) { return m_nodes[static_cast<std::size_t>(i)]; }
  const Edge& GetEdge(int i, int j) const { return m_rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }
  Edge& GetEdge(int i, int j) { return m_rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(j)]; }

 private:
  bool Valid(int i) const { return i >= 0 && i < GetNumNodes(); }

  std::vector<Node> m_nodes;
  std::vector<std::vector<Edge>> m_rows;  // row i: the edges leaving node i
};
