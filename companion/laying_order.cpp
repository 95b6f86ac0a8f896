/*
 * Turns the cuts, which are grouped by slot, into one step per floor row in the order of the
 * report. Pieces and leftovers are first gathered by row, then two lookups are built: the rows
 * that cut from each plank, and the next row of the same slot. The last pass reads them to say
 * where a piece comes from and where its offcut goes.
 */
#include "companion/laying_order.h"

#include <algorithm>
#include <map>

#include "core/user_text.h"

std::string PlankName(int64_t slot, int64_t plank) {
  return plank == 0 ? Say("{}/extra", slot) : Fill("{}/{}", {ToText(slot), ToText(plank)});
}

std::vector<LayingStep> LayingOrder(const PlanValues& plan, const PlanReport& report,
                                    const std::vector<SlotCuts>& cuts) {
  using Plank = std::pair<int64_t, int64_t>;  // its slot and its number there
  // These maps point into cuts and are used only during the call; the steps returned hold copies.
  std::map<int64_t, std::vector<const CutPiece*>> pieces;
  std::map<int64_t, std::vector<std::pair<int64_t, const LeftOver*>>> left_over;
  for (const SlotCuts& slot : cuts) {
    for (const CutPiece& piece : slot.pieces) pieces[piece.row].push_back(&piece);
    for (const LeftOver& left : slot.left_over) left_over[left.row].push_back({slot.slot, &left});
  }
  // The rows that cut from each plank, in laying order, and the row each
  // row's offcut goes on to: the slot's next one.
  std::map<Plank, std::vector<int64_t>> rows_of;
  for (const FloorRow& row : report.rows) {
    for (const CutPiece* piece : pieces[row.laid.index]) {
      std::vector<int64_t>& rows = rows_of[{piece->plank_slot, piece->plank}];
      if (rows.empty() || rows.back() != row.laid.index) rows.push_back(row.laid.index);
    }
  }
  std::map<int64_t, int64_t> next_of_slot, next_row;
  // Walking backwards, the row last seen of a slot is the next one to be laid. If a slot lays rows
  // 1, 4 and 7, row 1 gets 4, row 4 gets 7, and row 7 gets no entry.
  for (auto row = report.rows.rbegin(); row != report.rows.rend(); ++row) {
    const auto next = next_of_slot.find(row->laid.slot);
    if (next != next_of_slot.end()) next_row[row->laid.index] = next->second;
    next_of_slot[row->laid.slot] = row->laid.index;
  }

  std::vector<LayingStep> steps;
  for (const FloorRow& row : report.rows) {
    LayingStep step{.row = row.laid.index, .slot = row.laid.slot, .width = row.width};
    const std::vector<const CutPiece*>& laid = pieces[step.row];
    for (size_t k = 0; k < laid.size(); ++k) {
      const CutPiece& piece = *laid[k];
      const std::string name = PlankName(piece.plank_slot, piece.plank);
      const std::vector<int64_t>& uses = rows_of.at({piece.plank_slot, piece.plank});
      const auto here = std::find(uses.begin(), uses.end(), step.row);
      // The first piece is tested before the full length, so a row with a start above 0 has its
      // first piece listed as such whatever its length. It is the "rest of" a plank when an
      // earlier row cut from that plank.
      if (k == 0 && row.laid.start > 0) {
        step.first = {piece.length, here != uses.begin() ? Say("rest of {}", name) : name};
      } else if (piece.length == plan.plank_height) {
        if (step.whole++ == 0) step.first_whole = name;
        step.last_whole = name;
      } else {
        step.last = {piece.length, name};
      }
      // A carried offcut needs a later row in its slot, or at() throws. Without a carried length,
      // a plank that another row uses later is still kept, with its length left open.
      if (piece.carried > 0) {
        step.kept.push_back({piece.carried, name, next_row.at(step.row)});
      } else if (here + 1 != uses.end()) {
        step.kept.push_back({std::nullopt, name, *(here + 1)});
      }
    }
    for (const auto& [slot, left] : left_over[step.row])
      step.kept.push_back({left->length, PlankName(slot, left->plank), std::nullopt});
    steps.push_back(std::move(step));
  }
  return steps;
}
