// The plan on one printable page: an A4 landscape SVG with the room to scale,
// every row on the floor with its joints and plank numbers, the pieces and
// joints that break the rules in colour, and the figures and cut list beside.
#pragma once

#include <string>
#include <vector>

#include "core/cut_list.h"

// name is the plan file as the user gave it, shown in the sheet's corner.
std::string PlanSheetSvg(const std::string& name, const PlanValues& plan, const PlanReport& report,
                         const std::vector<SlotCuts>& cuts, const LayingRules& rules);
