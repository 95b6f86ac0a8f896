// The plan as the installer takes it into the room: the drawing and the
// figures on page 1, then the rows in laying order and the whole cut list on
// as many A4 landscape pages as they need, every page with the plan's name
// and its number. PDF holds every page; SVG holds one.
#pragma once

#include <cctype>
#include <string>
#include <vector>

#include "core/cut_list.h"

enum class SheetFormat { kPdf, kSvg };

struct SheetRequest {
  std::string name;  // the plan file as the user gave it, shown on every page
  SheetFormat format = SheetFormat::kPdf;
  int64_t page = 1;  // the page an SVG holds, from 1
};

// PDF for a file named *.pdf (in any case), SVG for any other name.
inline SheetFormat SheetFormatOf(const std::string& file) {
  std::string end = file.substr(file.size() < 4 ? 0 : file.size() - 4);
  for (char& c : end) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return end == ".pdf" ? SheetFormat::kPdf : SheetFormat::kSvg;
}
// What the sheet command writes, for its help, and the file it writes unless told.
std::string SheetHelp();
extern const char kSheetFile[];
// The sheet's bytes; throws CommandError for a page it does not have.
std::string PlanSheet(const SheetRequest& request, const PlanValues& plan, const PlanReport& report,
                      const std::vector<SlotCuts>& cuts, const LayingRules& rules);
