// The plan in numbers: the rows on the floor, the count to buy, the shortest
// cut piece, joint distances, broken rules and the cut list, checked on the
// default plan, on a plan worked by hand, and by what must hold for any plan.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

#include "core/cut_list.h"
#include "core/plan_report.h"
#include "plan/game.h"
#include "support/plan_of.h"

namespace {

using Rule = Violation::Rule;

// Worked by hand: rows 0 to 3 of 300, the last 100 wide; slot 0 starts at 0, slot 1 at 450.
const PlanValues kHandPlan = Plan(1000, 2000, 300, 900, {0, 450});

// Pieces run on from one row of a slot to its next. Slot 0 has 9 rows of 2780, 25020 in all, which
// takes 21 planks of 1215; slot 1 has 8 rows, 22240, which takes 19. Together that is the 40 to
// buy.
TEST(PlanReport, DefaultPlan) {
  const PlanReport report = ReportPlan(CGame().CurrentPlan(), LayingRules{});
  ASSERT_EQ(report.rows.size(), 17u) << "row 17 lies wholly past the right wall";
  // 16 rows of 194 cover 3104 of the 3250, which leaves 146 for the last one.
  EXPECT_EQ(report.rows.back().width, 146);
  EXPECT_EQ(report.planks_to_buy, 40);
  // Row 12 is slot 0's seventh row. By its end 7 * 2780 = 19460 has been laid, 20 more than 16
  // whole planks, so that row ends with a piece of 20.
  EXPECT_EQ(report.shortest_piece, 20);
  EXPECT_EQ(report.shortest_piece_row, 12);
  EXPECT_EQ(report.smallest_stagger, 0);
  EXPECT_EQ(report.smallest_stagger_row, 0);
  // The margin is the smallest amount by which a measured value exceeds its minimum, negative when
  // a rule is broken. Both offsets are 0, so rows 0 and 1 have their joints side by side, and 0
  // against the default minimum of 300 gives -300.
  EXPECT_EQ(report.margin, -300);
  EXPECT_FALSE(report.rows.back().stagger) << "the last row on the floor has no neighbour";
  // Waste is the share of the bought area that does not end up on the floor: 9428400 bought less
  // 9035000 of room is 393400, about 4.17 percent.
  EXPECT_NEAR(report.waste_percent, (40.0 * 194 * 1215 - 3250.0 * 2780) / (40.0 * 194 * 1215) * 100,
              1e-9);
}

TEST(PlanReport, PlanWorkedByHand) {
  const PlanReport report = ReportPlan(kHandPlan, LayingRules{});
  ASSERT_EQ(report.rows.size(), 4u);
  // Row 0 is laid as 900, 900 and 200, leaving 700, which opens row 2. Row 2 goes on with 900 and
  // 400 and leaves 500. planks counts the planks newly started in a row, so the 700 is not counted
  // again and row 2 has 2. A first piece of 0 means that the row starts with a whole plank at the
  // wall.
  const struct {
    int64_t width, first, last, planks, offcut;
    std::optional<int64_t> stagger;
  } rows[] = {{300, 0, 200, 3, 700, 450},
              {300, 450, 650, 2, 250, 250},
              {300, 700, 400, 2, 500, 450},
              {100, 250, 850, 2, 50, std::nullopt}};
  for (size_t r = 0; r < 4; ++r) {
    SCOPED_TRACE("row " + std::to_string(r));
    EXPECT_EQ(report.rows[r].width, rows[r].width);
    EXPECT_EQ(report.rows[r].laid.FirstPiece(), rows[r].first);
    EXPECT_EQ(report.rows[r].laid.LastPiece(), rows[r].last);
    EXPECT_EQ(report.rows[r].laid.planks, rows[r].planks);
    EXPECT_EQ(report.rows[r].laid.offcut, rows[r].offcut);
    EXPECT_EQ(report.rows[r].stagger, rows[r].stagger);
  }
  EXPECT_EQ(report.planks_to_buy, 9)
      << "9 numbered: slot 1's first piece of 450 comes from the 500 left of slot 0's plank 5";
  // The first piece of 0 in row 0 is no piece at all and must not count as the shortest.
  EXPECT_EQ(report.shortest_piece, 200);
  EXPECT_EQ(report.smallest_stagger, 250);
  EXPECT_EQ(report.smallest_stagger_row, 1);
  EXPECT_EQ(report.margin, -100);
  // The rules are given in the order piece, stagger, last row, two apart. With the first three at
  // 0, just the last can bind: 200 - 250 = -50.
  EXPECT_EQ(ReportPlan(kHandPlan, {0, 0, 0, 250}).margin, -50)
      << "rows 0 and 2 have joints 200 apart, which counts only when asked";
  // Violations come in row order, each with the value found. Row 1's stagger comes from its joints
  // at 450 and 1350 against row 2's at 700 and 1600, which are 250 apart.
  const std::vector<std::tuple<Rule, int64_t, int64_t>> broken = {
      {Rule::kMinPiece, 0, 200}, {Rule::kMinStagger, 1, 250}, {Rule::kMinPiece, 3, 250}};
  ASSERT_EQ(report.violations.size(), broken.size());
  for (size_t i = 0; i < broken.size(); ++i) {
    EXPECT_EQ(
        std::tuple(report.violations[i].rule, report.violations[i].row, report.violations[i].value),
        broken[i]);
  }
}

TEST(PlanReport, RulesFollowTheGivenMinimums) {
  const struct {
    const char* name;
    PlanValues plan;
    LayingRules rules;
    // A minimum is met by an equal value: 200 and 250 are exactly the shortest piece and smallest
    // stagger of the hand plan, and the lenient rules find nothing. nullopt switches the two-apart
    // rule off. The offset range depends on the plan and not on the minimums: with all of them at
    // 0, -300 and 901 still break it, while 900, a whole plank, does not.
    std::vector<std::pair<Rule, int64_t>> broken;  // rule and row
  } cases[] = {
      {"lenient rules", kHandPlan, {200, 250, 50, std::nullopt}, {}},
      {"a wide last row wanted",
       kHandPlan,
       {200, 250, 150, std::nullopt},
       {{Rule::kMinLastRow, 3}}},
      {"strict stagger",
       kHandPlan,
       {0, 451, 0, std::nullopt},
       {{Rule::kMinStagger, 0}, {Rule::kMinStagger, 1}, {Rule::kMinStagger, 2}}},
      {"offset above the near wall",
       Plan(300, 2000, 300, 900, {-300}),
       {0, 0, 0, std::nullopt},
       {{Rule::kOffsetRange, 0}}},
      {"offset past the plank",
       Plan(300, 2000, 300, 900, {901}),
       {0, 0, 0, std::nullopt},
       {{Rule::kOffsetRange, 0}}},
      {"rows two apart",
       kHandPlan,
       {0, 0, 0, 250},
       {{Rule::kMinTwoApart, 0}, {Rule::kMinTwoApart, 1}}},
      {"offset of a whole plank", Plan(300, 2000, 300, 900, {900}), {0, 0, 0, std::nullopt}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanReport report = ReportPlan(c.plan, c.rules);
    std::vector<std::pair<Rule, int64_t>> broken;
    for (const Violation& v : report.violations) broken.emplace_back(v.rule, v.row);
    EXPECT_EQ(broken, c.broken);
  }
}

TEST(PlanReport, PlanksBoughtForFirstPieces) {
  const struct {
    const char* name;
    PlanValues plan;
    // numbered counts the planks started within the rows; to_buy adds those needed for first
    // pieces that no leftover can supply. With the single offset 450 the row is 450, 900 and 650,
    // which leaves 250, too short for the 450, so 2 numbered become 3 to buy. An offset of 1000 is
    // longer than a plank and takes 2 more.
    int64_t numbered, to_buy;
  } cases[] = {
      {"offsets 0 need nothing more", Plan(600, 2000, 300, 900, {0, 0}), 6, 6},
      {"a first piece from the slot's own last offcut", Plan(600, 2000, 300, 900, {0, 100}), 6, 6},
      {"a first piece from another slot's last offcut", Plan(600, 2000, 300, 900, {0, 450}), 5, 5},
      {"a first piece longer than every offcut needs its plank", Plan(300, 2000, 300, 900, {450}),
       2, 3},
      {"a whole plank as the first piece", Plan(600, 2000, 300, 900, {0, 900}), 5, 6},
      {"a first piece of two planks", Plan(300, 2000, 300, 900, {1000}), 2, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const PlanReport report = ReportPlan(c.plan, LayingRules{});
    int64_t numbered = 0;
    for (const FloorRow& row : report.rows) numbered += row.laid.planks;
    EXPECT_EQ(numbered, c.numbered);
    EXPECT_EQ(report.planks_to_buy, c.to_buy);
  }
}

// Names a plan in failure messages, for instance "1000x2000, plank 300x900, offsets 0 450"
// followed by the shortest offcut carried.
std::string FormatPlanForTrace(const PlanValues& plan) {
  std::string offsets;
  for (int32_t offset : plan.row_offsets) offsets += " " + std::to_string(offset);
  return std::to_string(plan.room_width) + "x" + std::to_string(plan.room_height) + ", plank " +
         std::to_string(plan.plank_width) + "x" + std::to_string(plan.plank_height) + ", offsets" +
         offsets + ", shortest carried " + std::to_string(plan.shortest_carried);
}

// Plans with every offset within a plank, where each plank's material is all
// accounted for.
const PlanValues kVariedPlans[] = {
    CGame().CurrentPlan(),
    kHandPlan,
    Plan(4200, 3650, 193, 1380, {0, 460, 920}),
    Plan(3000, 2430, 194, 1215, {0, 1215}),
    Plan(700, 500, 100, 1380, {100, 1300}),
    Plan(2000, 5000, 250, 700, {350, 0, 699, 1, 200}),
    Plan(4200, 3650, 193, 1380, {0}, 300),
    Plan(6000, 4000, 200, 2000, {300, 600}),
    Plan(700, 500, 100, 1380, {100, 1300}, 600),
    Plan(2000, 5000, 250, 700, {350, 0, 699, 1, 200}, 400),
};

// A plank gives at most one row's last piece and one row's first piece; a
// first piece comes from any leftover long enough once the kerf is off.
TEST(PlanReport, LeftoversAreSharedAndTheKerfTakenOffEveryCut) {
  const struct {
    const char* name;
    PlanValues plan;
    // In the hand plan, first pieces of 700, 450 and 250 can share planks with last pieces of 200,
    // 400, 650 and 850, beside 5 whole planks. Without a kerf three pairs fit and 9 planks do. A
    // kerf of 5 rules out 700 with 200 and 650 with 250, which fill 900 exactly, so two pairs
    // remain and 10 are needed. At 300 just 250 with 200 fits, which makes 11.
    int64_t kerf, to_buy, bound;
  } cases[] = {
      {"short offcuts set aside, rows of 0, 490 and 980", Plan(4200, 3650, 193, 1380, {0}, 300), 0,
       59, 59},
      {"every offcut carried, a first piece of 90 among them", Plan(4200, 3650, 193, 1380, {0}), 0,
       59, 59},
      {"each cut plank gives one row's first piece and another row's last",
       Plan(6000, 4000, 200, 2000, {300, 600}), 0, 60, 60},
      {"pieces that fill a plank exactly", kHandPlan, 0, 9, 9},
      {"a kerf parts them", kHandPlan, 5, 10, 9},
      {"a kerf too wide for all but one pair", kHandPlan, 300, 11, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LayingRules rules;
    rules.kerf = c.kerf;
    const PlanReport report = ReportPlan(c.plan, rules);
    EXPECT_EQ(report.planks_to_buy, c.to_buy);
    // The bound comes from lengths without regard to which pieces pair up, so it can lie below the
    // count to buy. Without a kerf the hand plan's four rows of 2000 are 8000 long, which takes 9
    // planks of 900.
    EXPECT_EQ(report.length_bound, c.bound);
  }
}

TEST(PlanReport, StaggerIsTheClosestPairOfInsideJoints) {
  for (const PlanValues& plan : kVariedPlans) {
    const PlanReport report = ReportPlan(plan, LayingRules{});
    for (size_t r = 0; r + 1 < report.rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      std::optional<int64_t> closest;
      const LaidRow &a = report.rows[r].laid, &b = report.rows[r + 1].laid;
      // Tries every pair of joints in two neighbouring rows, as a slow but plain check on the
      // reported value. If either row has no inside joint, closest stays empty and the report must
      // be empty too.
      for (int64_t i = 0; i < a.planks; ++i) {
        for (int64_t j = 0; j < b.planks; ++j) {
          // A joint at 0 is the wall itself and a negative one lies before it; neither is a joint
          // on the floor.
          if (a.Joint(i) <= 0 || b.Joint(j) <= 0) continue;
          const int64_t distance = std::llabs(a.Joint(i) - b.Joint(j));
          if (!closest || distance < *closest) closest = distance;
        }
      }
      EXPECT_EQ(report.rows[r].stagger, closest);
    }
  }
}

TEST(CutList, PlanWorkedByHand) {
  // The cut list is built from the report, so both must come from the same plan.
  const std::vector<SlotCuts> cuts = CutList(kHandPlan, ReportPlan(kHandPlan, LayingRules{}));
  ASSERT_EQ(cuts.size(), 2u);
  // Row, plank, length, width, what goes on.
  EXPECT_EQ(cuts[0].pieces, (std::vector<CutPiece>{{0, 1, 900, 300, 0},
                                                   {0, 2, 900, 300, 0},
                                                   {0, 3, 200, 300, 700},
                                                   {2, 3, 700, 300, 0},
                                                   {2, 4, 900, 300, 0},
                                                   {2, 5, 400, 300, 0}}));
  // Plank 5 gives 400 to row 2 and 450 to slot 1's first piece; the rest of its 900 is the 50 left
  // over here.
  EXPECT_EQ(cuts[0].left_over, (std::vector<LeftOver>{{2, 5, 50}}));
  // Slot 1's first piece comes from what is left of slot 0's plank 5.
  EXPECT_EQ(cuts[1].pieces, (std::vector<CutPiece>{{1, 5, 450, 300, 0, 0},
                                                   {1, 1, 900, 300, 0, 1},
                                                   {1, 2, 650, 300, 250, 1},
                                                   {3, 2, 250, 100, 0, 1},
                                                   {3, 3, 900, 100, 0, 1},
                                                   {3, 4, 850, 100, 0, 1}}));
  // Row 3 ends with 850 of plank 4. Left-overs are listed under the slot that numbered the plank.
  EXPECT_EQ(cuts[1].left_over, (std::vector<LeftOver>{{3, 4, 50}}));
}

// Checks the cut list by adding up lengths, both by plank and by row. The sums come out whole
// because the default rules take off no kerf; with one, part of a plank would be in neither a
// piece nor a left-over.
TEST(CutList, EveryPlankAndEveryRowIsAccountedFor) {
  for (const PlanValues& plan : kVariedPlans) {
    SCOPED_TRACE(FormatPlanForTrace(plan));
    const PlanReport report = ReportPlan(plan, LayingRules{});
    std::map<std::pair<int64_t, int64_t>, int64_t> plank_material;  // slot and plank: length used
    std::map<int64_t, int64_t> row_length;
    for (const SlotCuts& slot : CutList(plan, report)) {
      for (const CutPiece& piece : slot.pieces) {
        // Keyed by the slot the plank belongs to, not the slot being laid, since a first piece may
        // come from another slot's plank. In the hand plan slot 0's plank 5 gathers 400 + 450 + 50
        // = 900 this way.
        plank_material[{piece.plank_slot, piece.plank}] += piece.length;
        row_length[piece.row] += piece.length;
      }
      for (const LeftOver& left : slot.left_over)
        plank_material[{slot.slot, left.plank}] += left.length;
    }
    EXPECT_EQ(static_cast<int64_t>(plank_material.size()), report.planks_to_buy)
        << "every plank bought is cut, and no other";
    for (const auto& [plank, length] : plank_material) {
      EXPECT_EQ(length, plan.plank_height) << "slot " << plank.first << " plank " << plank.second;
    }
    for (const FloorRow& row : report.rows) {
      // A row with no pieces reads as 0 from the map and so fails here too.
      EXPECT_EQ(row_length[row.laid.index], plan.room_height) << "row " << row.laid.index;
    }
  }
}

}  // namespace
