// The cut list: for each slot, its chain of planks in laying order, the piece
// each gives to a row, the offcut that goes on to the slot's next row and what
// is left over.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plan_report.h"

// Plank 0 of a slot is the plank bought for the slot's first piece, which
// belongs to no numbered plank.
struct CutPiece {
  int64_t row = 0;
  int64_t plank = 0;
  int64_t length = 0;
  int64_t width = 0;    // less than the plank's where the row is ripped
  int64_t carried = 0;  // what of this plank goes on to the slot's next row
  bool operator==(const CutPiece&) const = default;
};

struct LeftOver {
  int64_t row = 0;  // the row it was cut off in
  int64_t plank = 0;
  int64_t length = 0;
  bool operator==(const LeftOver&) const = default;
};

struct SlotCuts {
  int64_t slot = 0;
  std::vector<CutPiece> pieces;
  std::vector<LeftOver> left_over;
};

std::vector<SlotCuts> CutList(const PlanValues& plan, const PlanReport& report);
