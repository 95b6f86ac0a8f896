#include "core/offset_fit.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <limits>
#include <mutex>
#include <numeric>
#include <thread>

#include "core/cycle_search.h"
#include "core/depth_first_search.h"
#include "core/fit_terms.h"
#include "core/user_text.h"

namespace {

// Word operations the searches of a range may take together, as estimated:
// a few seconds; most end far sooner.
constexpr double kMaxWork = 4e10;
// The pair tables a search holds. A plank too long for two-byte tables would
// need one larger than this.
constexpr double kMaxTableBytes = 400e6;
static_assert(kMaxTableBytes < 2.0 * (kLongestTabledPlank + 1) * (kLongestTabledPlank + 1));
// Word operations the joins of pair table rows may take in one search: a few
// seconds. How many rows a search joins depends on the rules more than on the
// sizes, so it is counted as the search goes rather than estimated.
constexpr int64_t kMaxJoinWork = 2'000'000'000;
// The pair tables of the searches for several slot counts that run side by
// side.
constexpr double kSideBySideTableBytes = 128e6;
// Offsets the search for rows two apart may try.
constexpr int64_t kMaxTwoApartSteps = 2'000'000;
// Offsets and whole layouts the search with leftovers shared between slots
// may try.
constexpr int64_t kMaxSharedSteps = 50'000;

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

// Layouts counted whole, with leftovers shared between slots: offsets that
// need fewer planks than the fitted ones, then the widest margin that keeps
// the fewest. The count is proven the fewest once the first search ends
// within its budget.
void ShareBetweenSlots(const PlanValues& plan, const LayingRules& rules,
                       const std::vector<SlotTerms>& terms, const std::vector<SlotTerms>& begun,
                       const std::vector<std::vector<FreeParts>>& parts,
                       const std::vector<Relation>& relations, FittedOffsets& fitted) {
  const int64_t plank_length = plan.plank_height;
  const Dimensions sizes{plan.room_height, plank_length, plan.row_count, FloorRows(plan),
                         plan.shortest_carried};
  DepthFirstSearch whole(sizes, begun, rules, relations, kMaxSharedSteps);
  // A layout's planks, as the report counts them, from its slots' parts.
  std::vector<int64_t> first_pieces, near_parts;
  auto count = [&](const std::vector<int32_t>& offsets) {
    first_pieces.clear();
    near_parts.clear();
    int64_t begun_planks = 0;
    for (size_t s = 0; s < offsets.size(); ++s) {
      const FreeParts& slot = parts[s][offsets[s]];
      begun_planks += slot.planks_begun;
      first_pieces.insert(first_pieces.end(), slot.first_pieces.begin(), slot.first_pieces.end());
      near_parts.insert(near_parts.end(), slot.near_parts.begin(), slot.near_parts.end());
    }
    return begun_planks + UnpairedFirstPieces(first_pieces, near_parts, plank_length, rules.kerf);
  };
  PlanValues laid = plan;
  auto adopt = [&](const std::vector<int32_t>& offsets, int64_t planks, int64_t margin) {
    fitted.offsets = offsets;
    fitted.planks_to_buy = planks;
    fitted.margin = margin;
    fitted.planks_own_leftovers = 0;
    for (size_t s = 0; s < terms.size(); ++s)
      fitted.planks_own_leftovers += terms[s].fewest + terms[s].excess[offsets[s]];
  };
  int64_t planks = fitted.planks_to_buy;
  if (const auto fewer = whole.Fewer(0, planks, count)) {
    laid.row_offsets = *fewer;
    adopt(*fewer, planks, ReportPlan(laid, rules).margin.value_or(0));
  }
  if (whole.OutOfSteps()) return;
  fitted.planks_at_least = planks;
  auto keeps = [&](int64_t margin) {
    int64_t at_most = planks + 1;
    return whole.Fewer(margin, at_most, count).has_value();
  };
  const int64_t widest = LargestMargin(*fitted.margin, plank_length - 1, keeps);
  int64_t at_most = planks + 1;
  if (widest > *fitted.margin && !whole.OutOfSteps()) {
    if (const auto offsets = whole.Fewer(widest, at_most, count)) adopt(*offsets, planks, widest);
  }
}

}  // namespace

bool BetterFit(const FitScore& a, const FitScore& b, FitOrder order) {
  const int64_t unbounded = std::numeric_limits<int64_t>::max();
  const int64_t ma = a.margin.value_or(unbounded), mb = b.margin.value_or(unbounded);
  const bool widest = ma > mb || (ma == mb && a.planks_to_buy < b.planks_to_buy);
  if (order == FitOrder::kWidestMargin || (ma < 0 && mb < 0)) return widest;
  if ((ma >= 0) != (mb >= 0)) return ma >= 0;
  return a.planks_to_buy < b.planks_to_buy || (a.planks_to_buy == b.planks_to_buy && ma > mb);
}

namespace {

struct SearchCost {
  double work = 0;         // word operations
  double table_bytes = 0;  // the largest tables held at once
};

SearchCost CostOfSearch(const PlanValues& plan, int32_t slots, int32_t shortest_carried,
                        bool two_apart) {
  const Dimensions sizes{plan.room_height, plan.plank_height, slots, FloorRows(plan),
                         shortest_carried};
  const double plank_length = static_cast<double>(sizes.plank_length);
  // A set of offsets is a row of words, one bit per offset.
  const double words = std::ceil(plank_length / 64) + 1;
  // Spreading one set to the offsets allowed beside it: shifts by doubling in
  // rooms of two planks or more with every offcut carried; otherwise joins of
  // pair table rows, counted against kMaxJoinWork as the search goes.
  const double spread = words * (std::log2(plank_length) + 2);
  // One pass tries every first offset and spreads round every slot.
  const double pass = plank_length * slots * spread;
  // The passes: halving the margin's range (the plank length and the rules),
  // one per count of extra planks, and the last that picks the offsets.
  const double passes = std::log2(plank_length + 3e3) + 2 + slots + 1;
  // Otherwise each pair table compares every pair of offsets once per row it
  // covers, and holds two bytes a pair and a bit a pair each way it is read.
  double tables = 0, table_bytes = 0;
  for (int64_t gap = 1; gap <= (two_apart ? 2 : 1); ++gap) {
    for (int64_t rows : TabledRowsMet(sizes, gap)) {
      tables +=
          plank_length * plank_length * std::min<double>(static_cast<double>(rows), plank_length);
      table_bytes += plank_length * plank_length * (2 + 2.0 / 8);
    }
  }
  return {pass * passes + tables, table_bytes};
}

}  // namespace

std::vector<int32_t> OffcutRulesTried(const PlanValues& plan, const LayingRules& rules,
                                      FitOrder order) {
  if (order == FitOrder::kWidestMargin) return {plan.shortest_carried};
  if (rules.min_piece > 0) return {0, static_cast<int32_t>(rules.min_piece)};
  return {0};
}

std::optional<std::string> FitTooLarge(const PlanValues& plan, int32_t first, int32_t last,
                                       const LayingRules& rules, FitOrder order) {
  if (plan.room_width <= 0 || plan.room_height <= 0) {
    return Say("the room is {} x {}: there is no floor to lay, so no offsets to find",
               plan.room_width, plan.room_height);
  }
  // A range's searches run one after another, so their work adds up.
  SearchCost total;
  int64_t searches = 0;
  for (int32_t slots = first; slots <= last; ++slots) {
    for (int32_t shortest : OffcutRulesTried(plan, rules, order)) {
      const SearchCost cost = CostOfSearch(plan, slots, shortest, rules.min_two_apart.has_value());
      total.work += cost.work;
      total.table_bytes = std::max(total.table_bytes, cost.table_bytes);
      ++searches;
    }
  }
  const std::string counts =
      first == last ? std::to_string(first) : std::to_string(first) + "-" + std::to_string(last);
  // A range reads as many slots, one count as its number says.
  const int64_t number = first == last ? first : last;
  if (total.work > kMaxWork) {
    return SayPlural(
        "fit would try each of {} offsets per slot, 1 mm apart, for {} slot ({} searches): "
        "about {} billion steps, more than the {} billion it takes on; try fewer slots",
        "fit would try each of {} offsets per slot, 1 mm apart, for {} slots ({} searches): "
        "about {} billion steps, more than the {} billion it takes on; try fewer slots",
        number, plan.plank_height, counts, searches,
        static_cast<int64_t>(std::ceil(total.work / 1e9)), static_cast<int64_t>(kMaxWork / 1e9));
  }
  if (total.table_bytes > kMaxTableBytes) {
    return SayPlural(
        "fit would tabulate every pair of the {} offsets per slot for {} slot: about {} MB, "
        "more than the {} MB it takes on; try fewer slots",
        "fit would tabulate every pair of the {} offsets per slot for {} slots: about {} MB, "
        "more than the {} MB it takes on; try fewer slots",
        number, plan.plank_height, counts, static_cast<int64_t>(std::ceil(total.table_bytes / 1e6)),
        static_cast<int64_t>(kMaxTableBytes / 1e6));
  }
  return std::nullopt;
}

std::optional<FittedOffsets> FitOffsets(const PlanValues& plan, int32_t slots,
                                        const LayingRules& rules, FitOrder order,
                                        const std::function<void(double)>& progress) {
  const Dimensions sizes{plan.room_height, plan.plank_height, slots, FloorRows(plan),
                         plan.shortest_carried};
  std::vector<SlotTerms> terms, begun;
  std::vector<std::vector<FreeParts>> parts;
  for (int64_t s = 0; s < slots; ++s) {
    SlotTermsPair pair = TermsOfSlot(sizes, s, rules);
    terms.push_back(std::move(pair.planks));
    begun.push_back(std::move(pair.begun));
    parts.push_back(std::move(pair.parts));
  }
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

  // Every search reads the same pair tables.
  const std::vector<Relation> neighbours = RelationsOfGap(sizes, 1);
  std::vector<Relation> relations = neighbours;
  if (rules.min_two_apart) {
    for (const Relation& relation : RelationsOfGap(sizes, 2)) relations.push_back(relation);
  }
  CycleSearch cycle(sizes, terms, rules, neighbours, kMaxJoinWork);
  std::optional<DepthFirstSearch> deep;
  if (rules.min_two_apart) deep.emplace(sizes, terms, rules, relations, kMaxTwoApartSteps);
  // Offsets whose margin is at least the given one, with the fewest extra
  // planks among them (their count in excess) when asked.
  auto solve = [&](bool rows_two_apart, int64_t margin, bool fewest_planks, int64_t& excess) {
    std::optional<std::vector<int32_t>> found;
    if (!rows_two_apart) {
      found = cycle.Solve(margin, fewest_planks, excess, part);
    } else if (!deep->OutOfSteps()) {
      found = deep->Solve(margin, fewest_planks, excess, part);
    }
    ++done;
    return found;
  };
  const bool two_apart = deep.has_value();
  int64_t excess = 0;
  std::optional<std::vector<int32_t>> offsets;
  bool unbounded = false;
  int64_t margin = 0;
  if (order == FitOrder::kFewestPlanks && (offsets = solve(two_apart, 0, true, excess))) {
    // The fewest planks with every rule met, then the widest margin that keeps them.
    const int64_t least = excess;
    auto keeps_least = [&](int64_t tried) {
      int64_t tried_excess = 0;
      return solve(two_apart, tried, true, tried_excess) && tried_excess == least;
    };
    unbounded = keeps_least(plank_length);
    margin = unbounded ? plank_length : LargestMargin(0, plank_length - 1, keeps_least);
  } else {
    // The widest margin, which the neighbours alone bound: rows two apart only add terms.
    auto allows = [&](bool rows_two_apart) {
      return [&, rows_two_apart](int64_t tried) {
        return solve(rows_two_apart, tried, false, excess).has_value();
      };
    };
    // The highest margin holds only when no piece is cut and no rows meet.
    unbounded = allows(false)(plank_length);
    margin = unbounded ? plank_length : LargestMargin(low, plank_length - 1, allows(false));
    if (two_apart) {
      unbounded = unbounded && allows(true)(plank_length);
      if (!unbounded) margin = LargestMargin(low, std::min(margin, plank_length - 1), allows(true));
    }
  }
  offsets = solve(two_apart, margin, true, excess);
  if (cycle.OutOfWork() || (deep && deep->OutOfSteps())) return std::nullopt;
  const bool rules_met = unbounded || margin >= 0;

  FittedOffsets fitted;
  fitted.offsets = *offsets;
  fitted.margin = unbounded ? std::nullopt : std::optional<int64_t>(margin);
  fitted.planks_own_leftovers = excess;
  for (const SlotTerms& slot : terms) fitted.planks_own_leftovers += slot.fewest;
  // Leftovers shared between slots may save more than each slot's own.
  PlanValues laid = plan;
  laid.row_count = slots;
  laid.row_offsets = fitted.offsets;
  fitted.planks_to_buy = ReportPlan(laid, rules).planks_to_buy;
  if (order == FitOrder::kFewestPlanks && !rules_met) fitted.planks_at_least = kUnbounded;
  if (order == FitOrder::kFewestPlanks && rules_met) {
    // However leftovers are shared, a layout buys every plank it begins: the
    // fewest begun by offsets that meet the rules bound every layout's count.
    cycle.CountBy(begun);
    if (deep) deep->CountBy(begun);
    int64_t least_begun = 0;
    if (solve(two_apart, 0, true, least_begun)) {
      for (const SlotTerms& slot : begun) least_begun += slot.fewest;
      fitted.planks_at_least = least_begun;
      if (fitted.margin && fitted.planks_to_buy > least_begun)
        ShareBetweenSlots(laid, rules, terms, begun, parts, relations, fitted);
    }
  }
  if (progress) progress(1);
  return fitted;
}

PlanFit FitPlan(const PlanValues& plan, int32_t first, int32_t last, const LayingRules& rules,
                FitOrder order, const std::function<void(double)>& progress) {
  PlanFit fit;
  std::vector<PlanValues> plans;
  double widest_tables = 0;
  for (int32_t slots = first; slots <= last; ++slots) {
    for (int32_t shortest : OffcutRulesTried(plan, rules, order)) {
      PlanValues& tried = plans.emplace_back(plan);
      tried.row_count = slots;
      tried.row_offsets.assign(slots, 0);
      tried.shortest_carried = shortest;
      fit.tried.push_back(TriedFit{slots, shortest, std::nullopt});
      widest_tables = std::max(
          widest_tables,
          CostOfSearch(plan, slots, shortest, rules.min_two_apart.has_value()).table_bytes);
    }
  }

  // The searches are independent: they run side by side as far as the
  // processors and the memory their tables take allow.
  const size_t count = fit.tried.size();
  const size_t memory_allows =
      widest_tables * count <= kSideBySideTableBytes
          ? count
          : static_cast<size_t>(std::max(1.0, std::floor(kSideBySideTableBytes / widest_tables)));
  const size_t workers =
      std::min({count, memory_allows, size_t{std::max(1u, std::thread::hardware_concurrency())}});
  std::vector<double> parts(count, 0);
  std::mutex reporting;
  std::exception_ptr failure;
  std::atomic<size_t> next{0};
  auto search = [&] {
    for (size_t i = next++; i < count; i = next++) {
      try {
        fit.tried[i].fitted =
            FitOffsets(plans[i], plans[i].row_count, rules, order, [&, i](double done) {
              const std::lock_guard lock(reporting);
              parts[i] = done;
              if (progress) progress(std::accumulate(parts.begin(), parts.end(), 0.0) / count);
            });
      } catch (...) {
        const std::lock_guard lock(reporting);
        if (!failure) failure = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (size_t w = 1; w < workers; ++w) helpers.emplace_back(search);
    search();
  }
  if (failure) std::rethrow_exception(failure);

  fit.planks_at_least = kUnbounded;
  for (size_t i = 0; i < count; ++i) {
    const std::optional<FittedOffsets>& fitted = fit.tried[i].fitted;
    if (fitted && fitted->planks_at_least && fit.planks_at_least) {
      fit.planks_at_least = std::min(*fit.planks_at_least, *fitted->planks_at_least);
    } else {
      fit.planks_at_least.reset();
    }
    if (!fitted) continue;
    if (!fit.best || BetterFit(*fitted, *fit.tried[*fit.best].fitted, order)) {
      fit.best = i;
      fit.plan = plans[i];
      fit.plan.row_offsets = fitted->offsets;
    }
  }
  return fit;
}
