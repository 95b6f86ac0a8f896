// The model-to-screen mapping shared by every drawing routine.
#pragma once

#include <cstdint>
#include <optional>

#include "core/int32_range.h"

// T(value * scale) + shift: the product in double precision, truncated toward
// zero. Nothing when the truncated product or the sum leaves the 32-bit range,
// so that callers skip what they cannot place instead of overflowing.
inline std::optional<int32_t> MapToScreen(int64_t value, double scale, int32_t shift) {
  const std::optional<int32_t> product = TruncateToInt32(static_cast<double>(value) * scale);
  if (!product) return std::nullopt;
  const int64_t sum = int64_t{*product} + shift;
  if (!FitsInt32(sum)) return std::nullopt;
  return static_cast<int32_t>(sum);
}

// The same for a value known to map: without the checks.
inline int32_t MapInRange(int64_t value, double scale, int32_t shift) {
  return static_cast<int32_t>(static_cast<double>(value) * scale) + shift;
}
