// The best starting offsets: one per slot, from 0 to the plank length less 1,
// with the fewest planks to buy among those that meet every rule and the
// largest margin (the report's: the smallest of every cut piece less the
// minimum piece and every stagger less the minimum stagger) among them; or the
// largest margin first, and the fewest planks among those.
//
// A slot's rows follow from its offset alone (with every offcut carried they
// start at its offset less k room heights, modulo the plank length), so a
// slot's pieces depend on its own offset alone, and the joints of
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

enum class FitOrder {
  // Every rule met first, then the fewer planks, then the larger margin; where
  // no offsets meet the rules, the larger margin.
  kFewestPlanks,
  // The larger margin first (none is the largest), then the fewer planks.
  kWidestMargin,
};

bool BetterFit(const FitScore& a, const FitScore& b, FitOrder order);

struct FittedOffsets : FitScore {
  std::vector<int32_t> offsets;
  // The planks when each slot shares only its own leftovers between its rows:
  // what the cycle search orders by; planks_to_buy, with leftovers shared
  // between slots too, is no more.
  int64_t planks_own_leftovers = 0;
  // No offsets of this slot count and offcut rule that meet the rules need
  // fewer planks, however leftovers are shared: kUnbounded when none meet
  // them; nothing when not known (the widest margin first, or that search
  // cut off).
  std::optional<int64_t> planks_at_least;
};

// The offcut rules FitPlan tries for each slot count: with the fewest planks,
// every offcut carried and, with a shortest piece, those shorter set aside; with
// the widest margin, the plan's own.
std::vector<int32_t> OffcutRulesTried(const PlanValues& plan, const LayingRules& rules,
                                      FitOrder order);
// Why the searches for every slot count from first to last are not run, for
// the user to read: a room with no floor, or the work and memory they would
// take together; nothing when they are small enough.
std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t first, int32_t last,
                                       const LayingRules& rules, FitOrder order);
// The plan must lie within the plan limits and FitTooLarge must have found
// nothing for its slots. progress receives the part of the search done, 0 to 1.
// Nothing when the search grows too long for its budget.
// The plan's shortest offcut carried is kept. Planks are counted by each
// slot's own leftovers round the cycle, then by the report's count, with
// leftovers shared between slots, over whole layouts; the count given is the
// report's.
std::optional<FittedOffsets> FitOffsets(const PlanValues& plan, int32_t slots,
                                        const LayingRules& rules, FitOrder order,
                                        const std::function<void(double)>& progress = {});

// One slot count and offcut rule tried by FitPlan.
struct TriedFit {
  int32_t slot_count = 0;
  int32_t shortest_carried = 0;
  std::optional<FittedOffsets> fitted;  // nothing when its search grew too long
};

struct PlanFit {
  std::vector<TriedFit> tried;  // by slot count, each with every offcut carried first
  std::optional<size_t> best;   // in tried; nothing when every search was cut off
  PlanValues plan;              // the plan with the best slots, offsets and offcut rule
  // The least of the tried's planks_at_least, when every one is known.
  std::optional<int64_t> planks_at_least;
};

// The best layout of the plan over the slot counts first to last: with the
// fewest planks, each count with every offcut carried and with offcuts shorter
// than the shortest piece set aside; with the widest margin, the plan's own
// offcut rule alone. Ties go to the first tried. FitTooLarge must have found
// nothing for the range; progress receives the part of all the searches done,
// 0 to 1, one call at a time, from the threads they run on.
PlanFit FitPlan(const PlanValues& plan, int32_t first, int32_t last, const LayingRules& rules,
                FitOrder order, const std::function<void(double)>& progress = {});
