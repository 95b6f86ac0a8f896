// The plan file "save.txt" in the working directory.
#pragma once

#include <optional>

#include "plan/plan_values.h"

// Replaces the file with the whole plan, or leaves the old file untouched and says false.
bool WritePlanFile(const PlanValues& plan);
// The plan the file holds; nothing when it is missing, unreadable or not a whole plan.
std::optional<PlanValues> ReadPlanFile();
