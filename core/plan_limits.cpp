#include "core/plan_limits.h"

#include <cmath>
#include <cstdlib>

#include "core/int32_range.h"
#include "core/user_text.h"

namespace {

bool WithinLength(int64_t value) { return value >= -kMaxLength && value <= kMaxLength; }

// What a frame draws besides the rows: the room's four walls, and on the panel
// six lines of figures and one per slot.
constexpr int64_t kWallLines = 4;
constexpr int64_t kPanelFigureLines = 6;
// A row's own items: its right edge, slot label, first and last piece labels
// and far joint; its planks add a joint and a number each.
constexpr int64_t kItemsPerRow = 5;

LimitBreach OutsideLength(int field, const char* pattern, int64_t value) {
  return {field, Say(pattern, value, -kMaxLength, kMaxLength)};
}

// Patterns for a plank size below 1 and above the longest length.
std::optional<LimitBreach> PlankSizeBreach(int field, const char* below, const char* above,
                                           int64_t value) {
  if (value < 1) return LimitBreach{field, Say(below, value)};
  if (value > kMaxLength) return OutsideLength(field, above, value);
  return std::nullopt;
}

}  // namespace

std::optional<LimitBreach> FindLimitBreach(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, n = plan.row_count;
  const int64_t rw = plan.room_width, rh = plan.room_height;
  if (!std::isfinite(plan.scale))
    return LimitBreach{kScale, Say("the scale is not a finite number")};
  if (auto breach = PlankSizeBreach(kPlankWidth, N_("plank width {} is below 1"),
                                    N_("plank width {} is outside {} to {}"), pw))
    return breach;
  if (auto breach = PlankSizeBreach(kPlankHeight, N_("plank length {} is below 1"),
                                    N_("plank length {} is outside {} to {}"), ph))
    return breach;
  if (n < 1 || n > kMaxRowCount)
    return LimitBreach{kRowCount, Say("row count {} is outside 1 to {}", n, kMaxRowCount)};
  if (plan.row_offsets.size() != static_cast<size_t>(n))
    return LimitBreach{std::nullopt, Say("{} row offsets for {} rows", plan.row_offsets.size(), n)};
  if (!WithinLength(rw))
    return OutsideLength(kRoomWidth, N_("room width {} is outside {} to {}"), rw);
  if (!WithinLength(rh))
    return OutsideLength(kRoomHeight, N_("room height {} is outside {} to {}"), rh);
  int64_t widest_offset = 0;
  for (size_t i = 0; i < plan.row_offsets.size(); ++i) {
    const int64_t offset = plan.row_offsets[i];
    if (!WithinLength(offset))
      return OutsideLength(kFirstRowOffset + static_cast<int>(i),
                           N_("row offset {} is outside {} to {}"), offset);
    widest_offset = std::max<int64_t>(widest_offset, std::llabs(offset));
  }
  if (plan.shortest_carried < 0 || plan.shortest_carried > kMaxLength) {
    return LimitBreach{
        kFirstRowOffset + static_cast<int>(n),
        Say("shortest offcut carried {} is outside 0 to {}", plan.shortest_carried, kMaxLength)};
  }
  // The passes run to the right wall plus one pass of n rows.
  if (std::llabs(rw) + (n + 1) * pw > kInt32Max)
    return LimitBreach{std::nullopt,
                       Say("the rows of this room and plank width reach past {}", kInt32Max)};
  // A part plank is counted whole; only the first row of a slot starts at its
  // offset, which may lie far off.
  const int64_t rows = rw < 0 ? 0 : n * (rw / (n * pw) + 1);
  const int64_t planks_per_row = std::llabs(rh) / ph + 1;
  const int64_t items = rows * (kItemsPerRow + 2 * planks_per_row) +
                        2 * n * (widest_offset / ph + 1) + kWallLines + kPanelFigureLines + n;
  if (items > kMaxDrawnItems)
    return LimitBreach{std::nullopt,
                       Say("a frame of this plan draws up to {} lines and labels, more than {}",
                           items, kMaxDrawnItems)};
  return std::nullopt;
}

bool PlanFitsLimits(const PlanValues& plan) { return !FindLimitBreach(plan); }
