// A map from short texts to what is kept for them, laid out flat: the entries
// in one array in the order they came, found through an open-addressed index of
// 32-bit slots. A big plan looks up tens of thousands of labels a frame, and a
// node-based map spends most of that time waiting for memory.
#pragma once

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace standin {

template <typename Value>
class TextTable {
 public:
  struct Entry {
    std::u16string text;
    Value value;
  };

  // Holds up to `capacity` entries, fewer than 2^20.
  explicit TextTable(size_t capacity) : capacity_(capacity) { assert(capacity <= kIndexMask); }

  bool full() const { return entries_.size() >= capacity_; }
  std::vector<Entry>& entries() { return entries_; }

  Value* Find(std::u16string_view text) {
    return const_cast<Value*>(std::as_const(*this).Find(text));
  }
  const Value* Find(std::u16string_view text) const {
    if (slots_.empty()) return nullptr;
    const size_t hash = std::hash<std::u16string_view>{}(text);
    for (size_t at = hash & (slots_.size() - 1);; at = (at + 1) & (slots_.size() - 1)) {
      const uint32_t slot = slots_[at];
      if (slot == 0) return nullptr;
      if ((slot >> kIndexBits) != Tag(hash)) continue;
      const Entry& entry = entries_[(slot & kIndexMask) - 1];
      if (entry.text == text) return &entry.value;
    }
  }

  // For a text not in the table, which is not full; valid until the next Add.
  Value& Add(std::u16string_view text, Value value) {
    assert(!full() && !Find(text));
    // The index is made on first use: most fonts never draw a text.
    if (slots_.empty()) slots_.assign(std::bit_ceil(2 * capacity_), 0);
    const size_t hash = std::hash<std::u16string_view>{}(text);
    size_t at = hash & (slots_.size() - 1);
    while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
    entries_.push_back({std::u16string(text), std::move(value)});
    slots_[at] = (Tag(hash) << kIndexBits) | static_cast<uint32_t>(entries_.size());
    return entries_.back().value;
  }

  void Clear() {
    entries_.clear();
    std::fill(slots_.begin(), slots_.end(), 0);
  }

 private:
  // A slot holds the entry's index plus one (0: empty) in its low bits and the
  // top bits of the text's hash in the rest, so that most mismatches are told
  // without reading the entry.
  static constexpr int kIndexBits = 20;
  static constexpr int kTagBits = 32 - kIndexBits;
  static constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
  static uint32_t Tag(size_t hash) {
    return static_cast<uint32_t>(hash >> (std::numeric_limits<size_t>::digits - kTagBits));
  }

  size_t capacity_;
  std::vector<Entry> entries_;
  std::vector<uint32_t> slots_;
};

}  // namespace standin
