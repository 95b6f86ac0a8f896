// The 32-bit range that plan values, drawing coordinates and bitmap sizes live
// in, and the checks that a wider value lands in it.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>

inline constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
inline constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();

inline constexpr bool FitsInt32(int64_t value) { return value >= kInt32Min && value <= kInt32Max; }

// The value truncated toward zero, or nothing when that leaves the 32-bit
// range (NaN and the infinities included).
inline std::optional<int32_t> TruncateToInt32(double value) {
  if (!(value > kInt32Min - 1.0 && value < kInt32Max + 1.0)) return std::nullopt;
  return static_cast<int32_t>(value);
}
