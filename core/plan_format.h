// The plan file's text: labelled lines with CR LF ends, Windows-1251 labels and
// ASCII numbers. Reading is positional and lenient about layout (labels are
// not compared, any whitespace separates), but all or nothing: a file that does
// not hold a whole plan within the plan's limits gives no plan at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/plan_values.h"

// Why a text holds no plan: the line where reading stopped (0 when the reason
// is about the plan as a whole) and what was wrong there.
struct PlanError {
  int line = 0;
  std::string reason;
  bool operator==(const PlanError&) const = default;
};

std::string FormatPlan(const PlanValues& plan);
std::optional<PlanValues> ParsePlan(std::string_view text, PlanError* error = nullptr);
// "save.txt:4: reason", or "save.txt: reason" for the plan as a whole.
std::string DescribePlanError(std::string_view file_name, const PlanError& error);

// A double as the plan file writes it: 6 significant digits, trailing zeros
// dropped, and a three-digit exponent outside 1e-4 .. 1e6 (0.00001 -> 1e-005).
std::string FormatScale(double value);
