// The best starting offsets: one per slot, from 0 to the plank length less 1,
// whose margin (the report's: the smallest of every cut piece less the minimum
// piece and every stagger less the minimum stagger) is the largest any whole
// offsets reach, and among those the fewest planks to buy.
//
// Each slot's rows start at its offset less k room heights, modulo the plank
// length, so a slot's pieces depend on its own offset alone, and the joints of
// neighbouring rows on their two slots' offsets: the slots form a cycle, the
// last slot's row meeting the first slot's next row. The search asks, for a
// margin, whether some offsets keep every piece and every neighbour pair
// within it: it follows the sets of offsets each slot can take from each first
// offset round the cycle, and halves the margin's range until it is exact.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/plan_report.h"

// What a fit is judged by.
struct FitScore {
  std::optional<int64_t> margin;  // nothing when the plan has no cut piece and no stagger
  int64_t planks_to_buy = 0;
};

// The larger margin first (none is the largest), then the fewer planks.
bool BetterFit(const FitScore& a, const FitScore& b);

struct FittedOffsets : FitScore {
  std::vector<int32_t> offsets;
};

// Why the searches for every slot count from first to last are not run: the
// work they would take together, for the user to read; nothing when it is
// small enough.
std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t first, int32_t last);
// The plan must lie within the plan limits and FitTooLarge must have found
// nothing for its slots. progress receives the part of the search done, 0 to 1.
// Nothing when the rule for rows two apart makes the search too long.
std::optional<FittedOffsets> FitOffsets(const PlanValues& plan, int32_t slots,
                                        const LayingRules& rules,
                                        const std::function<void(double)>& progress = {});
