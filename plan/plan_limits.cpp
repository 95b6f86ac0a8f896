#include "plan/plan_limits.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

bool WithinLength(int64_t value) { return value >= -kMaxLength && value <= kMaxLength; }

}  // namespace

bool PlanFitsLimits(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, n = plan.row_count;
  const int64_t rw = plan.room_width, rh = plan.room_height;
  if (!std::isfinite(plan.scale)) return false;
  if (pw < 1 || ph < 1 || pw > kMaxLength || ph > kMaxLength) return false;
  if (n < 1 || n > kMaxRowCount || plan.row_offsets.size() != static_cast<size_t>(n)) return false;
  if (!WithinLength(rw) || !WithinLength(rh)) return false;
  int64_t widest_offset = 0;
  for (int32_t offset : plan.row_offsets) {
    if (!WithinLength(offset)) return false;
    widest_offset = std::max<int64_t>(widest_offset, std::llabs(offset));
  }
  // The passes run to the right wall plus one pass of n rows.
  if (std::llabs(rw) + (n + 1) * pw > kInt32Max) return false;
  // Every row draws five items and a joint and a number per plank, a part plank
  // counted whole; only the first row of a slot starts at its offset, which may
  // lie far off. The walls and the panel's lines come on top.
  const int64_t rows = rw < 0 ? 0 : n * (rw / (n * pw) + 1);
  const int64_t items =
      rows * (2 * (std::llabs(rh) / ph) + 7) + 2 * n * (widest_offset / ph + 1) + 4 + 6 + n;
  return items <= kMaxDrawnItems;
}
