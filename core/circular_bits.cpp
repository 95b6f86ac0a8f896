/*
 * Works on 64 positions at a time, position i being bit i % 64 of word i / 64. Bits past the size
 * in the last word must stay zero: Any and equality read whole words, and a rotation would bring
 * stray bits back into the circle. BitRows lays its rows out in the same way, so a row joins a set
 * word by word.
 */
#include "core/circular_bits.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <limits>

bool CircularBits::Any() const {
  return std::any_of(words_.begin(), words_.end(), [](uint64_t word) { return word != 0; });
}

size_t CircularBits::Next(size_t from) const {
  for (size_t w = from / 64; w < words_.size(); ++w) {
    uint64_t word = words_[w];
    // Only the first word is masked: from = 70 drops the six lowest bits of word 1. A from equal
    // to the size finds nothing, so callers can step with Next(i + 1).
    if (w == from / 64) word &= ~uint64_t{0} << (from % 64);
    if (word != 0) return std::min(size_, w * 64 + static_cast<size_t>(std::countr_zero(word)));
  }
  return size_;
}

// Both sets must have the same size, as other is indexed by this set's word count.
CircularBits& CircularBits::operator|=(const CircularBits& other) {
  for (size_t w = 0; w < words_.size(); ++w) words_[w] |= other.words_[w];
  return *this;
}

CircularBits& CircularBits::operator&=(const CircularBits& other) {
  for (size_t w = 0; w < words_.size(); ++w) words_[w] &= other.words_[w];
  return *this;
}

void CircularBits::ClearBeyondSize() {
  // For size 70 the mask is 63, keeping positions 64 to 69. At a multiple of 64 it would be 0 and
  // wipe a full word, hence the test.
  if (size_ % 64 != 0) words_.back() &= (uint64_t{1} << (size_ % 64)) - 1;
}

// Position p goes to p + shift, or p + shift - size past the end: the set
// shifted up by shift, joined with the set shifted down by size - shift.
CircularBits CircularBits::Rotated(size_t shift) const {
  // The size must not be 0. In a circle of 100 shifted by 70, position 40 goes up to 110, which is
  // cleared, and down by 30 to its place, 10.
  shift %= size_;
  if (shift == 0) return *this;
  CircularBits out(size_);
  const size_t count = words_.size();
  auto word = [&](ptrdiff_t i) {
    return i >= 0 && i < static_cast<ptrdiff_t>(count) ? words_[i] : 0;
  };
  auto shift_in = [&](size_t bits, bool up) {
    const ptrdiff_t whole = static_cast<ptrdiff_t>(bits / 64);
    const unsigned part = bits % 64;
    for (size_t w = 0; w < count; ++w) {
      const auto i = static_cast<ptrdiff_t>(w);
      uint64_t value;
      if (up) {
        value = word(i - whole) << part;
        // With part 0 this would shift by 64, which is undefined.
        if (part) value |= word(i - whole - 1) >> (64 - part);
      } else {
        value = word(i + whole) >> part;
        if (part) value |= word(i + whole + 1) << (64 - part);
      }
      out.words_[w] |= value;
    }
  };
  shift_in(shift, true);
  out.ClearBeyondSize();
  shift_in(size_ - shift, false);
  return out;
}

// Doubling: after each step the set covers d from 0 to covered - 1; the last
// step overlaps to reach width exactly.
CircularBits CircularBits::Widened(size_t first, size_t width) const {
  CircularBits out = Rotated(first % size_);
  if (width == 0) return CircularBits(size_);
  if (width >= size_) {
    const bool any = Any();
    std::fill(out.words_.begin(), out.words_.end(), any ? ~uint64_t{0} : 0);
    out.ClearBeyondSize();
    return out;
  }
  // Width 5 covers 1, 2, then 4 distances; a last turn by 1 joins 0 to 3 with 1 to 4.
  size_t covered = 1;
  while (covered * 2 <= width) {
    out |= out.Rotated(covered);
    covered *= 2;
  }
  if (covered < width) out |= out.Rotated(width - covered);
  return out;
}

// Sixteen values compared at once: SSE2 is part of every x86-64 processor.
void BitRows::SetRowWhereAtLeast(size_t r, const int16_t* values, int16_t at_least) {
  uint64_t* row = &words_[r * row_words_];
  // Here at_least - 1 would wrap to the largest value and match nothing, although every value
  // qualifies.
  if (at_least == std::numeric_limits<int16_t>::min()) {
    std::fill(row, row + row_words_, ~uint64_t{0});
    if (size_ % 64 != 0) row[row_words_ - 1] = (uint64_t{1} << (size_ % 64)) - 1;
    return;
  }
  const __m128i below = _mm_set1_epi16(static_cast<int16_t>(at_least - 1));
  for (size_t w = 0; w < row_words_; ++w) {
    const size_t first = w * 64, count = std::min<size_t>(64, size_ - first);
    uint64_t word = 0;
    size_t i = 0;
    for (; i + 16 <= count; i += 16) {
      const auto* at = reinterpret_cast<const __m128i*>(values + first + i);
      const __m128i low = _mm_cmpgt_epi16(_mm_loadu_si128(at), below);
      const __m128i high = _mm_cmpgt_epi16(_mm_loadu_si128(at + 1), below);
      // Packing keeps each comparison as one byte of ones or zeros, in order, so the mask has one
      // bit per value.
      const auto bits = static_cast<uint64_t>(
          static_cast<uint16_t>(_mm_movemask_epi8(_mm_packs_epi16(low, high))));
      word |= bits << i;
    }
    for (; i < count; ++i) word |= static_cast<uint64_t>(values[first + i] >= at_least) << i;
    row[w] = word;
  }
}

void BitRows::JoinRowInto(size_t r, CircularBits& out) const {
  const uint64_t* row = &words_[r * row_words_];
  for (size_t w = 0; w < row_words_; ++w) out.words_[w] |= row[w];
}

CircularBits BitRows::Row(size_t r) const {
  CircularBits out(size_);
  JoinRowInto(r, out);
  return out;
}
