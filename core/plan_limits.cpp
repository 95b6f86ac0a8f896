#include "core/plan_limits.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

bool WithinLength(int64_t value) { return value >= -kMaxLength && value <= kMaxLength; }

LimitBreach OutsideLength(int field, const char* name, int64_t value) {
  return {field, std::string(name) + " " + std::to_string(value) + " is outside -" +
                     std::to_string(kMaxLength) + " to " + std::to_string(kMaxLength)};
}

std::optional<LimitBreach> PlankSizeBreach(int field, const char* name, int64_t value) {
  if (value < 1)
    return LimitBreach{field, std::string(name) + " " + std::to_string(value) + " is below 1"};
  if (value > kMaxLength) return OutsideLength(field, name, value);
  return std::nullopt;
}

}  // namespace

std::optional<LimitBreach> FindLimitBreach(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, n = plan.row_count;
  const int64_t rw = plan.room_width, rh = plan.room_height;
  if (!std::isfinite(plan.scale)) return LimitBreach{kScale, "the scale is not a finite number"};
  if (auto breach = PlankSizeBreach(kPlankWidth, "plank width", pw)) return breach;
  if (auto breach = PlankSizeBreach(kPlankHeight, "plank length", ph)) return breach;
  if (n < 1 || n > kMaxRowCount)
    return LimitBreach{kRowCount, "row count " + std::to_string(n) + " is outside 1 to " +
                                      std::to_string(kMaxRowCount)};
  if (plan.row_offsets.size() != static_cast<size_t>(n))
    return LimitBreach{std::nullopt, std::to_string(plan.row_offsets.size()) + " row offsets for " +
                                         std::to_string(n) + " rows"};
  if (!WithinLength(rw)) return OutsideLength(kRoomWidth, "room width", rw);
  if (!WithinLength(rh)) return OutsideLength(kRoomHeight, "room height", rh);
  int64_t widest_offset = 0;
  for (size_t i = 0; i < plan.row_offsets.size(); ++i) {
    const int64_t offset = plan.row_offsets[i];
    if (!WithinLength(offset))
      return OutsideLength(kFirstRowOffset + static_cast<int>(i), "row offset", offset);
    widest_offset = std::max<int64_t>(widest_offset, std::llabs(offset));
  }
  // The passes run to the right wall plus one pass of n rows.
  if (std::llabs(rw) + (n + 1) * pw > kInt32Max)
    return LimitBreach{std::nullopt, "the rows of this room and plank width reach past " +
                                         std::to_string(kInt32Max)};
  // Every row draws five items and a joint and a number per plank, a part plank
  // counted whole; only the first row of a slot starts at its offset, which may
  // lie far off. The walls and the panel's lines come on top.
  const int64_t rows = rw < 0 ? 0 : n * (rw / (n * pw) + 1);
  const int64_t items =
      rows * (2 * (std::llabs(rh) / ph) + 7) + 2 * n * (widest_offset / ph + 1) + 4 + 6 + n;
  if (items > kMaxDrawnItems)
    return LimitBreach{std::nullopt, "a frame of this plan draws up to " + std::to_string(items) +
                                         " lines and labels, more than " +
                                         std::to_string(kMaxDrawnItems)};
  return std::nullopt;
}

bool PlanFitsLimits(const PlanValues& plan) { return !FindLimitBreach(plan); }
