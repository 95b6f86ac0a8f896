/*
 * Turns the report's rows into cutting instructions, slot by slot. Within a slot the rows must
 * come in laying order, because the walk remembers which plank, and which piece of it, ended the
 * row before. That plank supplies the next row's first piece unless the report names another
 * source.
 */
#include "core/cut_list.h"

#include <algorithm>
#include <map>

std::vector<SlotCuts> CutList(const PlanValues& plan, const PlanReport& report) {
  const int64_t plank_length = plan.plank_height, room_height = plan.room_height;
  std::vector<SlotCuts> slots(plan.row_count);
  std::vector<std::vector<const FloorRow*>> rows_of_slot(plan.row_count);
  for (const FloorRow& row : report.rows) rows_of_slot[row.laid.slot].push_back(&row);
  std::map<int64_t, PlankRef> first_piece_from;  // by row
  for (const FirstPieceSource& first : report.planks.first_pieces)
    first_piece_from[first.row] = first.from;

  for (int64_t s = 0; s < plan.row_count; ++s) {
    SlotCuts& cuts = slots[s];
    cuts.slot = s;
    int64_t carrying = 0;       // the plank whose rest ends the last row
    size_t carrying_piece = 0;  // and its piece there, when it has one
    bool carrying_cut = false;
    for (const FloorRow* floor_row : rows_of_slot[s]) {
      const LaidRow& laid = floor_row->laid;
      const int64_t width = floor_row->width;
      if (laid.start > 0 && room_height > 0) {
        const auto found = first_piece_from.find(laid.index);
        const PlankRef from =
            found != first_piece_from.end() ? found->second : PlankRef{s, carrying};
        // The earlier piece is marked only when its own plank really supplies this one; a source
        // named by the report may be a different plank.
        if (carrying_cut && from == PlankRef{s, carrying})
          cuts.pieces[carrying_piece].carried = laid.start;
        cuts.pieces.push_back(
            {laid.index, from.plank, std::min(laid.start, room_height), width, 0, from.slot});
      }
      // A rest is offered to the very next row only.
      carrying_cut = false;
      for (int64_t k = 0; k < laid.planks; ++k) {
        const int64_t joint = laid.Joint(k), plank = laid.first_plank + k;
        // Clips the plank to the room: from joint 200, a plank of 120 in a room of 250 gives 50. A
        // plank wholly outside gives no piece.
        const int64_t length =
            std::min(joint + plank_length, room_height) - std::max<int64_t>(joint, 0);
        if (length > 0) cuts.pieces.push_back({laid.index, plank, length, width, 0, s});
      }
      if (laid.planks > 0) carrying = laid.first_plank + laid.planks - 1;
      // The last piece must belong to this row, since a row can add none.
      if (laid.offcut > 0 && !laid.set_aside && !cuts.pieces.empty() &&
          cuts.pieces.back().row == laid.index) {
        carrying_piece = cuts.pieces.size() - 1;
        carrying_cut = true;
      }
    }
  }
  for (const PlankRest& rest : report.planks.rests)
    slots[rest.plank.slot].left_over.push_back({rest.row, rest.plank.plank, rest.length});
  return slots;
}
