/*
 * Groups the report's rows by slot, then walks each slot's rows in report order, remembering the
 * number of the plank whose rest begins the next row. A row's pieces are added before its offcut
 * is placed, because an offcut that goes on is noted on the piece added last. The rest becomes
 * left-over entries.
 */
#include "core/cut_list.h"

#include <algorithm>

std::vector<SlotCuts> CutList(const PlanValues& plan, const PlanReport& report) {
  const int64_t ph = plan.plank_height, rh = plan.room_height;
  std::vector<SlotCuts> slots(plan.row_count);
  std::vector<std::vector<const FloorRow*>> rows_of_slot(plan.row_count);
  for (const FloorRow& row : report.rows) rows_of_slot[row.laid.slot].push_back(&row);

  for (int64_t s = 0; s < plan.row_count; ++s) {
    SlotCuts& cuts = slots[s];
    cuts.slot = s;
    int64_t carrying = 0;  // the plank whose rest begins the next row
    const std::vector<const FloorRow*>& rows = rows_of_slot[s];
    for (size_t i = 0; i < rows.size(); ++i) {
      const LaidRow& laid = rows[i]->laid;
      const int64_t width = rows[i]->width;
      if (i == 0 && laid.start > 0 && laid.start < ph)
        cuts.left_over.push_back({laid.index, 0, ph - laid.start});  // above the near wall
      if (laid.start > 0 && rh > 0)
        cuts.pieces.push_back({laid.index, carrying, std::min(laid.start, rh), width, 0});
      for (int64_t k = 0; k < laid.planks; ++k) {
        const int64_t joint = laid.Joint(k), plank = laid.first_plank + k;
        // Clips the plank to the room: with planks of 100 in a room of 250, a joint at 230 gives
        // min(330, 250) - 230 = 20.
        const int64_t length = std::min(joint + ph, rh) - std::max<int64_t>(joint, 0);
        if (length > 0) cuts.pieces.push_back({laid.index, plank, length, width, 0});
        if (joint < 0) cuts.left_over.push_back({laid.index, plank, std::min(-joint, ph)});
      }
      if (laid.planks > 0) carrying = laid.first_plank + laid.planks - 1;
      if (laid.offcut <= 0) continue;
      // The last piece can belong to an earlier row when this one added none, so its row is
      // compared first.
      if (i + 1 < rows.size() && !cuts.pieces.empty() && cuts.pieces.back().row == laid.index) {
        cuts.pieces.back().carried = laid.offcut;
      } else {
        cuts.left_over.push_back({laid.index, carrying, laid.offcut});
      }
    }
  }
  return slots;
}
