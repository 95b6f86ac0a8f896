// A plan from the sizes a user measures: room and plank, slots and offsets,
// the expansion gap, and a view that shows the whole room beside the panel.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/plan_values.h"

struct Size {
  int32_t width = 0;
  int32_t height = 0;
};

struct NewPlanRequest {
  Size room;
  Size plank;
  int32_t slots = 0;             // 0: as many as the offsets, or 2 without them
  std::vector<int32_t> offsets;  // empty: 0 for every slot
  int32_t gap = 0;
};

// "4200x3650": two whole positive numbers; throws CommandError otherwise.
Size ParseSize(const std::string& option, const std::string& text);
// "0,460,-920": whole numbers separated by commas; throws CommandError, naming
// the option, for an empty list, an empty item or anything else.
std::vector<int32_t> ParseList(const std::string& option, const std::string& text);
// Throws CommandError for sizes that make no plan or pass the plan's limits.
PlanValues NewPlan(const NewPlanRequest& request);
// One line of what was written: the file, the room after the gap, the planks, the slots.
std::string NewPlanSummary(const std::string& file, const NewPlanRequest& request,
                           const PlanValues& plan);
