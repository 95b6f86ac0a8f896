// A set of positions on a circle of n places (offsets modulo a plank length),
// kept as bits so that shifting and joining whole sets is cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CircularBits {
 public:
  explicit CircularBits(size_t size) : size_(size), words_((size + 63) / 64, 0) {}

  size_t size() const { return size_; }
  void Set(size_t i) { words_[i / 64] |= uint64_t{1} << (i % 64); }
  bool Test(size_t i) const { return (words_[i / 64] >> (i % 64)) & 1; }
  bool Any() const;
  // The first position at or after from, or size() when there is none.
  size_t Next(size_t from) const;
  CircularBits& operator|=(const CircularBits& other);
  CircularBits& operator&=(const CircularBits& other);
  // Every position moved forward by shift places, round the circle.
  CircularBits Rotated(size_t shift) const;
  // Every position p + d for a member p and d from first to first + width - 1.
  CircularBits Widened(size_t first, size_t width) const;
  bool operator==(const CircularBits&) const = default;

 private:
  friend class BitRows;
  void ClearBeyondSize();

  size_t size_;
  std::vector<uint64_t> words_;
};

// Sets of one size in one block of words, for tables that are read row by row.
class BitRows {
 public:
  BitRows() = default;
  BitRows(size_t rows, size_t size)
      : size_(size), row_words_((size + 63) / 64), words_(rows * row_words_, 0) {}

  // Row r becomes every position i whose value, values[i], is at least the
  // given one.
  void SetRowWhereAtLeast(size_t r, const int16_t* values, int16_t at_least);
  // Joins row r into out, a set of the rows' size.
  void JoinRowInto(size_t r, CircularBits& out) const;
  CircularBits Row(size_t r) const;

 private:
  size_t size_ = 0, row_words_ = 0;
  std::vector<uint64_t> words_;
};
