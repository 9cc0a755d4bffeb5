// Path searches over navigation graphs as a level file may hold them: any node coordinates, any
// edge flags and any costs (negative, endless, not a number, loops). Every search ends, and a path
// found runs from the start to the goal over usable edges without repeating a node.
#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

#include "fighters/ai/path_finding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  auto next = [&](std::size_t n) -> const std::uint8_t* {
    if (at + n > size) return nullptr;
    const std::uint8_t* p = data + at;
    at += n;
    return p;
  };
  const std::uint8_t* head = next(1);
  if (!head) return 0;
  const int n = *head % 12;
  CNodeGraph graph;
  for (int i = 0; i < n; ++i) {
    std::int32_t v[3] = {};
    if (const std::uint8_t* p = next(sizeof v)) std::memcpy(v, p, sizeof v);
    graph.SetNode(i, v[0], v[1], v[2]);
  }
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const std::uint8_t* flag = next(1);
      if (!flag || (*flag & 1) == 0) continue;
      float cost = 1.0f;
      if (const std::uint8_t* p = next(sizeof cost)) std::memcpy(&cost, p, sizeof cost);
      graph.AddConnection(i, j, cost);
    }
  for (int a = -1; a <= n; ++a)
    for (int b = -1; b <= n; ++b) {
      const std::vector<int> path = FindPath(graph, a, b);
      if (path.empty()) continue;
      if (path.front() != a || path.back() != b) __builtin_trap();
      if (std::set<int>(path.begin(), path.end()).size() != path.size()) __builtin_trap();
      for (std::size_t k = 1; k < path.size(); ++k)
        if (!IsUsableEdge(graph, path[k - 1], path[k])) __builtin_trap();
    }
  return 0;
}
