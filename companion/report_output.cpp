/*
 * Turns a plan, the report worked out for it and the laying rules into three outputs: a text
 * report to read, a JSON document, and one line per broken rule. The figures arrive finished in
 * the report and its rows, so the work here is choosing, wording and formatting. Both text outputs
 * word a violation through the same helper, and the JSON takes its limits from the same lookup, so
 * the three agree on what was broken and by how much. No state is kept between calls, and each
 * result is returned as a string for the caller to write.
 */
#include "companion/report_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "companion/columns.h"
#include "core/user_text.h"

namespace {

using Rule = Violation::Rule;

// A violation carries the measured value but not the limit it missed, so the limit is looked up
// here. The offset rule is the odd one out: its limit is the plank length, not a laying rule. The
// switch has no default, which lets a compiler warn when a new rule lacks a case.
int64_t LimitOf(Rule rule, const LayingRules& rules, int64_t plank_length) {
  switch (rule) {
    case Rule::kMinPiece:
      return rules.min_piece;
    case Rule::kMinStagger:
      return rules.min_stagger;
    case Rule::kMinLastRow:
      return rules.min_last_row;
    case Rule::kOffsetRange:
      return plank_length;
    case Rule::kMinTwoApart:
      // This minimum is optional; 0 stands in when it is not set.
      return rules.min_two_apart.value_or(0);
  }
  return 0;
}

std::string Describe(const Violation& v, const LayingRules& rules, int64_t plank_length) {
  const int64_t limit = LimitOf(v.rule, rules, plank_length);
  switch (v.rule) {
    case Rule::kMinPiece:
      return Say("row {}: cut piece {} is shorter than {}", v.row, v.value, limit);
    case Rule::kMinStagger:
      return Say("rows {} and {}: end joints {} apart, less than {}", v.row, v.row + 1, v.value,
                 limit);
    case Rule::kMinLastRow:
      return Say("row {}: the last row is {} wide, less than {}", v.row, v.value, limit);
    case Rule::kOffsetRange:
      return Say("row {}: starting offset {} is outside 0 to {}", v.row, v.value, limit);
    case Rule::kMinTwoApart:
      return Say("rows {} and {}: end joints {} apart, less than {}", v.row, v.row + 2, v.value,
                 limit);
  }
  return {};
}

std::string OrNone(const std::optional<int64_t>& value) {
  return value ? std::to_string(*value) : Say("none");
}

// With first_plank 4 and 3 planks, last is 4 + 3 - 1 = 6 and the cell reads "4-6"; a single plank
// gives "4". A row without planks must leave first, or last would come out below first_plank.
std::string PlankRange(const LaidRow& row) {
  if (row.planks == 0) return "-";
  const int64_t last = row.first_plank + row.planks - 1;
  return row.planks == 1 ? std::to_string(last)
                         : std::to_string(row.first_plank) + "-" + std::to_string(last);
}

// One decimal, so 12.34 becomes "12.3". The result goes into Say as finished text.
std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// An absent value becomes null, so its key is still present in the JSON.
nlohmann::json OptionalNumber(const std::optional<int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string ReportText(const std::string& file, const PlanValues& plan, const PlanReport& report,
                       const LayingRules& rules) {
  std::string offsets;
  // The blank goes before every offset but the first, so 0, 300 and 600 give "0 300 600".
  for (int32_t offset : plan.row_offsets)
    offsets += (offsets.empty() ? "" : " ") + std::to_string(offset);
  // The row count is passed twice: first to choose between the two wordings, then to fill the slot
  // count.
  std::string out = SayPlural("{}: room {} x {}, planks {} x {}, {} slot, offsets {}",
                              "{}: room {} x {}, planks {} x {}, {} slots, offsets {}",
                              plan.row_count, Shown(file), plan.room_width, plan.room_height,
                              plan.plank_width, plan.plank_height, plan.row_count, offsets);
  out += "\n\n";
  // Least widths, in the order of the headings and of each row's cells. A new column has to go
  // into all three lists and into the loops' bound of 8.
  size_t widths[] = {5, 5, 7, 7, 12, 7, 8, 9};
  const std::string headings[] = {Say("row"),    Say("slot"), Say("width"),  Say("first"),
                                  Say("planks"), Say("last"), Say("offcut"), Say("stagger")};
  // A translated heading may be longer than the English one. "stagger" needs 7 + 1 = 8 and keeps
  // its 9; a heading of 12 characters widens its column to 13.
  for (size_t i = 0; i < 8; ++i) widths[i] = std::max(widths[i], Characters(headings[i]) + 1);
  for (size_t i = 0; i < 8; ++i) out += Column(headings[i], widths[i]);
  out += "\n";
  for (const FloorRow& row : report.rows) {
    const LaidRow& laid = row.laid;
    const std::string cells[] = {std::to_string(laid.index),
                                 std::to_string(laid.slot),
                                 std::to_string(row.width),
                                 std::to_string(laid.FirstPiece()),
                                 PlankRange(laid),
                                 std::to_string(laid.LastPiece()),
                                 std::to_string(laid.offcut),
                                 row.stagger ? std::to_string(*row.stagger) : "-"};
    for (size_t i = 0; i < 8; ++i) out += Column(cells[i], widths[i]);
    out += "\n";
  }
  out += "\n";
  // The empty case is split off because back() on an empty vector is undefined.
  out += report.rows.empty() ? Say("rows on the floor: {}", report.rows.size())
                             : Say("rows on the floor: {}, the last {} wide", report.rows.size(),
                                   report.rows.back().width);
  out += "\n" + Say("planks to buy: {}", report.planks_to_buy);
  if (rules.kerf > 0) out += "\n" + Say("kerf: {} off every cut", rules.kerf);
  if (plan.shortest_carried > 0)
    out += "\n" + Say("offcuts shorter than {} are set aside", plan.shortest_carried);
  out += "\n" + Say("length bound: {} planks (the rows' length over the plank length)",
                    report.length_bound);
  out += "\n" + Say("waste: {} % of the bought planks", Percent(report.waste_percent));
  // A row number is taken to mean that the piece is set too, as both are dereferenced. The
  // brackets matter: + binds tighter than ?:.
  out += "\n" + (report.shortest_piece_row
                     ? Say("shortest cut piece: {} (row {})", *report.shortest_piece,
                           *report.shortest_piece_row)
                     : Say("shortest cut piece: {}", OrNone(report.shortest_piece)));
  // The row stored is the first of the pair: 7 prints as rows 7 and 8.
  out += "\n" + (report.smallest_stagger_row
                     ? Say("smallest stagger: {} (rows {} and {})", *report.smallest_stagger,
                           *report.smallest_stagger_row, *report.smallest_stagger_row + 1)
                     : Say("smallest stagger: {}", OrNone(report.smallest_stagger)));
  if (rules.min_two_apart) {
    out += "\n" + (report.smallest_two_apart_row
                       ? Say("smallest distance of rows two apart: {} (rows {} and {})",
                             *report.smallest_two_apart, *report.smallest_two_apart_row,
                             *report.smallest_two_apart_row + 2)
                       : Say("smallest distance of rows two apart: {}",
                             OrNone(report.smallest_two_apart)));
  }
  out += "\n" + Say("margin: {}", OrNone(report.margin)) + "\n";
  // Without violations the report ends here, so the heading for broken rules never stands over an
  // empty list.
  if (report.violations.empty()) return out + "\n" + Say("every rule met") + "\n";
  out += "\n" + Say("broken rules:") + "\n";
  for (const Violation& v : report.violations)
    out += "  " + Describe(v, rules, plan.plank_height) + " (" + RuleName(v.rule) + ")\n";
  return out;
}

// Keys are fixed English text and do not go through Say, unlike the report's wording.
// nlohmann::json sorts an object's keys by default, so the output does not follow the order
// written here.
std::string ReportJson(const PlanValues& plan, const PlanReport& report, const LayingRules& rules) {
  // Made an array explicitly: a default json value is null, and a plan with no rows would then
  // print null instead of [].
  nlohmann::json rows = nlohmann::json::array();
  for (const FloorRow& row : report.rows) {
    const LaidRow& laid = row.laid;
    nlohmann::json planks = nlohmann::json::array();
    // Planks are listed one by one, not as a range: first_plank 4 with 3 planks gives [4, 5, 6].
    for (int64_t k = 0; k < laid.planks; ++k) planks.push_back(laid.first_plank + k);
    rows.push_back({{"row", laid.index},
                    {"slot", laid.slot},
                    {"left", laid.left},
                    {"width", row.width},
                    {"first_piece", laid.FirstPiece()},
                    {"last_piece", laid.LastPiece()},
                    {"planks", std::move(planks)},
                    {"offcut", laid.offcut},
                    {"stagger", OptionalNumber(row.stagger)}});
  }
  nlohmann::json violations = nlohmann::json::array();
  for (const Violation& v : report.violations) {
    violations.push_back({{"rule", RuleName(v.rule)},
                          {"row", v.row},
                          {"value", v.value},
                          {"limit", LimitOf(v.rule, rules, plan.plank_height)}});
  }
  // Braced pairs that start with a string become objects. The local rows and violations are moved
  // in and must not be used afterwards; the row count and last width come from the report itself.
  // Waste stays a number, rounded to one decimal: 12.34 becomes 123.4, then 123, then 12.3.
  const nlohmann::json out = {
      {"room", {{"width", plan.room_width}, {"height", plan.room_height}}},
      {"plank", {{"width", plan.plank_width}, {"height", plan.plank_height}}},
      {"offsets", plan.row_offsets},
      {"rules",
       {{"min_piece", rules.min_piece},
        {"min_stagger", rules.min_stagger},
        {"min_last_row", rules.min_last_row},
        {"kerf", rules.kerf}}},
      {"shortest_carried", plan.shortest_carried},
      {"rows", std::move(rows)},
      {"rows_on_floor", report.rows.size()},
      {"last_row_width",
       report.rows.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.rows.back().width)},
      {"planks_to_buy", report.planks_to_buy},
      {"length_bound", report.length_bound},
      {"waste_percent", std::round(report.waste_percent * 10) / 10},
      {"shortest_piece", OptionalNumber(report.shortest_piece)},
      {"smallest_stagger", OptionalNumber(report.smallest_stagger)},
      {"smallest_two_apart", OptionalNumber(report.smallest_two_apart)},
      {"margin", OptionalNumber(report.margin)},
      {"violations", std::move(violations)},
  };
  return out.dump(2) + "\n";
}

// Every line starts with the file's name, so it can be understood apart from the report. A plan
// that breaks no rule gives an empty string.
std::string ViolationLines(const std::string& file, const PlanValues& plan,
                           const PlanReport& report, const LayingRules& rules) {
  std::string out;
  for (const Violation& v : report.violations)
    out += Shown(file) + ": " + Describe(v, rules, plan.plank_height) + " (" + RuleName(v.rule) +
           ")\n";
  return out;
}
