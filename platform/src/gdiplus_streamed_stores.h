// Stores that go past the caches, for what one thread writes and others read
// later. Memory reused from frame to frame was last read by other threads, so
// a plain store must first take each line back from their caches.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

#if defined(__GNUC__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace standin {

#if defined(__GNUC__) && defined(__x86_64__)
// Written as bytes, so that the store may alias any record.
inline void Stream64(void* at, uint64_t value) {
  asm volatile("movnti %1, %0" : "=m"(*static_cast<char(*)[8]>(at)) : "r"(value));
}
// Sixteen bytes at `at`, which is aligned to them: `low` first.
inline void Stream128(void* at, uint64_t low, uint64_t high) {
  const __m128i value = _mm_set_epi64x(static_cast<long long>(high), static_cast<long long>(low));
  _mm_stream_si128(static_cast<__m128i*>(at), value);
}
// Orders the streamed stores before whatever follows: due before another
// thread may read them.
inline void FinishStreaming() { asm volatile("sfence" ::: "memory"); }
#else
inline void Stream64(void* at, uint64_t value) { std::memcpy(at, &value, sizeof value); }
inline void Stream128(void* at, uint64_t low, uint64_t high) {
  const uint64_t value[2] = {low, high};
  std::memcpy(at, value, sizeof value);
}
inline void FinishStreaming() {}
#endif

// Words appended by one thread and read by another once it has finished
// streaming. Cleared, it keeps its memory.
class StreamedWords {
 public:
  size_t size() const { return size_; }
  uint64_t operator[](size_t i) const { return words_[i]; }
  void clear() { size_ = 0; }
  // Where the next `count` words go, for the caller to stream: one pointer,
  // so that the stores, which may alias anything, do not reload the size.
  uint64_t* Append(size_t count) {
    if (size_ + count > capacity_) Grow(size_ + count);
    uint64_t* const at = words_.get() + size_;
    size_ += count;
    return at;
  }

 private:
  // As it was when there is no memory for more.
  void Grow(size_t least) {
    const size_t capacity = std::max<size_t>(kLeastCapacity, 2 * least);
    auto grown = std::make_unique_for_overwrite<uint64_t[]>(capacity);
    if (size_ != 0) std::memcpy(grown.get(), words_.get(), size_ * sizeof(uint64_t));
    words_ = std::move(grown);
    capacity_ = capacity;
  }

  static constexpr size_t kLeastCapacity = 64;
  std::unique_ptr<uint64_t[]> words_;
  size_t size_ = 0, capacity_ = 0;
};

}  // namespace standin
