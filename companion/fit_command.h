// tessavo-plan fit: the best offsets for the plan's slots, or for each slot
// count of a range, printed beside the plan's own figures.
#pragma once

#include <optional>
#include <string>

#include "core/plan_report.h"

struct FitRequest {
  std::string file;
  LayingRules rules;
  std::string slots;           // "", "N" or "A-B"
  bool widest_margin = false;  // the largest margin first, as the offsets' order
  std::optional<std::string> output;
};

// Returns the exit code: 0 when the best offsets meet the rules, 1 when none do.
int RunFit(const FitRequest& request);
