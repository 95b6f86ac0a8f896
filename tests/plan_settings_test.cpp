// The plan the settings' fields make, and what a refused field may hold.
#include "core/plan_settings.h"

#include <gtest/gtest.h>

#include "core/plan_limits.h"
#include "core/plan_view.h"

namespace {

using Kind = FieldProblem::Kind;

// The gap is taken off both ends of each side, so 4200 becomes 4200 - 2 * 10 = 4180 and 3650
// becomes 3630. Spaces around a number are ignored, and comparing whole plans shows that no other
// value of the default moved.
TEST(PlanSettings, RoomLessTheGapAndTheRestAsItWas) {
  const auto read = ApplyRoom(DefaultPlan(), {.width = " 4200", .height = "3650 ", .gap = "10"});
  ASSERT_TRUE(std::holds_alternative<PlanValues>(read));
  PlanValues expected = DefaultPlan();
  expected.room_width = 4180;
  expected.room_height = 3630;
  EXPECT_EQ(std::get<PlanValues>(read), expected);
}

TEST(PlanSettings, FieldsOutsideTheirRangesAreNamedWithTheRange) {
  // Both ends are allowed: 0 and 100000001 are refused, while 100000000 gets past this check in
  // the next test.
  const WholeRange size{1, kMaxLength};
  // Each entry has one bad field. A number with too many digits for 64 bits is still out of range,
  // not "not whole". The gap's range depends on the room: in 100 by 60 a gap of 29 leaves 60 - 58
  // = 2, but 30 leaves nothing, hence 0 to 29.
  const struct {
    RoomEntry entry;
    FieldProblem problem;
  } cases[] = {
      {{"", "1", "0"}, {SettingsField::kRoomWidth, Kind::kEmpty, size}},
      {{"12a", "1", "0"}, {SettingsField::kRoomWidth, Kind::kNotWhole, size}},
      {{"1.5", "1", "0"}, {SettingsField::kRoomWidth, Kind::kNotWhole, size}},
      {{"0", "1", "0"}, {SettingsField::kRoomWidth, Kind::kOutOfRange, size}},
      {{"100", "-3", "0"}, {SettingsField::kRoomHeight, Kind::kOutOfRange, size}},
      {{"100000001", "1", "0"}, {SettingsField::kRoomWidth, Kind::kOutOfRange, size}},
      {{"99999999999999999999", "1", "0"}, {SettingsField::kRoomWidth, Kind::kOutOfRange, size}},
      {{"100", "60", "30"}, {SettingsField::kGap, Kind::kOutOfRange, {0, 29}}},
      {{"100", "60", "-1"}, {SettingsField::kGap, Kind::kOutOfRange, {0, 29}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry.width + " " + c.entry.height + " " + c.entry.gap);
    const auto read = ApplyRoom(DefaultPlan(), c.entry);
    // Must stop here on failure, since std::get throws when the variant holds the other type.
    ASSERT_TRUE(std::holds_alternative<FieldProblem>(read));
    EXPECT_EQ(std::get<FieldProblem>(read), c.problem);
  }
}

// A plan too big to draw names the field and the values that would pass: the
// range's end passes, one past it does not.
TEST(PlanSettings, APlanPastTheFrameBudgetNamesWhatWouldPass) {
  // Each side is within its own range, so only the size of the whole plan can refuse this entry.
  const auto room = ApplyRoom(DefaultPlan(), {"100000000", "100000000", "0"});
  ASSERT_TRUE(std::holds_alternative<FieldProblem>(room));
  const FieldProblem problem = std::get<FieldProblem>(room);
  EXPECT_EQ(problem.field, SettingsField::kRoomWidth);
  EXPECT_EQ(problem.kind, Kind::kPlanTooLarge);
  EXPECT_EQ(problem.range.min, 1);
  // Rebuilds by hand the plan the entry would have made. With no gap the room's sides go in
  // unchanged, so the reported maximum can be tried directly.
  PlanValues plan = DefaultPlan();
  plan.room_height = 100'000'000;
  plan.room_width = static_cast<int32_t>(problem.range.max);
  EXPECT_TRUE(PlanFitsLimits(plan));
  plan.room_width += 1;
  EXPECT_FALSE(PlanFitsLimits(plan));

  // For planks the limit is at the low end: the range's minimum is the narrowest width that fits
  // at height 1, and its maximum stays the general one.
  const auto plank = ApplyPlank(DefaultPlan(), {"1", "1"});
  ASSERT_TRUE(std::holds_alternative<FieldProblem>(plank));
  const FieldProblem narrow = std::get<FieldProblem>(plank);
  EXPECT_EQ(narrow.field, SettingsField::kPlankWidth);
  EXPECT_EQ(narrow.range.max, kMaxLength);
  plan = DefaultPlan();
  plan.plank_height = 1;
  plan.plank_width = static_cast<int32_t>(narrow.range.min);
  EXPECT_TRUE(PlanFitsLimits(plan));
  plan.plank_width -= 1;
  EXPECT_FALSE(PlanFitsLimits(plan));
}

// Commas, spaces and tabs separate offsets, and a comma with a space counts as one separator. An
// empty item or an empty list is refused. The count decides the length: "10,20" for 4 rows is
// filled up with zeros, and "5 6 7" for 1 row keeps only the 5.
TEST(PlanSettings, OffsetsListsAndCounts) {
  const struct {
    const char* count;
    const char* offsets;
    std::optional<std::vector<int32_t>> expected;  // nothing: the offsets field is refused
  } cases[] = {
      {"3", "10, -20 30", std::vector<int32_t>{10, -20, 30}},
      {"4", "10,20", std::vector<int32_t>{10, 20, 0, 0}},
      {"1", "5 6 7", std::vector<int32_t>{5}},
      {"2", " 0\t0 ", std::vector<int32_t>{0, 0}},
      {"2", "", std::nullopt},
      {"2", ",", std::nullopt},
      {"2", "1,,2", std::nullopt},
      {"2", "1,", std::nullopt},
      {"2", ",1", std::nullopt},
      {"2", "1 x", std::nullopt},
      {"2", "100000001", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.count) + " / " + c.offsets);
    // The last three fields are valid in every case, so a refusal can only come from the offsets.
    const auto read = ApplySlots(DefaultPlan(), {c.count, c.offsets, "300", "300", "0"});
    if (!c.expected) {
      ASSERT_TRUE(std::holds_alternative<FieldProblem>(read));
      EXPECT_EQ(std::get<FieldProblem>(read).field, SettingsField::kOffsets);
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<SlotsSettings>(read));
    const SlotsSettings& settings = std::get<SlotsSettings>(read);
    EXPECT_EQ(settings.plan.row_offsets, *c.expected);
    EXPECT_EQ(settings.plan.row_count, static_cast<int32_t>(c.expected->size()));
  }
}

TEST(PlanSettings, TheRulesComeFromTheirFields) {
  // Three different values, so that two fields read in each other's place would show. Zero is
  // accepted for the stagger.
  const auto read = ApplySlots(DefaultPlan(), {"2", "0 0", "250", "0", "90"});
  ASSERT_TRUE(std::holds_alternative<SlotsSettings>(read));
  EXPECT_EQ(std::get<SlotsSettings>(read).rules.min_piece, 250);
  EXPECT_EQ(std::get<SlotsSettings>(read).rules.min_stagger, 0);
  EXPECT_EQ(std::get<SlotsSettings>(read).plan.shortest_carried, 90);
  const auto negative = ApplySlots(DefaultPlan(), {"2", "0 0", "-1", "0", "0"});
  ASSERT_TRUE(std::holds_alternative<FieldProblem>(negative));
  EXPECT_EQ(std::get<FieldProblem>(negative).field, SettingsField::kMinPiece);
}

TEST(PlanSettings, FitGivesOffsetsWithTheReportsMarginOrWhyNot) {
  const auto read = ApplySlots(DefaultPlan(), {"3", "0", "300", "300", "0"});
  ASSERT_TRUE(std::holds_alternative<SlotsSettings>(read));
  SlotsSettings settings = std::get<SlotsSettings>(read);
  const FitOutcome fitted = FitSlots(settings);
  ASSERT_TRUE(std::holds_alternative<PlanValues>(fitted));
  const PlanValues& best = std::get<PlanValues>(fitted);
  EXPECT_EQ(best.row_count, 3);
  // FitSlots must agree with a direct FitPlan call given the same plan, count, rules and order.
  const PlanFit companion = FitPlan(settings.plan, 3, 3, settings.rules, FitOrder::kFewestPlanks);
  ASSERT_TRUE(companion.best);
  EXPECT_EQ(best, companion.plan) << "the companion's fit for that count";
  // A report without a margin counts as 0 here, so only a negative margin fails.
  EXPECT_GE(ReportPlan(best, settings.rules).margin.value_or(0), 0) << "three slots meet the rules";

  // The row count and the number of offsets are changed together to keep the plan consistent. With
  // this many rows the outcome is a message instead of a plan.
  settings.plan.row_count = 100'000;
  settings.plan.row_offsets.assign(100'000, 0);
  EXPECT_TRUE(std::holds_alternative<std::string>(FitSlots(settings)));
}

TEST(PlanView, AFittedRoomLiesRightOfThePanelInTheWindow) {
  for (const ClientSize client : {ClientSize{1200, 700}, ClientSize{640, 480}}) {
    PlanValues plan = DefaultPlan();
    plan.room_width = 60'000;
    plan.room_height = 30'000;
    // The room must start out of view, or the check after WithRoomInView would prove nothing.
    EXPECT_FALSE(RoomLiesInView(plan, client));
    plan = WithRoomInView(plan, client);
    EXPECT_TRUE(RoomLiesInView(plan, client));
    // The same shift is expected for both window sizes, so it does not depend on the client's
    // width.
    EXPECT_EQ(plan.shift_X, 200);
    EXPECT_GT(plan.scale, 0);
  }
}

}  // namespace
