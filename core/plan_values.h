// The values a plan file holds: the plan's dimensions, row offsets, the offcut
// rule and the view.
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
  // The shortest offcut carried on to a slot's next row: one shorter is set
  // aside and the next row starts with a whole plank. 0 carries every offcut.
  int32_t shortest_carried = 0;

  bool operator==(const PlanValues&) const = default;
};

// The plan the program starts with: a room of 3250 x 2780 laid with planks of
// 194 x 1215 in two slots that both start at 0, shown at half scale.
inline PlanValues DefaultPlan() {
  return {.scale = 0.5,
          .room_width = 3250,
          .room_height = 2780,
          .plank_width = 194,
          .plank_height = 1215,
          .row_count = 2,
          .row_offsets = {0, 0}};
}
