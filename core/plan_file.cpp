#include "core/plan_file.h"

#include <fstream>

#include "core/read_regular_file.h"
#include "core/replace_file.h"
#include "core/user_text.h"

namespace {

// A whole plan of the most slots, every offset at its longest, is 2.8 MB;
// reading stops here so that no file can exhaust memory. Text after the plan
// is ignored anyway.
constexpr std::streamsize kMaxReadBytes = std::streamsize{4} << 20;

bool WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  file.close();
  return !file.fail();
}

}  // namespace

bool ReplaceFileText(const std::string& path, const std::string& text) {
  return ReplaceFileContents(
      path, [&text](const std::string& temporary) { return WriteWholeFile(temporary, text); });
}

bool WritePlanFile(const std::string& path, const PlanValues& plan) {
  return ReplaceFileText(path, FormatPlan(plan));
}

std::optional<PlanValues> ReadPlanText(std::istream& in, PlanError* error) {
  std::string content(kMaxReadBytes, '\0');
  in.read(content.data(), kMaxReadBytes);
  if (in.bad()) {
    if (error) *error = {0, Say("cannot be read")};
    return std::nullopt;
  }
  content.resize(static_cast<size_t>(in.gcount()));
  return ParsePlan(content, error);
}

std::optional<PlanValues> ReadPlanFile(const std::string& path, PlanError* error) {
  std::string reason;
  const std::optional<std::string> content =
      ReadRegularFile(path, static_cast<size_t>(kMaxReadBytes), &reason);
  if (!content) {
    if (error) *error = {0, reason};
    return std::nullopt;
  }
  return ParsePlan(*content, error);
}
