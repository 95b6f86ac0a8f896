#include "core/offset_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/cycle_search.h"
#include "core/fit_terms.h"
#include "core/two_apart_search.h"
#include "core/user_text.h"

namespace {

// Word operations a search may take at worst: under a minute on this kind of
// machine; most searches end far sooner.
constexpr double kMaxWork = 4e10;
constexpr double kMaxTableBytes = 1 << 30;
// Offsets the search for rows two apart may try.
constexpr int64_t kMaxTwoApartSteps = 30'000'000;

// The largest margin from low to high that feasible allows; low always holds.
int64_t LargestMargin(int64_t low, int64_t high, const std::function<bool(int64_t)>& feasible) {
  while (low < high) {
    const int64_t middle = low + (high - low + 1) / 2;
    if (feasible(middle)) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

}  // namespace

bool BetterFit(const FitScore& a, const FitScore& b) {
  const int64_t unbounded = std::numeric_limits<int64_t>::max();
  const int64_t ma = a.margin.value_or(unbounded), mb = b.margin.value_or(unbounded);
  return ma > mb || (ma == mb && a.planks_to_buy < b.planks_to_buy);
}

namespace {

struct SearchCost {
  double work = 0;         // word operations
  double table_bytes = 0;  // the largest tables held at once
};

SearchCost CostOfSearch(const PlanValues& plan, int32_t slots) {
  const Dimensions sizes{plan.room_height, plan.plank_height, slots, FloorRows(plan)};
  const double plank_length = static_cast<double>(sizes.plank_length);
  // A set of offsets is a row of words, one bit per offset.
  const double words = std::ceil(plank_length / 64) + 1;
  // Spreading one set to the offsets allowed beside it: shifts by doubling in
  // rooms of two planks or more, otherwise a join of one table row per member.
  const double spread =
      sizes.Circular() ? words * (std::log2(plank_length) + 2) : plank_length * words;
  // One pass tries every first offset and spreads round every slot.
  const double pass = plank_length * slots * spread;
  // The passes: halving the margin's range (the plank length and the rules),
  // one per count of extra planks, and the last that picks the offsets.
  const double passes = std::log2(plank_length + 3e3) + 2 + slots + 1;
  // Rooms shorter than two planks first tabulate the stagger of every pair of
  // offsets for each row that differs, for the neighbours and rows two apart.
  const double rows_that_differ = std::min<double>(plank_length, sizes.floor_rows);
  const double tables = sizes.Circular() ? 0 : plank_length * plank_length * rows_that_differ * 3;
  // Those tables are 4-byte staggers, one per relation, at most three kept.
  const double table_bytes =
      sizes.Circular() ? 0 : 4.0 * plank_length * plank_length * std::min(slots, 3);
  return {pass * passes + tables, table_bytes};
}

}  // namespace

std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t first, int32_t last) {
  // A range's searches run one after another, so their work adds up.
  SearchCost total;
  for (int32_t slots = first; slots <= last; ++slots) {
    const SearchCost cost = CostOfSearch(plan, slots);
    total.work += cost.work;
    total.table_bytes = std::max(total.table_bytes, cost.table_bytes);
  }
  if (total.work <= kMaxWork && total.table_bytes <= kMaxTableBytes && plan.room_height >= 1)
    return std::nullopt;
  const std::string counts =
      std::to_string(first) + (first == last ? "" : "-" + std::to_string(last));
  return Say(
      "finding the offsets of {} slots for planks {} long in a room {} long would take about {} "
      "billion steps, more than {}",
      counts, plan.plank_height, plan.room_height, static_cast<int64_t>(total.work / 1e9),
      static_cast<int64_t>(kMaxWork / 1e9));
}

std::optional<FittedOffsets> FitOffsets(const PlanValues& plan, int32_t slots,
                                        const LayingRules& rules,
                                        const std::function<void(double)>& progress) {
  const Dimensions sizes{plan.room_height, plan.plank_height, slots, FloorRows(plan)};
  std::vector<SlotTerms> terms;
  for (int64_t s = 0; s < slots; ++s) terms.push_back(TermsOfSlot(sizes, s, rules));
  const int64_t plank_length = plan.plank_height;
  const int64_t low =
      -std::max({rules.min_piece, rules.min_stagger, rules.min_two_apart.value_or(0)});
  // Progress by search: each takes an equal share of the bar.
  const double searches = std::ceil(std::log2(static_cast<double>(plank_length - low + 1))) *
                              (rules.min_two_apart ? 2 : 1) +
                          3;
  double done = 0;
  auto part = [&](double fraction) {
    if (progress) progress((done + fraction) / searches);
  };
  int64_t excess = 0;

  CycleSearch cycle(sizes, terms, rules);
  auto cycle_allows = [&](int64_t margin) {
    const bool found = cycle.Solve(margin, false, excess, part).has_value();
    ++done;
    return found;
  };
  // The highest margin holds only when no piece is cut and no rows meet.
  bool unbounded = cycle_allows(plank_length);
  int64_t margin = unbounded ? plank_length : LargestMargin(low, plank_length - 1, cycle_allows);
  std::optional<std::vector<int32_t>> offsets;
  if (!rules.min_two_apart) {
    offsets = cycle.Solve(margin, true, excess, part);
  } else {
    // Rows two apart only add terms, so the margin without them bounds it.
    TwoApartSearch deep(sizes, terms, rules, kMaxTwoApartSteps);
    auto deep_allows = [&](int64_t tried) {
      const bool found = !deep.OutOfSteps() && deep.Solve(tried, false, excess, part).has_value();
      ++done;
      return found;
    };
    unbounded = unbounded && deep_allows(plank_length);
    if (!unbounded) margin = LargestMargin(low, std::min(margin, plank_length - 1), deep_allows);
    offsets = deep.Solve(margin, true, excess, part);
    if (deep.OutOfSteps()) return std::nullopt;
  }
  FittedOffsets fitted;
  fitted.offsets = *offsets;
  fitted.margin = unbounded ? std::nullopt : std::optional<int64_t>(margin);
  fitted.planks_to_buy = excess;
  for (const SlotTerms& slot : terms) fitted.planks_to_buy += slot.fewest;
  if (progress) progress(1);
  return fitted;
}
