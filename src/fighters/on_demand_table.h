#pragma once
#include <cstddef>
#include <cstring>
#include <memory>

// A fixed table of N rows that takes memory only once it is used: the first access makes it,
// all zero. Every sprite embeds a fighter machine, but only characters ever build one, so the
// projectiles and food items that are copied by the hundred carry no tables.
template <typename Row, std::size_t N>
class OnDemandTable {
 public:
  Row& operator[](std::size_t i) { return Rows()[i]; }
  const Row& operator[](std::size_t i) const { return Rows()[i]; }

  bool IsAllocated() const { return m_block != nullptr; }
  // Back to no memory, which reads as all zero again.
  void Release() { m_block.reset(); }

  // Equal contents; a table never made counts as all zero.
  bool operator==(const OnDemandTable& other) const {
    if (!m_block && !other.m_block) return true;
    return std::memcmp(&Rows()[0], &other.Rows()[0], sizeof(Block)) == 0;
  }

 private:
  struct Block {
    Row rows[N];
  };
  Row* Rows() const {
    if (!m_block) m_block = std::make_unique<Block>();
    return m_block->rows;
  }
  mutable std::unique_ptr<Block> m_block;
};
