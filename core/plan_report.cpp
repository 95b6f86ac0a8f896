/*
 * Measures a plan as it lies on the floor: the laid rows are filtered to those that start inside
 * the room, their planks are shared out and counted, and then each row is checked against the
 * laying rules. Joint distances are computed in closed form from a row's start, step and plank
 * count, so no pair of joints is searched. The row pass gathers the smallest figures, the signed
 * margin and the violations together, so these agree with one another.
 */
#include "core/plan_report.h"

#include <algorithm>
#include <cstdlib>

#include "core/whole_division.h"

namespace {

// When count is 0, first holds no position and must not be used.
struct InsideJoints {
  int64_t first = 0;  // the first joint inside the room
  int64_t count = 0;
};

// Joints lie at start + k * step for k below planks, all before the far wall;
// those past the near wall are inside.
InsideJoints JointsInside(const LaidRow& row) {
  const int64_t k0 = row.FirstJointInside();
  if (k0 >= row.planks) return {};
  return {row.Joint(k0), row.planks - k0};
}

}  // namespace

// Both rows' joints step by the same plank length, so the distance between
// joint i of one and joint j of the other depends on i - j alone and is
// smallest next to where it would cross zero.
std::optional<int64_t> Stagger(const LaidRow& a, const LaidRow& b) {
  const InsideJoints ja = JointsInside(a), jb = JointsInside(b);
  // Without this return one bound below would cross the other, and std::clamp is undefined when
  // its low bound exceeds its high one.
  if (ja.count == 0 || jb.count == 0) return std::nullopt;
  const int64_t apart = ja.first - jb.first, step = a.step;
  // The range of i - j: a's first joint against b's last, up to a's last against b's first.
  const int64_t lowest = -(jb.count - 1), highest = ja.count - 1;
  // For joints 500, 1700, 2900 against 900, 2100 with step 1200, apart is -400 and i - j runs from
  // -1 to 2; below is 0 and above 1, so the distances are 400 and 800 and the result is 400.
  const int64_t below = std::clamp(FloorDivide(-apart, step), lowest, highest);
  const int64_t above = std::clamp(below + 1, lowest, highest);
  return std::min(std::llabs(apart + below * step), std::llabs(apart + above * step));
}

std::optional<int64_t> DistanceToJointInside(const LaidRow& row, int64_t y) {
  const int64_t first = row.FirstJointInside(), last = row.planks - 1;
  if (first > last) return std::nullopt;
  // A y beyond either end joint is clamped to that joint, so the index never names a joint outside
  // the room.
  const int64_t below = std::clamp(FloorDivide(y - row.start, row.step), first, last);
  const int64_t above = std::clamp(below + 1, first, last);
  return std::min(std::llabs(y - row.Joint(below)), std::llabs(y - row.Joint(above)));
}

namespace {

void KeepSmallest(std::optional<int64_t>& smallest, std::optional<int64_t>& at, int64_t value,
                  int64_t row) {
  // Strictly less, so on a tie the row seen first is kept.
  if (!smallest || value < *smallest) {
    smallest = value;
    at = row;
  }
}

// The margin may go negative: a 250 piece under a minimum of 300 gives -50.
void KeepMargin(std::optional<int64_t>& margin, int64_t value) {
  margin = margin ? std::min(*margin, value) : value;
}

}  // namespace

bool IsCutPiece(int64_t length, int64_t plank_length) {
  return length > 0 && length < plank_length;
}

std::string RuleName(Violation::Rule rule) {
  switch (rule) {
    case Violation::Rule::kMinPiece:
      return "min-piece";
    case Violation::Rule::kMinStagger:
      return "min-stagger";
    case Violation::Rule::kMinLastRow:
      return "min-last-row";
    case Violation::Rule::kOffsetRange:
      return "offset-range";
    case Violation::Rule::kMinTwoApart:
      return "min-two-apart";
  }
  return {};
}

PlanReport ReportPlan(const PlanValues& plan, const LayingRules& rules) {
  const int64_t plank_length = plan.plank_height, plank_width = plan.plank_width,
                room_width = plan.room_width, room_height = plan.room_height;
  PlanReport report;
  for (const LaidRow& row : LayOutRows(plan)) {
    if (row.left >= room_width) continue;  // drawn past the right wall, not on the floor
    report.rows.push_back(
        {row, std::min(plank_width, room_width - row.left), std::nullopt, std::nullopt});
  }

  std::vector<LaidRow> floor_rows;
  for (const FloorRow& row : report.rows) floor_rows.push_back(row.laid);
  report.planks = SharePlanks(floor_rows, plan.row_count, room_height, plank_length, rules.kerf);
  report.planks_to_buy = report.planks.planks_to_buy;
  report.length_bound =
      LengthBound(static_cast<int64_t>(report.rows.size()), room_height, plank_length, rules.kerf);
  // The cast comes first so the whole product is a double; two sides of 100 000 000 would overflow
  // 64 bits from 923 planks on.
  const double bought = static_cast<double>(report.planks_to_buy) * plank_width * plank_length;
  const double floor =
      room_width > 0 && room_height > 0 ? static_cast<double>(room_width) * room_height : 0.0;
  if (bought > 0) report.waste_percent = (bought - floor) / bought * 100.0;

  using Rule = Violation::Rule;
  for (size_t i = 0; i < report.rows.size(); ++i) {
    FloorRow& row = report.rows[i];
    const LaidRow& laid = row.laid;
    if (laid.start < 0 || laid.start > plank_length)
      report.violations.push_back({Rule::kOffsetRange, laid.index, laid.start});
    for (int64_t piece : {laid.FirstPiece(), laid.LastPiece()}) {
      if (!IsCutPiece(piece, plank_length)) continue;
      KeepSmallest(report.shortest_piece, report.shortest_piece_row, piece, laid.index);
      KeepMargin(report.margin, piece - rules.min_piece);
      if (piece < rules.min_piece)
        report.violations.push_back({Rule::kMinPiece, laid.index, piece});
    }
    // Neighbours are taken from the floor rows, so the last row on the floor has no stagger.
    if (i + 1 < report.rows.size()) row.stagger = Stagger(laid, report.rows[i + 1].laid);
    if (row.stagger) {
      KeepSmallest(report.smallest_stagger, report.smallest_stagger_row, *row.stagger, laid.index);
      KeepMargin(report.margin, *row.stagger - rules.min_stagger);
      if (*row.stagger < rules.min_stagger)
        report.violations.push_back({Rule::kMinStagger, laid.index, *row.stagger});
    }
    // two_apart is set only when the rule is given, which is what lets the block below dereference
    // min_two_apart.
    if (rules.min_two_apart && i + 2 < report.rows.size())
      row.two_apart = Stagger(laid, report.rows[i + 2].laid);
    if (row.two_apart) {
      KeepSmallest(report.smallest_two_apart, report.smallest_two_apart_row, *row.two_apart,
                   laid.index);
      KeepMargin(report.margin, *row.two_apart - *rules.min_two_apart);
      if (*row.two_apart < *rules.min_two_apart)
        report.violations.push_back({Rule::kMinTwoApart, laid.index, *row.two_apart});
    }
  }
  // A narrow last row is recorded as a violation but does not enter the margin, so a margin of 0
  // or more does not mean there are no violations.
  if (!report.rows.empty() && report.rows.back().width < rules.min_last_row) {
    report.violations.push_back(
        {Rule::kMinLastRow, report.rows.back().laid.index, report.rows.back().width});
  }
  return report;
}
