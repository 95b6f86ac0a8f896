// The rows as they are laid: one pass after another from the left wall, each
// pass a row of every slot, until a pass would start past the right wall. The
// drawing draws these rows and the companion reports them, so the numbers a
// user reads are the picture's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/plan_values.h"

// One row. Its joints lie at start, start + step, ... below the far wall; the
// last plank ends at end, on or beyond the far wall, and the part beyond it,
// the offcut, begins the next row of the slot, unless it is shorter than the
// plan's shortest offcut carried: then it is set aside and the next row starts
// with a whole plank at the near wall. Planks are numbered per slot.
struct LaidRow {
  int64_t index = 0;  // counted from the left wall
  int64_t slot = 0;
  int64_t left = 0;
  int64_t right = 0;
  int64_t start = 0;        // the first joint: the slot's offset, or the offcut carried to this row
  int64_t step = 0;         // the plank length
  int64_t first_plank = 0;  // the number of the row's first plank, when it has any
  int64_t planks = 0;       // planks that begin in this row, before the far wall
  int64_t end = 0;
  int64_t offcut = 0;
  bool set_aside = false;  // the offcut does not go on to the slot's next row

  int64_t Joint(int64_t k) const { return start + k * step; }
  // The first joint past the near wall; joints from it up to planks are inside the room.
  int64_t FirstJointInside() const { return start > 0 ? 0 : -start / step + 1; }
  int64_t FirstPiece() const { return start; }         // the row's label at the near wall
  int64_t LastPiece() const { return step - offcut; }  // its label at the far wall
  bool operator==(const LaidRow&) const = default;
};

// How many rows are drawn; 0 when the plan has no positive plank sizes or
// slots, or its offsets do not match its slots.
int64_t LaidRowCount(const PlanValues& plan);

// A row's joints, planks, end and offcut from where its first joint lies; its
// place and plank numbers are left to the caller.
LaidRow RowStartingAt(int64_t start, int64_t room_height, int64_t plank_length);

// Every drawn row, in drawing order.
std::vector<LaidRow> LayOutRows(const PlanValues& plan);

// The drawn rows first to end - 1 (cut to the drawn ones), as LayOutRows lays
// them out, in time independent of first when every offcut is carried, and
// within one walk round a slot's repeating starts otherwise: a view of a big
// floor lays out only the rows it shows.
std::vector<LaidRow> LayOutRowRange(const PlanValues& plan, int64_t first, int64_t end);
