/*
 * Writes the slots' cuts in two forms: a translated table for reading, with notes after it, and an
 * untranslated CSV with one line per piece or leftover. Both walk the slots and their pieces in
 * the order given. Plank 0 stands for an extra plank without a number; the table gives it a word,
 * the CSV keeps the 0.
 */
#include "companion/cut_list_output.h"

#include <algorithm>

#include "companion/columns.h"
#include "core/user_text.h"

namespace {

std::string PlankName(int64_t plank) { return plank == 0 ? Say("extra") : std::to_string(plank); }

// A plank of another slot is named with its slot.
std::string SourceName(const CutPiece& piece, int64_t slot) {
  // In the table of slot 2, a piece from plank 3 of slot 1 reads "3 of slot 1", and one from slot
  // 2's own plank 3 just "3".
  if (piece.plank_slot == slot || piece.plank == 0) return PlankName(piece.plank);
  return Say("{} of slot {}", piece.plank, piece.plank_slot);
}

}  // namespace

std::string CutListText(const PlanValues& plan, const PlanReport& report,
                        const std::vector<SlotCuts>& cuts) {
  std::string out;
  for (const SlotCuts& slot : cuts) {
    out += Say("slot {}:", slot.slot) + "\n";
    out += Column(Say("plank"), 12) + Column(Say("piece"), 7) + Column(Say("row"), 6) + "\n";
    for (const CutPiece& piece : slot.pieces) {
      // A source name of 12 characters or more overruns its column by pushing the rest of the line
      // right; Column still puts a blank before it.
      out += Column(SourceName(piece, slot.slot), 12) + Column(std::to_string(piece.length), 7) +
             Column(std::to_string(piece.row), 6);
      if (piece.carried > 0) out += "   " + Say("offcut {} goes on", piece.carried);
      out += "\n";
    }
    for (const LeftOver& left : slot.left_over)
      out +=
          "  " +
          Say("left over: {} of plank {} (row {})", left.length, PlankName(left.plank), left.row) +
          "\n";
  }
  // A second pass over the slots, so that the note on extra planks stands once, below all the
  // tables, however many slots have one.
  for (const SlotCuts& slot : cuts) {
    if (std::any_of(slot.pieces.begin(), slot.pieces.end(),
                    [](const CutPiece& piece) { return piece.plank == 0; })) {
      out += Say("plank extra: bought for a first piece alone, which is the end of no numbered "
                 "plank") +
             "\n";
      break;
    }
  }
  if (!report.rows.empty() && report.rows.back().width < plan.plank_width) {
    const FloorRow& last = report.rows.back();
    out += Say("row {} is ripped: every piece {} wide of {}", last.laid.index, last.width,
               plan.plank_width) +
           "\n";
  }
  return out;
}

std::string CutListCsv(const std::vector<SlotCuts>& cuts) {
  std::string out = "kind,slot,row,plank,length,width,carried,plank_slot\n";
  for (const SlotCuts& slot : cuts) {
    const std::string s = std::to_string(slot.slot);
    for (const CutPiece& piece : slot.pieces) {
      out += "piece," + s + "," + std::to_string(piece.row) + "," + std::to_string(piece.plank) +
             "," + std::to_string(piece.length) + "," + std::to_string(piece.width) + "," +
             std::to_string(piece.carried) + "," + std::to_string(piece.plank_slot) + "\n";
    }
    for (const LeftOver& left : slot.left_over) {
      // A leftover has no width or carried length: both fields stay empty so that the slot lands
      // in the eighth column, as in "left_over,1,3,5,420,,,1".
      out += "left_over," + s + "," + std::to_string(left.row) + "," + std::to_string(left.plank) +
             "," + std::to_string(left.length) + ",,," + s + "\n";
    }
  }
  return out;
}
