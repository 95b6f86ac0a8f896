// The plan as laid on the floor, in numbers: the rows that lie in the room,
// what to buy, the shortest cut piece, the joint distances between
// neighbouring rows and the installers' rules each breaks. Every figure is
// taken from the row layout, so it matches the labels of the picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/plan_values.h"
#include "core/plank_sharing.h"
#include "core/row_layout.h"

// Defaults from installers' guides, in plan units (millimetres).
struct LayingRules {
  int64_t min_piece = 300;    // every cut piece at least this long
  int64_t min_stagger = 300;  // end joints of neighbouring rows at least this far apart
  int64_t min_last_row = 50;  // the last row at least this wide
  // End joints of rows two apart at least this far apart (no "H" joints), when asked.
  std::optional<int64_t> min_two_apart;
  // Not a rule but how the planks are cut: what the saw takes off every cut.
  int64_t kerf = 0;
};

struct FloorRow {
  LaidRow laid;
  int64_t width = 0;  // the plank width, or what is left of the room for the last row
  // The smallest distance between an end joint of this row and one of the next
  // row on the floor, joints inside the room only; nothing without such joints.
  std::optional<int64_t> stagger;
  // The same for the row after the next, when the two-apart rule is asked.
  std::optional<int64_t> two_apart;
};

struct Violation {
  enum class Rule { kMinPiece, kMinStagger, kMinLastRow, kOffsetRange, kMinTwoApart };
  Rule rule;
  int64_t row = 0;    // for a stagger or rows two apart, the first of the rows
  int64_t value = 0;  // the piece, stagger, width or offset that breaks it
};

struct PlanReport {
  std::vector<FloorRow> rows;  // the rows on the floor, left to right
  PlankSharing planks;         // which plank each first piece is cut from, and what is left
  int64_t planks_to_buy = 0;   // the fewest planks that cut every piece
  int64_t length_bound = 0;    // the fewest any layout of these rows could need
  double waste_percent = 0;    // of the bought planks' area, what is not floor
  std::optional<int64_t> shortest_piece;
  std::optional<int64_t> shortest_piece_row;
  std::optional<int64_t> smallest_stagger;
  std::optional<int64_t> smallest_stagger_row;
  std::optional<int64_t> smallest_two_apart;
  std::optional<int64_t> smallest_two_apart_row;
  // The smallest of every cut piece less the minimum piece, every stagger less
  // the minimum stagger and, when asked, every distance of rows two apart less
  // its minimum; the plan meets those rules when it is 0 or more.
  std::optional<int64_t> margin;
  std::vector<Violation> violations;
};

// The smallest distance between an end joint of one row and one of the other,
// joints inside the room only; nothing when either row has none there.
std::optional<int64_t> Stagger(const LaidRow& a, const LaidRow& b);
// How far y lies from the row's nearest end joint inside the room; nothing without one.
std::optional<int64_t> DistanceToJointInside(const LaidRow& row, int64_t y);
// A cut piece: longer than nothing, shorter than a plank.
bool IsCutPiece(int64_t length, int64_t plank_length);
// The plan must lie within the plan limits.
PlanReport ReportPlan(const PlanValues& plan, const LayingRules& rules);
std::string RuleName(Violation::Rule rule);
