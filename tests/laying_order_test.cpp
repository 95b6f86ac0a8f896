// The rows in laying order: a room worked by hand, and what must hold for any
// plan: every piece of the cut list laid once, each row filling the room's
// length, and every kept offcut beginning the row it is kept for.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "companion/laying_order.h"
#include "core/plan_report.h"
#include "support/plan_of.h"

namespace {

std::vector<LayingStep> Steps(const PlanValues& plan) {
  const PlanReport report = ReportPlan(plan, LayingRules{});
  return LayingOrder(plan, report, CutList(plan, report));
}

// Two slots, offsets 0 and 450, planks 900 in a room 2000 long: slot 0's rows
// begin with whole planks, then with the rest of its last row's plank; slot 1's
// first piece is cut from slot 0's plank 5, whose rest row 2 lays last.
TEST(LayingOrder, RoomWorkedByHand) {
  const std::vector<LayingStep> steps = Steps(Plan(1000, 2000, 300, 900, {0, 450}));
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_FALSE(steps[0].first);
  EXPECT_EQ(steps[0].whole, 2);
  EXPECT_EQ(steps[0].first_whole, "0/1");
  EXPECT_EQ(steps[0].last_whole, "0/2");
  ASSERT_TRUE(steps[0].last);
  EXPECT_EQ(steps[0].last->length, 200);
  EXPECT_EQ(steps[0].last->from, "0/3");
  ASSERT_EQ(steps[0].kept.size(), 1u);
  EXPECT_EQ(steps[0].kept[0].length, 700);
  EXPECT_EQ(steps[0].kept[0].of, "0/3");
  EXPECT_EQ(steps[0].kept[0].row, 2);

  ASSERT_TRUE(steps[1].first);
  EXPECT_EQ(steps[1].first->length, 450);
  EXPECT_EQ(steps[1].first->from, "0/5");
  ASSERT_FALSE(steps[1].kept.empty());
  EXPECT_EQ(steps[1].kept[0].length, std::nullopt) << "the rest, whatever the saw leaves";
  EXPECT_EQ(steps[1].kept[0].of, "0/5");
  EXPECT_EQ(steps[1].kept[0].row, 2);
  ASSERT_TRUE(steps[2].first);
  EXPECT_EQ(steps[2].first->length, 700);
  EXPECT_EQ(steps[2].first->from, "rest of 0/3");
  ASSERT_TRUE(steps[2].last);
  EXPECT_EQ(steps[2].last->from, "0/5");
  EXPECT_EQ(steps[3].width, 100) << "the last row is what is left of the room";
}

struct AnyPlan {
  const char* name;
  PlanValues plan;
};

class LayingOrderOfAnyPlan : public testing::TestWithParam<AnyPlan> {};

TEST_P(LayingOrderOfAnyPlan, LaysEveryPieceOnceAndKeepsWhatALaterRowCuts) {
  const PlanValues& plan = GetParam().plan;
  const PlanReport report = ReportPlan(plan, LayingRules{});
  const std::vector<SlotCuts> cuts = CutList(plan, report);
  const std::vector<LayingStep> steps = LayingOrder(plan, report, cuts);
  ASSERT_EQ(steps.size(), report.rows.size());

  size_t cut_pieces = 0, left_over = 0;
  for (const SlotCuts& slot : cuts) {
    cut_pieces += slot.pieces.size();
    left_over += slot.left_over.size();
  }
  size_t laid = 0, kept = 0;
  std::map<int64_t, const LayingStep*> by_row;
  for (size_t i = 0; i < steps.size(); ++i) {
    const LayingStep& step = steps[i];
    EXPECT_EQ(step.row, report.rows[i].laid.index) << "laid in the report's order";
    by_row[step.row] = &step;
    const int64_t length = (step.first ? step.first->length : 0) + step.whole * plan.plank_height +
                           (step.last ? step.last->length : 0);
    EXPECT_EQ(length, plan.room_height) << "row " << step.row;
    laid += (step.first ? 1 : 0) + static_cast<size_t>(step.whole) + (step.last ? 1 : 0);
    kept += step.kept.size();
  }
  EXPECT_EQ(laid, cut_pieces);
  size_t going_on = 0;
  for (const LayingStep& step : steps) {
    for (const KeptPiece& piece : step.kept) {
      if (!piece.row) continue;
      ++going_on;
      ASSERT_GT(*piece.row, step.row);
      const LayingStep& later = *by_row.at(*piece.row);
      const bool begins = later.first && later.first->from == "rest of " + piece.of;
      if (piece.length) {  // an offcut that begins the slot's next row
        EXPECT_EQ(later.slot, step.slot);
        ASSERT_TRUE(begins) << "row " << *piece.row;
        // An offcut longer than the room gives the row all of its length.
        EXPECT_EQ(later.first->length, std::min<int64_t>(*piece.length, plan.room_height));
      } else {
        EXPECT_TRUE(begins || (later.last && later.last->from == piece.of))
            << piece.of << " in row " << *piece.row;
      }
    }
  }
  EXPECT_EQ(kept - going_on, left_over) << "every spare piece is named once";
}

INSTANTIATE_TEST_SUITE_P(
    Plans, LayingOrderOfAnyPlan,
    testing::Values(AnyPlan{"default", DefaultPlan()},
                    AnyPlan{"trial_room", Plan(4180, 3630, 193, 1380, {1230, 360, 870, 1230, 870})},
                    AnyPlan{"one_slot", Plan(2000, 5000, 200, 1200, {500})},
                    AnyPlan{"offsets_zero", Plan(3000, 2430, 194, 1215, {0, 0, 0})},
                    AnyPlan{"shorter_than_a_plank", Plan(1500, 700, 190, 1200, {300, 900})},
                    AnyPlan{"hall", Plan(30000, 20000, 194, 1215, {0, 0})}),
    [](const testing::TestParamInfo<AnyPlan>& info) { return std::string(info.param.name); });

}  // namespace
