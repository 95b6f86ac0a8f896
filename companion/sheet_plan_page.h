// The sheet's first page: the room drawn at the largest usual scale that
// fits (1:10, 1:20, 1:25, 1:50, 1:100, ...), every row with its joints, plank
// names and the lengths of its cut pieces where the paper has room, the pieces
// and joints that break the rules in colour, the start wall and the laying
// direction, a scale bar; beside it the figures, the legend and the plan's sizes.
#pragma once

#include <string>

#include "companion/sheet_canvas.h"
#include "core/cut_list.h"

struct SheetPlan {
  const std::string& name;  // the plan file as the user gave it
  const PlanValues& plan;
  const PlanReport& report;
  const LayingRules& rules;
};

// The paper scale, as in 1:N, for a room drawn in the page's drawing area.
double PlanPageScale(const PlanValues& plan);
// pages_after: what the other pages hold, as a line for the panel.
void DrawPlanPage(SheetCanvas& canvas, const SheetPlan& sheet, const std::string& pages_after);
