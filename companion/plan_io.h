// Where the companion's plans come from and go: a named file or, for "-",
// standard input and output. Every failure is reported as a CommandError.
#pragma once

#include <stdexcept>
#include <string>

#include "core/plan_values.h"

// Stops a command: the message goes to standard error and the exit code is 2.
struct CommandError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The plan in the file, or why there is none as "file:line: reason".
PlanValues ReadPlanArgument(const std::string& file);
void WriteStandardOutput(const std::string& text);
// Writes the text to the file through the same atomic replace as the program;
// an existing file is replaced only when the user forces it.
void WriteOutput(const std::string& file, const std::string& text, bool force);
