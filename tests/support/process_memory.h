// How much memory the test process holds, for tests that check it does not grow.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's count of the bytes allocated and not yet freed; GCC ships no header for it.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

inline long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmRSS:")) return std::stol(line.substr(6));
  }
  ADD_FAILURE() << "no VmRSS in /proc/self/status";
  return 0;
}

// AddressSanitizer holds freed blocks in a quarantine of up to 256 MB, which
// resident memory counts; there the live heap it reports is what must not grow.
inline long MemoryKiB() {
#if defined(__SANITIZE_ADDRESS__)
  return static_cast<long>(__sanitizer_get_current_allocated_bytes() / 1024);
#else
  return ResidentKiB();
#endif
}
