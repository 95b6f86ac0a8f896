// A plan from its sizes, each slot's offset and the shortest offcut carried,
// as the tests write them.
#pragma once

#include <utility>
#include <vector>

#include "core/plan_values.h"

inline PlanValues Plan(int32_t room_width, int32_t room_height, int32_t plank_width,
                       int32_t plank_length, std::vector<int32_t> offsets,
                       int32_t shortest_carried = 0) {
  const auto slots = static_cast<int32_t>(offsets.size());
  return {.scale = 0.5,
          .room_width = room_width,
          .room_height = room_height,
          .plank_width = plank_width,
          .plank_height = plank_length,
          .row_count = slots,
          .row_offsets = std::move(offsets),
          .shortest_carried = shortest_carried};
}
