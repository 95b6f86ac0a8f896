// Offsets for a margin when only neighbouring rows meet: the slots form a
// cycle, so for each first offset the offsets each later slot can take are
// followed round it, and the first offset must be reachable again.
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "core/fit_terms.h"

class CycleSearch {
 public:
  // neighbours: RelationsOfGap(sizes, 1), copies sharing their tables;
  // work_budget: the word operations its joins may take in all, since the
  // offsets a pair table allows beside a set are joined one by one.
  CycleSearch(const Dimensions& sizes, const std::vector<SlotTerms>& slots,
              const LayingRules& rules, std::vector<Relation> neighbours, int64_t work_budget);

  // Offsets whose margin is at least the given one, with the fewest extra
  // planks among them when asked (their count in excess); nothing when there
  // are none. progress receives the part of the first offsets tried. Once the
  // budget is spent every answer is nothing and OutOfWork says so.
  std::optional<std::vector<int32_t>> Solve(int64_t margin, bool fewest_planks, int64_t& excess,
                                            const std::function<void(double)>& progress);
  bool OutOfWork() const { return work_done_ > work_budget_; }
  // Planks are counted by these terms from the next Solve on; the same
  // pieces, other counts.
  void CountBy(const std::vector<SlotTerms>& slots) { slots_ = &slots; }

 private:
  // Takes out of the masks the offsets on no cycle; false when a slot is left
  // with none, or the budget is spent.
  bool KeepOffsetsWithNeighbours(std::vector<std::vector<CircularBits>>& masks);
  std::vector<int32_t> Reconstruct(int64_t first, int64_t excess,
                                   const std::vector<std::vector<CircularBits>>& reach,
                                   bool fewest_planks) const;

  Dimensions sizes_;
  const std::vector<SlotTerms>* slots_;
  LayingRules rules_;
  std::vector<Relation> neighbours_;  // slot s beside slot s + 1, the last beside the first
  int64_t threshold_ = 0;
  int64_t work_budget_, work_done_ = 0;
};
