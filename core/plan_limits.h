// What a plan may hold so that drawing it ends, stays within 32-bit sums and
// keeps a frame short. The defaults and every ordinary room lie far inside.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/plan_values.h"

// Any length or offset, in plan units (100 km when a unit is a millimetre).
inline constexpr int64_t kMaxLength = 100'000'000;
inline constexpr int32_t kMaxRowCount = 100'000;
// Lines and labels one frame may draw, were the whole plan in view: a hall of
// 100 m by 100 m of ordinary planks draws about 90 000, one of 70 x 350 parquet
// blocks about 820 000. A view shows only what reaches it, so zoomed in any
// such plan draws a few thousand.
inline constexpr int64_t kMaxDrawnItems = 2'000'000;

// The fields of a plan in the order the plan file holds them; the offsets
// follow the row count, kFirstRowOffset + i for slot i, and the shortest
// offcut carried follows them.
enum PlanField : int {
  kShiftX,
  kShiftY,
  kScale,
  kRoomWidth,
  kRoomHeight,
  kPlankWidth,
  kPlankHeight,
  kRowCount,
  kFirstRowOffset,
};

// Which limit a plan passes: the field it lies in (nothing when it is the plan
// as a whole) and what is wrong, for the user to read.
struct LimitBreach {
  std::optional<int> field;
  std::string reason;
};

std::optional<LimitBreach> FindLimitBreach(const PlanValues& plan);
bool PlanFitsLimits(const PlanValues& plan);
