// The best offsets against every offset tried: for small plans the search must
// find the largest margin and, among its offsets, the fewest planks to buy.
#include <gtest/gtest.h>

#include "core/cycle_search.h"
#include "core/offset_fit.h"

namespace {

// The planks when each slot shares only its own leftovers between its rows.
int64_t PlanksOwnLeftovers(const PlanValues& plan, const PlanReport& report,
                           const LayingRules& rules) {
  int64_t planks = 0;
  for (int32_t s = 0; s < plan.row_count; ++s) {
    std::vector<LaidRow> rows;
    for (const FloorRow& row : report.rows)
      if (row.laid.slot == s) rows.push_back(row.laid);
    planks += SharePlanks(rows, plan.row_count, plan.room_height, plan.plank_height, rules.kerf)
                  .planks_to_buy;
  }
  return planks;
}

struct Exhaustive {
  FitScore own;     // the best by each slot's own leftovers, as the search counts
  FitScore shared;  // the best by the report's count
};

// Every offset of every slot from 0 to the plank length less 1, through the report.
Exhaustive TryEveryOffset(PlanValues plan, const LayingRules& rules, FitOrder order) {
  const FitScore worst{std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max()};
  Exhaustive best{worst, worst};
  std::vector<int32_t>& offsets = plan.row_offsets;
  std::fill(offsets.begin(), offsets.end(), 0);
  while (true) {
    const PlanReport report = ReportPlan(plan, rules);
    const FitScore own{report.margin, PlanksOwnLeftovers(plan, report, rules)};
    const FitScore shared{report.margin, report.planks_to_buy};
    if (BetterFit(own, best.own, order)) best.own = own;
    if (BetterFit(shared, best.shared, order)) best.shared = shared;
    size_t s = 0;
    while (s < offsets.size() && ++offsets[s] == plan.plank_height) offsets[s++] = 0;
    if (s == offsets.size()) return best;
  }
}

PlanValues Plan(int32_t room_width, int32_t room_height, int32_t plank_width, int32_t plank_length,
                int32_t slots) {
  // One zero offset per slot keeps the list as long as row_count; both searches choose their own
  // offsets.
  return {.scale = 1,
          .room_width = room_width,
          .room_height = room_height,
          .plank_width = plank_width,
          .plank_height = plank_length,
          .row_count = slots,
          .row_offsets = std::vector<int32_t>(slots, 0)};
}

// With the widest margin first the search is exact by each slot's own
// leftovers. With the fewest planks first it is exact by the report's count,
// with leftovers shared between slots, wherever it says it is (proven says
// whether it must say so), and its bound never lies above the best any
// offsets give.
void ExpectBest(const PlanValues& given, const LayingRules& rules, FitOrder order,
                bool proven = false) {
  const Exhaustive best = TryEveryOffset(given, rules, order);
  const std::optional<FittedOffsets> found = FitOffsets(given, given.row_count, rules, order);
  ASSERT_TRUE(found.has_value());
  const FittedOffsets& fitted = *found;
  EXPECT_LE(fitted.planks_to_buy, fitted.planks_own_leftovers);
  const bool met = !best.shared.margin || *best.shared.margin >= 0;
  if (order == FitOrder::kWidestMargin || !met) {
    EXPECT_EQ(fitted.margin, best.own.margin);
    EXPECT_EQ(fitted.planks_own_leftovers, best.own.planks_to_buy);
    if (fitted.margin == best.shared.margin) {
      EXPECT_GE(fitted.planks_to_buy, best.shared.planks_to_buy);
    }
  } else {
    ASSERT_TRUE(fitted.planks_at_least.has_value());
    EXPECT_LE(*fitted.planks_at_least, best.shared.planks_to_buy);
    EXPECT_GE(fitted.planks_to_buy, best.shared.planks_to_buy);
    const bool exact = fitted.planks_to_buy <= *fitted.planks_at_least;
    if (proven) {
      EXPECT_TRUE(exact);
    }
    if (exact) {
      EXPECT_EQ(fitted.planks_to_buy, best.shared.planks_to_buy);
      EXPECT_EQ(fitted.margin, best.shared.margin);
    }
  }
  // The offsets found give what the search says they give.
  PlanValues plan = given;
  plan.row_offsets = fitted.offsets;
  for (int32_t offset : fitted.offsets) {
    EXPECT_GE(offset, 0);
    EXPECT_LT(offset, plan.plank_height);
  }
  const PlanReport report = ReportPlan(plan, rules);
  EXPECT_EQ(report.margin, fitted.margin);
  EXPECT_EQ(report.planks_to_buy, fitted.planks_to_buy);
  EXPECT_EQ(PlanksOwnLeftovers(plan, report, rules), fitted.planks_own_leftovers);
}

PlanValues Carrying(PlanValues plan, int32_t shortest_carried) {
  plan.shortest_carried = shortest_carried;
  return plan;
}

std::string FormatSizes(const PlanValues& plan, const LayingRules& rules) {
  return "room " + std::to_string(plan.room_width) + "x" + std::to_string(plan.room_height) +
         ", plank " + std::to_string(plan.plank_width) + "x" + std::to_string(plan.plank_height) +
         ", " + std::to_string(plan.row_count) + " slots, rules " +
         std::to_string(rules.min_piece) + " " + std::to_string(rules.min_stagger) + " " +
         (rules.min_two_apart ? std::to_string(*rules.min_two_apart) : "-") + ", kerf " +
         std::to_string(rules.kerf) + ", shortest carried " + std::to_string(plan.shortest_carried);
}

TEST(OffsetFit, FindsWhatTryingEveryOffsetFinds) {
  const struct {
    const char* name;
    PlanValues plan;
    LayingRules rules;
  } cases[] = {
      {"one slot, long room", Plan(100, 130, 10, 40, 1), {10, 10, 0, std::nullopt}},
      {"two slots, rules met", Plan(100, 130, 10, 40, 2), {8, 10, 0, std::nullopt}},
      {"two slots, rules not met", Plan(100, 130, 10, 40, 2), {15, 18, 0, std::nullopt}},
      {"three slots, long room", Plan(95, 200, 10, 37, 3), {8, 9, 0, std::nullopt}},
      {"three slots, strict rules", Plan(95, 200, 10, 37, 3), {12, 14, 0, std::nullopt}},
      {"room shorter than two planks", Plan(60, 70, 10, 40, 2), {8, 10, 0, std::nullopt}},
      {"room shorter than a plank", Plan(60, 25, 10, 40, 2), {5, 5, 0, std::nullopt}},
      {"three slots, room of one and a half planks",
       Plan(80, 55, 10, 36, 3),
       {6, 8, 0, std::nullopt}},
      {"more slots than rows", Plan(25, 130, 10, 40, 3), {10, 10, 0, std::nullopt}},
      {"one row", Plan(10, 130, 10, 40, 2), {10, 10, 0, std::nullopt}},
      {"no rules", Plan(60, 100, 10, 30, 2), {0, 0, 0, std::nullopt}},
      {"rows two apart, one slot", Plan(100, 130, 10, 40, 1), {10, 10, 0, 12}},
      {"rows two apart, two slots", Plan(100, 130, 10, 40, 2), {8, 10, 0, 10}},
      {"rows two apart, three slots", Plan(95, 200, 10, 27, 3), {6, 6, 0, 6}},
      {"rows two apart, four slots", Plan(95, 200, 10, 12, 4), {2, 3, 0, 3}},
      {"rows two apart, short room", Plan(80, 55, 10, 36, 3), {6, 8, 0, 8}},
      {"short offcuts set aside, one slot",
       Carrying(Plan(100, 130, 10, 40, 1), 10),
       {10, 10, 0, std::nullopt}},
      {"short offcuts set aside, three slots",
       Carrying(Plan(95, 200, 10, 37, 3), 8),
       {8, 9, 0, std::nullopt}},
      {"short offcuts set aside, short room",
       Carrying(Plan(80, 55, 10, 36, 3), 6),
       {6, 8, 0, std::nullopt}},
      {"short offcuts set aside, rows two apart",
       Carrying(Plan(95, 200, 10, 27, 3), 6),
       {6, 6, 0, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (FitOrder order : {FitOrder::kWidestMargin, FitOrder::kFewestPlanks}) {
      SCOPED_TRACE(order == FitOrder::kWidestMargin ? "widest margin" : "fewest planks");
      ExpectBest(c.plan, c.rules, order, true);
    }
  }
}

// Sizes drawn from a fixed sequence, so that a failure repeats.
TEST(OffsetFit, FindsWhatTryingEveryOffsetFindsForVariedSizes) {
  uint32_t state = 12345;
  auto draw = [&state](int32_t low, int32_t high) {
    state = state * 1103515245 + 12345;
    return low + static_cast<int32_t>((state >> 8) % static_cast<uint32_t>(high - low + 1));
  };
  for (int i = 0; i < 400; ++i) {
    const int32_t slots = draw(1, 4);
    const int32_t plank_length = slots == 4   ? draw(6, 11)
                                 : slots == 3 ? draw(10, 22)
                                              : draw(10, 45);
    PlanValues plan = Plan(draw(5, 90), draw(3, 150), draw(4, 12), plank_length, slots);
    LayingRules rules{draw(0, plank_length), draw(0, plank_length / 2 + 2), 0, std::nullopt};
    if (i % 3 == 0) rules.min_two_apart = draw(0, plank_length / 2 + 2);
    if (i % 4 == 1) plan.shortest_carried = draw(1, plank_length);
    if (i % 5 == 2) rules.kerf = draw(1, 3);
    SCOPED_TRACE(FormatSizes(plan, rules));
    for (FitOrder order : {FitOrder::kWidestMargin, FitOrder::kFewestPlanks}) {
      SCOPED_TRACE(order == FitOrder::kWidestMargin ? "widest margin" : "fewest planks");
      ExpectBest(plan, rules, order);
    }
  }
}

// Over slot counts, offsets and the offcut rule: fit's fewest planks, and the
// margin among them, are what trying every combination gives, and fit says
// its count is exact.
TEST(OffsetFit, FitsWhatTryingEverySlotCountOffsetAndRuleFits) {
  // From two slots on, the first two rooms need a leftover of one slot to cut
  // another's first piece for their fewest.
  const struct {
    PlanValues plan;
    LayingRules rules;
    int32_t first, last;
  } cases[] = {
      {Plan(60, 70, 10, 40, 1), {8, 10, 0, std::nullopt}, 2, 3},
      {Plan(80, 55, 10, 36, 1), {6, 8, 0, std::nullopt}, 2, 3},
      {Plan(60, 130, 10, 40, 1), {10, 10, 0, std::nullopt}, 1, 3},
      {Plan(70, 95, 10, 30, 1), {7, 7, 2, std::nullopt}, 1, 3},
      {Plan(60, 100, 10, 26, 1), {6, 6, 0, 6}, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FormatSizes(c.plan, c.rules) + ", slots " + std::to_string(c.first) + "-" +
                 std::to_string(c.last));
    const FitOrder order = FitOrder::kFewestPlanks;
    const PlanFit fit = FitPlan(c.plan, c.first, c.last, c.rules, order);
    ASSERT_TRUE(fit.best.has_value());
    std::optional<FitScore> best;
    for (int32_t slots = c.first; slots <= c.last; ++slots) {
      for (int32_t shortest : OffcutRulesTried(c.plan, c.rules, order)) {
        PlanValues tried = Plan(c.plan.room_width, c.plan.room_height, c.plan.plank_width,
                                c.plan.plank_height, slots);
        tried.shortest_carried = shortest;
        const FitScore found = TryEveryOffset(tried, c.rules, order).shared;
        if (!best || BetterFit(found, *best, order)) best = found;
      }
    }
    const FittedOffsets& fitted = *fit.tried[*fit.best].fitted;
    EXPECT_EQ(fitted.planks_to_buy, best->planks_to_buy);
    EXPECT_EQ(fitted.margin, best->margin);
    ASSERT_TRUE(fit.planks_at_least.has_value());
    EXPECT_EQ(*fit.planks_at_least, best->planks_to_buy);
    EXPECT_EQ(ReportPlan(fit.plan, c.rules).planks_to_buy, best->planks_to_buy);
  }
}

// The rooms the fewest planks are shown on: every rule met with the length
// bound's count, the first with short offcuts set aside.
TEST(OffsetFit, TheFewestPlanksReachTheLengthBound) {
  const struct {
    PlanValues plan;
    int32_t last_slots;
    int64_t planks;
  } cases[] = {
      {Plan(4200, 3650, 193, 1380, 1), 8, 59},
      {Plan(6000, 4000, 200, 2000, 1), 4, 60},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(FormatSizes(c.plan, LayingRules{}));
    const PlanFit fit = FitPlan(c.plan, 1, c.last_slots, LayingRules{}, FitOrder::kFewestPlanks);
    ASSERT_TRUE(fit.best.has_value());
    const PlanReport report = ReportPlan(fit.plan, LayingRules{});
    EXPECT_TRUE(report.violations.empty());
    EXPECT_EQ(report.planks_to_buy, c.planks);
    EXPECT_EQ(report.length_bound, c.planks);
    EXPECT_EQ(fit.tried[*fit.best].fitted->planks_to_buy, c.planks);
  }
}

// A room shorter than two planks, where the offsets beside a set are joined
// row by row: the search stops once its budget is spent and answers nothing
// from then on, and with enough budget finds what the fit finds.
TEST(OffsetFit, TheJoinsStopAtTheirBudget) {
  const PlanValues plan = Plan(3250, 2780, 194, 2700, 3);
  const LayingRules rules;
  const Dimensions sizes{plan.room_height, plan.plank_height, plan.row_count, FloorRows(plan), 0};
  std::vector<SlotTerms> terms;
  for (int64_t s = 0; s < sizes.slots; ++s) terms.push_back(TermsOfSlot(sizes, s, rules).planks);
  int64_t excess = 0;

  CycleSearch starved(sizes, terms, rules, RelationsOfGap(sizes, 1), 1000);
  EXPECT_FALSE(starved.Solve(0, true, excess, {}).has_value());
  EXPECT_TRUE(starved.OutOfWork());
  EXPECT_FALSE(starved.Solve(-300, false, excess, {}).has_value());

  CycleSearch fed(sizes, terms, rules, RelationsOfGap(sizes, 1), 2'000'000'000);
  const auto offsets = fed.Solve(0, true, excess, {});
  ASSERT_TRUE(offsets.has_value());
  EXPECT_FALSE(fed.OutOfWork());
  PlanValues laid = plan;
  laid.row_offsets = *offsets;
  const PlanReport report = ReportPlan(laid, rules);
  ASSERT_TRUE(report.margin.has_value());
  EXPECT_GE(*report.margin, 0);
}

}  // namespace
