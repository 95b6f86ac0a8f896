// Plan files on disk, read and written the same way by the program and the
// companion.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

#include "core/plan_format.h"
#include "core/plan_values.h"

// Replaces the file with the whole plan, or leaves the old file untouched and says false.
bool WritePlanFile(const std::string& path, const PlanValues& plan);
// The same for any text, such as a printed plan.
bool ReplaceFileText(const std::string& path, const std::string& text);
// The plan the file holds; nothing when it is missing, unreadable or not a
// whole plan, with the reason in error when one is given.
std::optional<PlanValues> ReadPlanFile(const std::string& path, PlanError* error = nullptr);
// The same for a text already read, such as standard input.
std::optional<PlanValues> ReadPlanText(std::istream& in, PlanError* error = nullptr);
