// Memory of whole cache lines of its own, for what the threads that draw
// behind read all the time: sharing a line with memory the drawing thread
// writes would have the line taken back from their caches at every write.
#pragma once

#include <cstddef>
#include <new>

namespace standin {

inline constexpr size_t kCacheLine = 64;

template <typename T>
class CacheLineAllocator {
 public:
  using value_type = T;

  CacheLineAllocator() = default;
  template <typename U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}

  T* allocate(size_t count) {
    return static_cast<T*>(::operator new (Bytes(count), std::align_val_t{kCacheLine}));
  }
  void deallocate(T* at, size_t) { ::operator delete (at, std::align_val_t{kCacheLine}); }
  template <typename U>
  bool operator==(const CacheLineAllocator<U>&) const {
    return true;
  }

 private:
  static size_t Bytes(size_t count) {
    return (count * sizeof(T) + kCacheLine - 1) / kCacheLine * kCacheLine;
  }
};

}  // namespace standin
