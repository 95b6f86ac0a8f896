#include "companion/cut_list_output.h"

namespace {

std::string PlankName(int64_t plank) { return plank == 0 ? "extra" : std::to_string(plank); }

std::string Column(const std::string& text, size_t width) {
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

std::string CutListText(const PlanValues& plan, const PlanReport& report,
                        const std::vector<SlotCuts>& cuts) {
  std::string out;
  for (const SlotCuts& slot : cuts) {
    out += "slot " + std::to_string(slot.slot) + ":\n";
    out += Column("plank", 9) + Column("piece", 7) + Column("row", 6) + "\n";
    for (const CutPiece& piece : slot.pieces) {
      out += Column(PlankName(piece.plank), 9) + Column(std::to_string(piece.length), 7) +
             Column(std::to_string(piece.row), 6);
      if (piece.carried > 0) out += "   offcut " + std::to_string(piece.carried) + " goes on";
      out += "\n";
    }
    for (const LeftOver& left : slot.left_over) {
      out += "  left over: " + std::to_string(left.length) + " of plank " + PlankName(left.plank) +
             " (row " + std::to_string(left.row) + ")\n";
    }
  }
  for (const SlotCuts& slot : cuts) {
    if (!slot.pieces.empty() && slot.pieces.front().plank == 0) {
      out +=
          "plank extra: bought for the first piece of a slot, which is the end of no numbered "
          "plank\n";
      break;
    }
  }
  if (!report.rows.empty() && report.rows.back().width < plan.plank_width) {
    const FloorRow& last = report.rows.back();
    out += "row " + std::to_string(last.laid.index) + " is ripped: every piece " +
           std::to_string(last.width) + " wide of " + std::to_string(plan.plank_width) + "\n";
  }
  return out;
}

std::string CutListCsv(const std::vector<SlotCuts>& cuts) {
  std::string out = "kind,slot,row,plank,length,width,carried\n";
  for (const SlotCuts& slot : cuts) {
    const std::string s = std::to_string(slot.slot);
    for (const CutPiece& piece : slot.pieces) {
      out += "piece," + s + "," + std::to_string(piece.row) + "," + std::to_string(piece.plank) +
             "," + std::to_string(piece.length) + "," + std::to_string(piece.width) + "," +
             std::to_string(piece.carried) + "\n";
    }
    for (const LeftOver& left : slot.left_over) {
      out += "left_over," + s + "," + std::to_string(left.row) + "," + std::to_string(left.plank) +
             "," + std::to_string(left.length) + ",,\n";
    }
  }
  return out;
}
