// The cut list as a user reads it, and as CSV for a spreadsheet.
#pragma once

#include <string>
#include <vector>

#include "core/cut_list.h"

std::string CutListText(const PlanValues& plan, const PlanReport& report,
                        const std::vector<SlotCuts>& cuts);
std::string CutListCsv(const std::vector<SlotCuts>& cuts);
