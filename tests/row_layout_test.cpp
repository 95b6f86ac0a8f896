// The row layout against the drawing's own procedure, played row by row, and
// any range of its rows against the whole layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/row_layout.h"

namespace {

// One pass after another, each slot carrying its next joint and plank number,
// and starting again at 0 after an offcut too short to carry.
std::vector<LaidRow> PlayRows(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, rh = plan.room_height,
                n = plan.row_count;
  std::vector<int64_t> w(plan.row_offsets.begin(), plan.row_offsets.end()), p(n, 0);
  std::vector<LaidRow> rows;
  for (int64_t x = pw; x <= plan.room_width + pw; x += n * pw) {
    for (int64_t s = 0; s < n; ++s) {
      LaidRow row{static_cast<int64_t>(rows.size()), s, x + (s - 1) * pw, x + s * pw, w[s], ph};
      row.first_plank = p[s] + 1;
      for (; w[s] < rh; w[s] += ph) ++row.planks;
      p[s] += row.planks;
      row.end = w[s];
      w[s] -= rh;
      row.offcut = w[s];
      row.set_aside = w[s] > 0 && w[s] < plan.shortest_carried;
      if (row.set_aside) w[s] = 0;
      rows.push_back(row);
    }
  }
  return rows;
}

struct Size {
  int32_t width;
  int32_t height;
};

// A floor at scale 1, which the layout does not read: the room, the plank (its
// height is its length along the rows) and one slot for each offset.
PlanValues Floor(Size room, Size plank, std::vector<int32_t> offsets,
                 int32_t shortest_carried = 0) {
  const auto slots = static_cast<int32_t>(offsets.size());
  return {.scale = 1,
          .room_width = room.width,
          .room_height = room.height,
          .plank_width = plank.width,
          .plank_height = plank.height,
          .row_count = slots,
          .row_offsets = std::move(offsets),
          .shortest_carried = shortest_carried};
}

const struct {
  const char* name;
  PlanValues plan;
} kPlans[] = {
    {"default plan", DefaultPlan()},
    {"blocks", Floor({.width = 20000, .height = 6000}, {.width = 70, .height = 350}, {0, 120})},
    {"plank longer than the room",
     Floor({.width = 2000, .height = 500}, {.width = 100, .height = 1380}, {100, 1300, -2000})},
    {"offsets many rooms past the far wall",
     Floor({.width = 3000, .height = 700}, {.width = 50, .height = 300}, {5000, 2100})},
    {"offsets far above the near wall",
     Floor({.width = 3000, .height = 700}, {.width = 50, .height = 300}, {-5000, -1})},
    {"room of no height",
     Floor({.width = 1000, .height = 0}, {.width = 40, .height = 300}, {-650, 80})},
    {"room of negative height",
     Floor({.width = 1000, .height = -700}, {.width = 40, .height = 300}, {-2000, -700, 90})},
    {"one plank a row", Floor({.width = 500, .height = 1215}, {.width = 10, .height = 1215}, {0})},
    {"short offcuts set aside",
     Floor({.width = 4200, .height = 3650}, {.width = 193, .height = 1380}, {0}, 300)},
    {"short offcuts set aside in three slots",
     Floor({.width = 9000, .height = 2780}, {.width = 70, .height = 1215}, {0, 400, 811}, 500)},
    {"every offcut set aside",
     Floor({.width = 3000, .height = 700}, {.width = 50, .height = 300}, {-5000, 120}, 300)},
    {"offcuts set aside past a short room",
     Floor({.width = 2000, .height = 500}, {.width = 100, .height = 1380}, {100, 1300}, 700)},
};

TEST(RowLayout, IsTheDrawingsProcedure) {
  for (const auto& c : kPlans) {
    SCOPED_TRACE(c.name);
    const std::vector<LaidRow> played = PlayRows(c.plan);
    EXPECT_EQ(LayOutRows(c.plan), played);
    EXPECT_EQ(LaidRowCount(c.plan), static_cast<int64_t>(played.size()));
  }
}

TEST(RowLayout, AnyRangeIsThatPartOfTheWholeLayout) {
  for (const auto& c : kPlans) {
    SCOPED_TRACE(c.name);
    const std::vector<LaidRow> whole = LayOutRows(c.plan);
    const auto count = static_cast<int64_t>(whole.size());
    for (int64_t first = 0; first < count; first += 7) {
      for (const int64_t length : {1, 2, 3, 13}) {
        SCOPED_TRACE("rows " + std::to_string(first) + " to " + std::to_string(first + length));
        const int64_t end = std::min(first + length, count);
        EXPECT_EQ(LayOutRowRange(c.plan, first, end),
                  std::vector<LaidRow>(whole.begin() + first, whole.begin() + end));
      }
    }
  }
}

// Rows start with a whole plank, then 490, then 980; the third row's offcut of
// 90 is set aside and the fourth starts with a whole plank again.
TEST(RowLayout, AnOffcutShorterThanTheRuleStartsTheNextRowWithAWholePlank) {
  const PlanValues plan =
      Floor({.width = 4200, .height = 3650}, {.width = 193, .height = 1380}, {0}, 300);
  const std::vector<LaidRow> rows = LayOutRows(plan);
  ASSERT_GE(rows.size(), 7u);
  const int64_t starts[] = {0, 490, 980, 0, 490, 980, 0};
  for (size_t i = 0; i < std::size(starts); ++i) {
    SCOPED_TRACE("row " + std::to_string(i));
    EXPECT_EQ(rows[i].start, starts[i]);
    EXPECT_EQ(rows[i].set_aside, i % 3 == 2);
  }
  EXPECT_EQ(rows[2].offcut, 90);
  PlanValues carried = plan;
  carried.shortest_carried = 0;
  EXPECT_EQ(LayOutRows(carried)[3].start, 90);
}

TEST(RowLayout, RangesAreCutToTheDrawnRows) {
  const PlanValues plan = kPlans[0].plan;
  const std::vector<LaidRow> whole = LayOutRows(plan);
  EXPECT_EQ(LayOutRowRange(plan, -5, 1000), whole);
  EXPECT_EQ(LayOutRowRange(plan, -5, 2), std::vector<LaidRow>(whole.begin(), whole.begin() + 2));
  EXPECT_TRUE(LayOutRowRange(plan, 5, 5).empty());
  EXPECT_TRUE(LayOutRowRange(plan, 9, 3).empty());
  EXPECT_TRUE(LayOutRowRange(plan, 18, 40).empty());
  PlanValues no_slots = plan;
  no_slots.row_count = 0;
  no_slots.row_offsets.clear();
  EXPECT_TRUE(LayOutRowRange(no_slots, 0, 10).empty());
  EXPECT_EQ(LaidRowCount(no_slots), 0);
}

// A hall's last rows laid out alone, their numbers carried over every row before.
TEST(RowLayout, TheLastRowsOfAHugeFloorCarryEveryRowBefore) {
  const PlanValues plan{.scale = 1,
                        .room_width = 100'000'000,
                        .room_height = 105'000,
                        .plank_width = 70,
                        .plank_height = 350,
                        .row_count = 3,
                        .row_offsets = {0, 120, 349}};
  const int64_t count = LaidRowCount(plan);
  ASSERT_EQ(count, 3 * (100'000'000 / 210 + 1));
  const std::vector<LaidRow> last = LayOutRowRange(plan, count - 3, count);
  ASSERT_EQ(last.size(), 3u);
  const int64_t passes_before = count / 3 - 1;
  for (int64_t s = 0; s < 3; ++s) {
    SCOPED_TRACE("slot " + std::to_string(s));
    // A room a whole number of planks high: every row of a slot looks the same.
    EXPECT_EQ(last[s].start, plan.row_offsets[s]);
    EXPECT_EQ(last[s].first_plank, passes_before * last[s].planks + 1);
    EXPECT_EQ(last[s].left, (count - 3 + s) * 70);
  }
  // With short offcuts set aside the rows repeat from each whole plank on,
  // and the last rows are where a walk over every row puts them.
  PlanValues aside = plan;
  aside.room_width = 2'000'000;
  aside.room_height = 1000;
  aside.shortest_carried = 100;
  const std::vector<LaidRow> walked = PlayRows(aside);
  const auto walked_count = static_cast<int64_t>(walked.size());
  EXPECT_EQ(LayOutRowRange(aside, walked_count - 3, walked_count),
            std::vector<LaidRow>(walked.end() - 3, walked.end()));
}

}  // namespace
