#include "core/offset_fit.h"

#include <algorithm>
#include <cmath>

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

std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t first, int32_t last) {
  // A range's searches run one after another, so their work adds up.
  double work = 0, table_bytes = 0;
  for (int32_t slots = first; slots <= last; ++slots) {
    const Dimensions d{plan.room_height, plan.plank_height, slots, FloorRows(plan)};
    const double ph = d.plank_length, words = std::ceil(ph / 64) + 1;
    const double spread = d.Circular() ? words * (std::log2(ph) + 2) : ph * words;
    const double pass = ph * slots * spread;
    const double passes = std::log2(ph + 3e3) + 2 + slots + 1;
    const double tables = d.Circular() ? 0 : ph * ph * std::min<double>(ph, d.floor_rows) * 3;
    work += pass * passes + tables;
    table_bytes =
        std::max(table_bytes, d.Circular() ? 0 : 4.0 * ph * ph * std::min<int64_t>(slots, 3));
  }
  if (work <= kMaxWork && table_bytes <= kMaxTableBytes && plan.room_height >= 1)
    return std::nullopt;
  const std::string counts =
      std::to_string(first) + (first == last ? "" : "-" + std::to_string(last));
  return Say(
      "finding the offsets of {} slots for planks {} long in a room {} long would take about {} "
      "billion steps, more than {}",
      counts, plan.plank_height, plan.room_height, static_cast<int64_t>(work / 1e9),
      static_cast<int64_t>(kMaxWork / 1e9));
}

std::optional<FittedOffsets> FitOffsets(const PlanValues& plan, int32_t slots,
                                        const LayingRules& rules,
                                        const std::function<void(double)>& progress) {
  const Dimensions d{plan.room_height, plan.plank_height, slots, FloorRows(plan)};
  std::vector<SlotTerms> terms;
  for (int64_t s = 0; s < slots; ++s) terms.push_back(TermsOfSlot(d, s, rules));
  const int64_t ph = plan.plank_height;
  const int64_t low =
      -std::max({rules.min_piece, rules.min_stagger, rules.min_two_apart.value_or(0)});
  // Progress by search: each takes an equal share of the bar.
  const double searches =
      std::ceil(std::log2(static_cast<double>(ph - low + 1))) * (rules.min_two_apart ? 2 : 1) + 3;
  double done = 0;
  auto part = [&](double fraction) {
    if (progress) progress((done + fraction) / searches);
  };
  int64_t excess = 0;

  CycleSearch cycle(d, terms, rules);
  auto cycle_allows = [&](int64_t margin) {
    const bool found = cycle.Solve(margin, false, excess, part).has_value();
    ++done;
    return found;
  };
  // The highest margin holds only when no piece is cut and no rows meet.
  bool unbounded = cycle_allows(ph);
  int64_t margin = unbounded ? ph : LargestMargin(low, ph - 1, cycle_allows);
  std::optional<std::vector<int32_t>> offsets;
  if (!rules.min_two_apart) {
    offsets = cycle.Solve(margin, true, excess, part);
  } else {
    // Rows two apart only add terms, so the margin without them bounds it.
    TwoApartSearch deep(d, terms, rules, kMaxTwoApartSteps);
    auto deep_allows = [&](int64_t tried) {
      const bool found = !deep.OutOfSteps() && deep.Solve(tried, false, excess, part).has_value();
      ++done;
      return found;
    };
    unbounded = unbounded && deep_allows(ph);
    if (!unbounded) margin = LargestMargin(low, std::min(margin, ph - 1), deep_allows);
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
