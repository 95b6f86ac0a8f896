// The best offsets against every offset tried: for small plans the search must
// find the largest margin and, among its offsets, the fewest planks to buy.
#include <gtest/gtest.h>

#include "core/offset_fit.h"

namespace {

// Every offset of every slot from 0 to the plank length less 1, through the report.
FitScore Exhaustive(PlanValues plan, const LayingRules& rules) {
  FitScore best{std::numeric_limits<int64_t>::min(), 0};
  std::vector<int32_t>& offsets = plan.row_offsets;
  std::fill(offsets.begin(), offsets.end(), 0);
  while (true) {
    const PlanReport report = ReportPlan(plan, rules);
    const FitScore score{report.margin, report.planks_to_buy};
    if (BetterFit(score, best)) best = score;
    size_t s = 0;
    while (s < offsets.size() && ++offsets[s] == plan.plank_height) offsets[s++] = 0;
    if (s == offsets.size()) return best;
  }
}

PlanValues Plan(int32_t room_width, int32_t room_height, int32_t plank_width, int32_t plank_length,
                int32_t slots) {
  return {.scale = 1,
          .room_width = room_width,
          .room_height = room_height,
          .plank_width = plank_width,
          .plank_height = plank_length,
          .row_count = slots,
          .row_offsets = std::vector<int32_t>(slots, 0)};
}

void ExpectBest(const PlanValues& given, const LayingRules& rules) {
  const FitScore best = Exhaustive(given, rules);
  const std::optional<FittedOffsets> found = FitOffsets(given, given.row_count, rules);
  ASSERT_TRUE(found.has_value());
  const FittedOffsets& fitted = *found;
  EXPECT_EQ(fitted.margin, best.margin);
  EXPECT_EQ(fitted.planks_to_buy, best.planks_to_buy);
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
}

std::string FormatSizes(const PlanValues& plan, const LayingRules& rules) {
  return "room " + std::to_string(plan.room_width) + "x" + std::to_string(plan.room_height) +
         ", plank " + std::to_string(plan.plank_width) + "x" + std::to_string(plan.plank_height) +
         ", " + std::to_string(plan.row_count) + " slots, rules " +
         std::to_string(rules.min_piece) + " " + std::to_string(rules.min_stagger) + " " +
         (rules.min_two_apart ? std::to_string(*rules.min_two_apart) : "-");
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
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectBest(c.plan, c.rules);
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
    const PlanValues plan = Plan(draw(5, 90), draw(3, 150), draw(4, 12), plank_length, slots);
    LayingRules rules{draw(0, plank_length), draw(0, plank_length / 2 + 2), 0, std::nullopt};
    if (i % 3 == 0) rules.min_two_apart = draw(0, plank_length / 2 + 2);
    SCOPED_TRACE(FormatSizes(plan, rules));
    ExpectBest(plan, rules);
  }
}

}  // namespace
