// The plans whose frame time is measured: the default room and two halls.
#pragma once

#include <cstdint>

#include "plan/game.h"

struct BenchPlan {
  const char* name;
  int32_t room_width, room_height, plank_width, plank_height, row_count;
  double scale;
};

inline constexpr BenchPlan kBenchPlans[] = {
    {"default_plan", 3250, 2780, 194, 1215, 2, 0.5},
    {"hall_30x20", 30000, 20000, 194, 1215, 2, 0.05},
    {"hall_100x100", 100000, 100000, 194, 1215, 3, 0.01},
};

inline void UsePlan(CGame& game, const BenchPlan& plan) {
  game.room_width = plan.room_width;
  game.room_height = plan.room_height;
  game.plank_width = plan.plank_width;
  game.plank_height = plan.plank_height;
  game.row_count = plan.row_count;
  game.row_offsets.assign(plan.row_count, 0);
  game.scale = plan.scale;
}
