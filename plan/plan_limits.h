// What a plan may hold so that drawing it ends, stays within 32-bit sums and
// keeps a frame short. The defaults and every ordinary room lie far inside.
#pragma once

#include <cstdint>

#include "plan/plan_values.h"

// Any length or offset, in plan units (100 km when a unit is a millimetre).
inline constexpr int64_t kMaxLength = 100'000'000;
inline constexpr int32_t kMaxRowCount = 1000;
// Lines and labels one frame may draw: a square kilometre of ordinary planks.
inline constexpr int64_t kMaxDrawnItems = 10'000'000;

bool PlanFitsLimits(const PlanValues& plan);
