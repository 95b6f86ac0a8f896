/*
 * Words the plan and its report as lines of text, with numbers formatted here and sentences passed
 * through Say. The order and count of the lines matter to the page that prints them: it sets the
 * first figure in large bold type and draws its sizes box four lines high under the name.
 */
#include "companion/sheet_figures.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "core/user_text.h"

std::string OneDecimal(double value) {
  char text[64];
  // Rounding first takes halves away from zero: 0.25 becomes 2.5, then 3, then 0.3. Unlike stream
  // output, std::to_chars ignores the locale, so the ".0" test below can count on a point.
  const auto end = std::to_chars(text, text + sizeof text, std::round(value * 10) / 10,
                                 std::chars_format::fixed, 1)
                       .ptr;
  std::string out(text, end);
  if (out.ends_with(".0")) out.resize(out.size() - 2);
  // A small negative value rounds to minus zero: -0.04 gives "-0.0", then "-0", and is shown as
  // "0".
  return out == "-0" ? "0" : out;
}

std::vector<std::string> SheetFigures(const PlanValues& plan, const PlanReport& report) {
  const auto none = [](const std::optional<int64_t>& v) {
    return v ? std::to_string(*v) : Say("none");
  };
  std::string rows = Say("rows on the floor: {}", report.rows.size());
  if (!report.rows.empty()) {
    // The last row counts as ripped when it is narrower than a plank; back() needs the check for
    // an empty floor.
    rows = report.rows.back().width < plan.plank_width
               ? Say("rows on the floor: {}, the last {} wide (ripped)", report.rows.size(),
                     report.rows.back().width)
               : Say("rows on the floor: {}, the last {} wide", report.rows.size(),
                     report.rows.back().width);
  }
  // Where a row is set, the figure belonging to it is read without a check, so the report must set
  // both together. A stagger row of 3 prints as rows 3 and 4.
  return {
      Say("planks to buy: {}", report.planks_to_buy),
      rows,
      Say("waste: {} % of the bought planks", OneDecimal(report.waste_percent)),
      report.shortest_piece_row ? Say("shortest cut piece: {} (row {})", *report.shortest_piece,
                                      *report.shortest_piece_row)
                                : Say("shortest cut piece: {}", none(report.shortest_piece)),
      report.smallest_stagger_row
          ? Say("smallest stagger: {} (rows {} and {})", *report.smallest_stagger,
                *report.smallest_stagger_row, *report.smallest_stagger_row + 1)
          : Say("smallest stagger: {}", none(report.smallest_stagger)),
      report.violations.empty()
          ? Say("every rule met")
          : Say("broken rules: {} (tessavo-plan check lists them)", report.violations.size()),
  };
}

std::vector<std::string> SheetSizes(const PlanValues& plan, const LayingRules& rules,
                                    double scale) {
  // Joined by single spaces: 0, 400 and 800 become "0 400 800".
  std::string offsets;
  for (int32_t offset : plan.row_offsets)
    offsets += (offsets.empty() ? "" : " ") + std::to_string(offset);
  return {
      Say("room {} x {} mm, planks {} x {} mm", plan.room_width, plan.room_height, plan.plank_width,
          plan.plank_height),
      SayPlural("{} slot, offsets {}", "{} slots, offsets {}", plan.row_count, plan.row_count,
                offsets),
      Say("rules: pieces from {}, joints {} apart", rules.min_piece, rules.min_stagger),
      Say("scale 1:{} printed at 100 % on A4", OneDecimal(scale)),
  };
}
