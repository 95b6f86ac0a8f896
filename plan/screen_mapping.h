// The model-to-screen mapping shared by every drawing routine.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>

// T(value * scale) + shift: the product in double precision, truncated toward
// zero. Nothing when the truncated product or the sum leaves the 32-bit range,
// so that callers skip what they cannot place instead of overflowing.
inline std::optional<int32_t> MapToScreen(int64_t value, double scale, int32_t shift) {
  const double product = static_cast<double>(value) * scale;
  if (!(product > -2147483649.0 && product < 2147483648.0)) return std::nullopt;
  const int64_t sum = static_cast<int64_t>(product) + shift;
  if (sum < INT32_MIN || sum > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(sum);
}
