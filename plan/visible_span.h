// The part of the model a target shows along one axis, so that the drawing
// lays out and draws only the rows and joints that can reach its pixels.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

// A label is at most eleven characters of the 8-point font, some 60 pixels
// from its origin: nothing anchored further than this outside the target
// reaches into it.
inline constexpr double kReachPixels = 256;

struct ModelSpan {
  double low, high;
};

// Every model coordinate that MapToScreen(value, scale, shift) places within
// kReachPixels of a target `pixels` long lies in the span; every one does
// when the target's size is not known.
inline ModelSpan VisibleSpan(double scale, int32_t shift, uint32_t pixels) {
  constexpr double kAll = std::numeric_limits<double>::infinity();
  if (pixels == 0 || !std::isfinite(scale)) return {-kAll, kAll};
  // Truncating the product moves a point by less than a pixel.
  const double low = -kReachPixels - 1 - shift, high = pixels + kReachPixels + 1 - shift;
  if (scale == 0) return low <= 0 && high >= 0 ? ModelSpan{-kAll, kAll} : ModelSpan{kAll, -kAll};
  if (scale > 0) return {low / scale, high / scale};
  return {high / scale, low / scale};
}

// value cut to low ... high, NaN to low.
inline int64_t ClampToIndex(double value, int64_t low, int64_t high) {
  if (!(value > static_cast<double>(low))) return low;
  if (value >= static_cast<double>(high)) return high;
  return static_cast<int64_t>(value);
}
