/*
 * Reads a plan from a file or standard input, and writes text to a file or standard output, with
 * "-" choosing the stream. A stream is made binary before its first byte passes, and failures
 * leave as CommandErrors for main to print.
 */
#include "companion/plan_io.h"

#include <filesystem>
#include <iostream>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

#include "core/plan_file.h"
#include "core/user_text.h"

namespace {

constexpr char kStandardStream[] = "-";

// Plan files are bytes with CR LF ends of their own; a text-mode stream would
// turn each into CR CR LF on Windows.
void MakeBinary(FILE* stream) {
#ifdef _WIN32
  _setmode(_fileno(stream), _O_BINARY);
#else
  (void)stream;
#endif
}

}  // namespace

PlanValues ReadPlanArgument(const std::string& file) {
  PlanError error;
  std::optional<PlanValues> plan;
  if (file == kStandardStream) {
    MakeBinary(stdin);
    plan = ReadPlanText(std::cin, &error);
  } else {
    plan = ReadPlanFile(file, &error);
  }
  if (!plan)
    throw CommandError(
        DescribePlanError(file == kStandardStream ? Say("<stdin>") : Shown(file), error));
  return *plan;
}

void WriteStandardOutput(const std::string& text) {
  std::cout.write(text.data(), static_cast<std::streamsize>(text.size()));
  std::cout.flush();
  // A stream's error state stays set, so this also catches an earlier write that failed.
  if (!std::cout) throw CommandError(Say("cannot write to standard output"));
}

void WriteOutput(const std::string& file, const std::string& text, bool force) {
  if (file == kStandardStream) {
    MakeBinary(stdout);
    WriteStandardOutput(text);
    return;
  }
  std::error_code error;
  // symlink_status does not follow links, so a link whose target is gone still counts as existing
  // and is not replaced without force.
  if (!force && std::filesystem::exists(std::filesystem::symlink_status(file, error)))
    throw CommandError(Say("{} exists; give --force to replace it", Shown(file)));
  if (!ReplaceFileText(file, text)) throw CommandError(Say("cannot write {}", Shown(file)));
}
