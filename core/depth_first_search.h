// Offsets for a margin searched depth first: each offset chosen narrows the
// offsets still open to the slots it meets, and a slot left without any ends
// that branch. It serves where the cycle search cannot: when rows two apart
// must keep their joints apart too, slots meet their neighbours and the
// slots beyond them, which no longer form a simple cycle; and when whole
// layouts are counted with leftovers shared between slots, which no slot's
// offset decides alone. The search is exact; a budget of steps stops it where
// it would run too long.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/fit_terms.h"

class DepthFirstSearch {
 public:
  // relations: those of neighbours and, where the rules ask, of rows two
  // apart; copies, sharing their tables.
  DepthFirstSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
                   const LayingRules& rules, const std::vector<Relation>& relations,
                   int64_t step_budget);

  // As CycleSearch::Solve; once the budget is spent every answer is nothing
  // and OutOfSteps says so.
  std::optional<std::vector<int32_t>> Solve(int64_t margin, bool fewest_planks, int64_t& excess,
                                            const std::function<void(double)>& progress);
  // Offsets whose margin is at least the given one that need fewer than
  // planks by count, the layout's whole count, and the fewest of them, with
  // planks lowered to it; nothing when there are none. Only offsets whose
  // planks by the terms counted are fewer are tried: those terms must bound
  // count from below.
  std::optional<std::vector<int32_t>> Fewer(
      int64_t margin, int64_t& planks,
      const std::function<int64_t(const std::vector<int32_t>&)>& count);
  bool OutOfSteps() const { return steps_left_ < 0; }
  // As CycleSearch::CountBy.
  void CountBy(const std::vector<SlotTerms>& slots) { slots_ = &slots; }

 private:
  // The offsets each slot may take for the margin, and the search reset.
  std::vector<CircularBits> Start(int64_t margin, bool fewest_planks);
  // Tries every offset of slot s open in domains[s]; true when the search is over.
  bool Descend(size_t s, const std::vector<CircularBits>& domains, int64_t excess);

  Dimensions sizes_;
  const std::vector<SlotTerms>* slots_;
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
  std::function<int64_t(const std::vector<int32_t>&)> count_;  // whole layouts, when set
  int64_t fewest_total_ = 0;  // the planks of the terms counted at no excess
};
