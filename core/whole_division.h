// Division of whole numbers rounded down, and the remainder that goes with
// it, which stays from 0 up to the divisor less 1 for negative values too.
#pragma once

#include <cstdint>

inline int64_t FloorDivide(int64_t a, int64_t b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

inline int64_t FloorMod(int64_t a, int64_t m) {
  const int64_t r = a % m;
  return r < 0 ? r + m : r;
}
