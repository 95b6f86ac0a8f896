// The plans whose frame time is measured: the default room, two halls of
// ordinary planks and a hall of parquet blocks, whole and zoomed in.
#pragma once

#include "core/plan_values.h"

struct BenchPlan {
  const char* name;
  PlanValues values;
};

// Ordinary planks of 194 x 1215, or parquet blocks of 70 x 350 in two slots.
inline PlanValues Hall(int32_t width, int32_t height, int32_t slot_count, double scale) {
  return {.scale = scale,
          .room_width = width,
          .room_height = height,
          .plank_width = 194,
          .plank_height = 1215,
          .row_count = slot_count,
          .row_offsets = std::vector<int32_t>(slot_count, 0)};
}
inline PlanValues HallOfBlocks(int32_t width, int32_t height, double scale) {
  return {.scale = scale,
          .room_width = width,
          .room_height = height,
          .plank_width = 70,
          .plank_height = 350,
          .row_count = 2,
          .row_offsets = {0, 120}};
}

inline const BenchPlan kBenchPlans[] = {
    {"default_plan", DefaultPlan()},
    {"hall_30x20", Hall(30000, 20000, 2, 0.05)},
    {"hall_100x100", Hall(100000, 100000, 3, 0.01)},
    {"hall_blocks_60", HallOfBlocks(60000, 60000, 0.014)},
    {"hall_blocks_100", HallOfBlocks(100000, 100000, 0.008)},
    {"hall_blocks_100_zoomed", HallOfBlocks(100000, 100000, 1)},
};
