// The texts a sheet prints beside the drawing: the figures, one line each,
// the count to buy first, then the rows, the waste, the shortest piece, the
// smallest stagger and the rules broken; and the plan's sizes.
#pragma once

#include <string>
#include <vector>

#include "core/plan_report.h"

std::vector<std::string> SheetFigures(const PlanValues& plan, const PlanReport& report);
// The plan's sizes, slots and offsets, the rules and the scale (as in 1:N), a line each.
std::vector<std::string> SheetSizes(const PlanValues& plan, const LayingRules& rules, double scale);
// A figure with at most one decimal, as the report gives it.
std::string OneDecimal(double value);
