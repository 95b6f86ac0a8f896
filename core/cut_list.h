// The cut list: for each slot, its rows' pieces in laying order, the plank
// each is cut from, what of a plank goes on to the slot's next row and what is
// left of every plank bought.
#pragma once

#include <cstdint>
#include <vector>

#include "core/plan_report.h"

// Planks are numbered in their slot as the layout numbers them; plank 0 is one
// bought for a first piece alone, which is the end of no numbered plank. A
// first piece may be cut from another slot's plank: plank_slot names it.
struct CutPiece {
  int64_t row = 0;
  int64_t plank = 0;
  int64_t length = 0;
  int64_t width = 0;    // less than the plank's where the row is ripped
  int64_t carried = 0;  // what of this plank goes on to the slot's next row
  int64_t plank_slot = 0;
  bool operator==(const CutPiece&) const = default;
};

struct LeftOver {
  int64_t row = 0;  // the row of the plank's last piece, or of its first for a plank 0
  int64_t plank = 0;
  int64_t length = 0;
  bool operator==(const LeftOver&) const = default;
};

// Each slot's pieces, and what is left of the planks numbered in it.
struct SlotCuts {
  int64_t slot = 0;
  std::vector<CutPiece> pieces;
  std::vector<LeftOver> left_over;
};

std::vector<SlotCuts> CutList(const PlanValues& plan, const PlanReport& report);
