// The plans whose frame time is measured: the default room, two halls of
// ordinary planks and a hall of parquet blocks, whole and zoomed in.
#pragma once

#include <array>
#include <cstdint>

#include "plan/game.h"

struct BenchPlan {
  const char* name;
  int32_t room_width, room_height, plank_width, plank_height, row_count;
  double scale;
  std::array<int32_t, 3> row_offsets;  // the first row_count are the plan's
};

inline constexpr BenchPlan kBenchPlans[] = {
    {"default_plan", 3250, 2780, 194, 1215, 2, 0.5, {}},
    {"hall_30x20", 30000, 20000, 194, 1215, 2, 0.05, {}},
    {"hall_100x100", 100000, 100000, 194, 1215, 3, 0.01, {}},
    {"hall_blocks_60", 60000, 60000, 70, 350, 2, 0.014, {0, 120}},
    {"hall_blocks_100", 100000, 100000, 70, 350, 2, 0.008, {0, 120}},
    {"hall_blocks_100_zoomed", 100000, 100000, 70, 350, 2, 1, {0, 120}},
};

inline void UsePlan(CGame& game, const BenchPlan& plan) {
  game.room_width = plan.room_width;
  game.room_height = plan.room_height;
  game.plank_width = plan.plank_width;
  game.plank_height = plan.plank_height;
  game.row_count = plan.row_count;
  game.row_offsets.assign(plan.row_offsets.begin(), plan.row_offsets.begin() + plan.row_count);
  game.scale = plan.scale;
}
