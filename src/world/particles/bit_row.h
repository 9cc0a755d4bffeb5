#pragma once
#include <array>
#include <bit>
#include <cstdint>

// A fixed row of bits with searches for the next set or clear bit either way, so sweeps over
// the particle pool and its free table skip whole words of nothing to do.
template <uint32_t N>
class BitRow {
 public:
  static constexpr uint32_t kNone = N;

  void Set(uint32_t i) { m_words[i / 64] |= Bit(i); }
  void Clear(uint32_t i) { m_words[i / 64] &= ~Bit(i); }
  bool Test(uint32_t i) const { return (m_words[i / 64] & Bit(i)) != 0; }
  void ClearAll() { m_words.fill(0); }

  // The first set bit at or after `from`, below `end`; kNone when there is none.
  uint32_t NextSet(uint32_t from, uint32_t end = N) const { return Next(from, end, 0); }
  uint32_t NextClear(uint32_t from, uint32_t end = N) const { return Next(from, end, ~uint64_t{0}); }
  // The last set bit at or before `from`, not below `begin`; kNone when there is none.
  uint32_t PrevSet(uint32_t from, uint32_t begin = 0) const { return Prev(from, begin, 0); }
  uint32_t PrevClear(uint32_t from, uint32_t begin = 0) const { return Prev(from, begin, ~uint64_t{0}); }

 private:
  static constexpr uint32_t kWords = (N + 63) / 64;
  static uint64_t Bit(uint32_t i) { return uint64_t{1} << (i % 64); }

  // `flip` turns a search for clear bits into one for set bits.
  uint32_t Next(uint32_t from, uint32_t end, uint64_t flip) const {
    if (from >= end) return kNone;
    uint32_t w = from / 64;
    uint64_t word = (m_words[w] ^ flip) & (~uint64_t{0} << (from % 64));
    while (true) {
      if (word != 0) {
        const uint32_t i = w * 64 + static_cast<uint32_t>(std::countr_zero(word));
        return i < end ? i : kNone;
      }
      if (++w >= kWords || w * 64 >= end) return kNone;
      word = m_words[w] ^ flip;
    }
  }
  uint32_t Prev(uint32_t from, uint32_t begin, uint64_t flip) const {
    if (from >= N || from < begin) return kNone;
    uint32_t w = from / 64;
    const uint32_t keep = from % 64;
    uint64_t word = (m_words[w] ^ flip) & (keep == 63 ? ~uint64_t{0} : (uint64_t{1} << (keep + 1)) - 1);
    while (true) {
      if (word != 0) {
        const uint32_t i = w * 64 + 63 - static_cast<uint32_t>(std::countl_zero(word));
        return i >= begin ? i : kNone;
      }
      if (w == 0 || (w - 1) * 64 + 63 < begin) return kNone;
      --w;
      word = m_words[w] ^ flip;
    }
  }

  std::array<uint64_t, kWords> m_words = {};
};
