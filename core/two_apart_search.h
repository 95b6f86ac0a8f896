// Offsets for a margin when rows two apart must keep their joints apart too.
// Slots then meet their neighbours and the slots beyond them, which no longer
// form a simple cycle, so the offsets are searched depth first: each offset
// chosen narrows the offsets still open to the slots it meets, and a slot left
// without any ends that branch. The search is exact; a budget of steps stops
// it where it would run too long.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/fit_terms.h"

class TwoApartSearch {
 public:
  TwoApartSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
                 const LayingRules& rules, int64_t step_budget);

  // As CycleSearch::Solve; once the budget is spent every answer is nothing
  // and OutOfSteps says so.
  std::optional<std::vector<int32_t>> Solve(int64_t margin, bool fewest_planks, int64_t& excess,
                                            const std::function<void(double)>& progress);
  bool OutOfSteps() const { return steps_left_ < 0; }

 private:
  // Tries every offset of slot s open in domains[s]; true when the search is over.
  bool Descend(size_t s, const std::vector<CircularBits>& domains, int64_t excess);

  Dimensions sizes_;
  const std::vector<SlotTerms>& slots_;
  LayingRules rules_;
  std::vector<Relation> relations_;
  std::vector<int64_t> thresholds_;  // per relation
  std::vector<std::vector<CircularBits>>
      masks_;  // per slot and excess: the offsets its pieces allow
  int64_t steps_left_;
  bool fewest_ = false;
  std::vector<int32_t> current_;
  std::optional<std::vector<int32_t>> best_;
  int64_t best_excess_ = kUnbounded;
  std::function<void(double)> progress_;
};
