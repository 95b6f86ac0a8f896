#include "companion/laying_order.h"

#include <map>
#include <set>

#include "core/user_text.h"

std::string PlankName(int64_t slot, int64_t plank) {
  return plank == 0 ? Say("{}/extra", slot) : Fill("{}/{}", {ToText(slot), ToText(plank)});
}

std::vector<LayingStep> LayingOrder(const PlanValues& plan, const PlanReport& report,
                                    const std::vector<SlotCuts>& cuts) {
  std::map<int64_t, std::vector<const CutPiece*>> pieces;
  std::map<int64_t, std::vector<const LeftOver*>> left_over;
  for (const SlotCuts& slot : cuts) {
    for (const CutPiece& piece : slot.pieces) pieces[piece.row].push_back(&piece);
    for (const LeftOver& left : slot.left_over) left_over[left.row].push_back(&left);
  }
  // The row each row's offcut goes on to: the slot's next one.
  std::map<int64_t, int64_t> next_of_slot, next_row;
  for (auto row = report.rows.rbegin(); row != report.rows.rend(); ++row) {
    const auto next = next_of_slot.find(row->laid.slot);
    if (next != next_of_slot.end()) next_row[row->laid.index] = next->second;
    next_of_slot[row->laid.slot] = row->laid.index;
  }

  std::vector<LayingStep> steps;
  std::set<int64_t> carried_into;  // rows that begin with an offcut carried on
  for (const FloorRow& row : report.rows) {
    const int64_t s = row.laid.slot;
    LayingStep step{.row = row.laid.index, .slot = s, .width = row.width};
    const std::vector<const CutPiece*>& laid = pieces[step.row];
    for (size_t k = 0; k < laid.size(); ++k) {
      const CutPiece& piece = *laid[k];
      const std::string name = PlankName(piece.plank_slot, piece.plank);
      // A first piece is cut from a plank bought for it, or from the rest of
      // one an earlier row used, of this slot or another.
      if (k == 0 && row.laid.start > 0) {
        const bool rest = piece.plank != 0 || carried_into.count(step.row) > 0;
        step.first = {piece.length, rest ? Say("rest of {}", name) : name};
      } else if (piece.length == plan.plank_height) {
        if (step.whole++ == 0) step.first_whole = name;
        step.last_whole = name;
      } else {
        step.last = {piece.length, name};
      }
      if (piece.carried > 0) {
        step.kept.push_back({piece.carried, name, next_row.at(step.row)});
        carried_into.insert(next_row.at(step.row));
      }
    }
    for (const LeftOver* left : left_over[step.row])
      step.kept.push_back({left->length, PlankName(s, left->plank), std::nullopt});
    steps.push_back(std::move(step));
  }
  return steps;
}
