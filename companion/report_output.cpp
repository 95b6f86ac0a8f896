#include "companion/report_output.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

using Rule = Violation::Rule;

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
      return rules.min_two_apart.value_or(0);
  }
  return 0;
}

std::string Describe(const Violation& v, const LayingRules& rules, int64_t plank_length) {
  const std::string row = "row " + std::to_string(v.row);
  const std::string value = std::to_string(v.value);
  const std::string limit = std::to_string(LimitOf(v.rule, rules, plank_length));
  switch (v.rule) {
    case Rule::kMinPiece:
      return row + ": cut piece " + value + " is shorter than " + limit;
    case Rule::kMinStagger:
      return "rows " + std::to_string(v.row) + " and " + std::to_string(v.row + 1) +
             ": end joints " + value + " apart, less than " + limit;
    case Rule::kMinLastRow:
      return row + ": the last row is " + value + " wide, less than " + limit;
    case Rule::kOffsetRange:
      return row + ": starting offset " + value + " is outside 0 to " + limit;
    case Rule::kMinTwoApart:
      return "rows " + std::to_string(v.row) + " and " + std::to_string(v.row + 2) +
             ": end joints " + value + " apart, less than " + limit;
  }
  return {};
}

std::string OrNone(const std::optional<int64_t>& value) {
  return value ? std::to_string(*value) : std::string("none");
}

std::string Column(const std::string& text, size_t width) {
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

std::string PlankRange(const LaidRow& row) {
  if (row.planks == 0) return "-";
  const int64_t last = row.first_plank + row.planks - 1;
  return row.planks == 1 ? std::to_string(last)
                         : std::to_string(row.first_plank) + "-" + std::to_string(last);
}

std::string Percent(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

nlohmann::json OptionalNumber(const std::optional<int64_t>& value) {
  return value ? nlohmann::json(*value) : nlohmann::json(nullptr);
}

}  // namespace

std::string ReportText(const std::string& file, const PlanValues& plan, const PlanReport& report,
                       const LayingRules& rules) {
  std::string out = file + ": room " + std::to_string(plan.room_width) + " x " +
                    std::to_string(plan.room_height) + ", planks " +
                    std::to_string(plan.plank_width) + " x " + std::to_string(plan.plank_height) +
                    ", " + std::to_string(plan.row_count) + " slots, offsets";
  for (int32_t offset : plan.row_offsets) out += " " + std::to_string(offset);
  out += "\n\n";
  const size_t widths[] = {5, 5, 7, 7, 12, 7, 8, 9};
  const char* headings[] = {"row", "slot", "width", "first", "planks", "last", "offcut", "stagger"};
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
  out += "\nrows on the floor: " + std::to_string(report.rows.size());
  if (!report.rows.empty())
    out += ", the last " + std::to_string(report.rows.back().width) + " wide";
  out += "\nplanks to buy: " + std::to_string(report.planks_to_buy);
  out += "\nwaste: " + Percent(report.waste_percent) + " % of the bought planks";
  out += "\nshortest cut piece: " + OrNone(report.shortest_piece);
  if (report.shortest_piece_row) out += " (row " + std::to_string(*report.shortest_piece_row) + ")";
  out += "\nsmallest stagger: " + OrNone(report.smallest_stagger);
  if (report.smallest_stagger_row)
    out += " (rows " + std::to_string(*report.smallest_stagger_row) + " and " +
           std::to_string(*report.smallest_stagger_row + 1) + ")";
  if (rules.min_two_apart) {
    out += "\nsmallest distance of rows two apart: " + OrNone(report.smallest_two_apart);
    if (report.smallest_two_apart_row)
      out += " (rows " + std::to_string(*report.smallest_two_apart_row) + " and " +
             std::to_string(*report.smallest_two_apart_row + 2) + ")";
  }
  out += "\nmargin: " + OrNone(report.margin) + "\n";
  if (report.violations.empty()) return out + "\nevery rule met\n";
  out += "\nbroken rules:\n";
  for (const Violation& v : report.violations)
    out += "  " + Describe(v, rules, plan.plank_height) + " (" + RuleName(v.rule) + ")\n";
  return out;
}

std::string ReportJson(const PlanValues& plan, const PlanReport& report, const LayingRules& rules) {
  nlohmann::json rows = nlohmann::json::array();
  for (const FloorRow& row : report.rows) {
    const LaidRow& laid = row.laid;
    nlohmann::json planks = nlohmann::json::array();
    for (int64_t k = 0; k < laid.planks; ++k) planks.push_back(laid.first_plank + k);
    rows.push_back({{"row", laid.index},
                    {"slot", laid.slot},
                    {"left", laid.left},
                    {"width", row.width},
                    {"first_piece", laid.FirstPiece()},
                    {"last_piece", laid.LastPiece()},
                    {"planks", planks},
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
  const nlohmann::json out = {
      {"room", {{"width", plan.room_width}, {"height", plan.room_height}}},
      {"plank", {{"width", plan.plank_width}, {"height", plan.plank_height}}},
      {"offsets", plan.row_offsets},
      {"rules",
       {{"min_piece", rules.min_piece},
        {"min_stagger", rules.min_stagger},
        {"min_last_row", rules.min_last_row}}},
      {"rows", rows},
      {"rows_on_floor", report.rows.size()},
      {"last_row_width",
       report.rows.empty() ? nlohmann::json(nullptr) : nlohmann::json(report.rows.back().width)},
      {"planks_to_buy", report.planks_to_buy},
      {"waste_percent", std::round(report.waste_percent * 10) / 10},
      {"shortest_piece", OptionalNumber(report.shortest_piece)},
      {"smallest_stagger", OptionalNumber(report.smallest_stagger)},
      {"smallest_two_apart", OptionalNumber(report.smallest_two_apart)},
      {"margin", OptionalNumber(report.margin)},
      {"violations", violations},
  };
  return out.dump(2) + "\n";
}

std::string ViolationLines(const std::string& file, const PlanValues& plan,
                           const PlanReport& report, const LayingRules& rules) {
  std::string out;
  for (const Violation& v : report.violations)
    out += file + ": " + Describe(v, rules, plan.plank_height) + " (" + RuleName(v.rule) + ")\n";
  return out;
}
