// The values a plan file holds: the plan's dimensions, row offsets and view.
#pragma once

#include <cstdint>
#include <vector>

struct PlanValues {
  int32_t shift_X = 0;
  int32_t shift_Y = 0;
  double scale = 0;
  int32_t room_width = 0;
  int32_t room_height = 0;
  int32_t plank_width = 0;
  int32_t plank_height = 0;
  int32_t row_count = 0;
  std::vector<int32_t> row_offsets;

  bool operator==(const PlanValues&) const = default;
};
