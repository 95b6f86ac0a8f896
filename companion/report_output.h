// The report and the rule check as a user reads them, and as JSON.
#pragma once

#include <string>

#include "core/plan_report.h"

std::string ReportText(const std::string& file, const PlanValues& plan, const PlanReport& report,
                       const LayingRules& rules);
std::string ReportJson(const PlanValues& plan, const PlanReport& report, const LayingRules& rules);
// One line per broken rule, each naming the file; nothing when every rule holds.
std::string ViolationLines(const std::string& file, const PlanValues& plan,
                           const PlanReport& report, const LayingRules& rules);
