// Saving and loading the plan as "save.txt" in the working directory.
#include "plan/plan_file.h"

#include <fstream>

#include "plan/game.h"
#include "plan/plan_format.h"
#include "plan/replace_file.h"
#include "plan/russian_texts.h"

namespace {

constexpr char kPlanFile[] = "save.txt";
// A whole plan of the largest row count is about a megabyte; reading stops
// here so that no file can exhaust memory. Text after the plan is ignored anyway.
constexpr std::streamsize kMaxReadBytes = std::streamsize{4} << 20;

bool WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(content.data(), static_cast<std::streamsize>(content.size()));
  file.close();
  return !file.fail();
}

}  // namespace

bool WritePlanFile(const PlanValues& plan) {
  const std::string content = FormatPlan(plan);
  return ReplaceFileContents(
      kPlanFile, [&content](const std::string& path) { return WriteWholeFile(path, content); });
}

std::optional<PlanValues> ReadPlanFile() {
  std::ifstream file(kPlanFile, std::ios::binary);
  if (!file) return std::nullopt;
  std::string content(kMaxReadBytes, '\0');
  file.read(content.data(), kMaxReadBytes);
  if (file.bad()) return std::nullopt;
  content.resize(static_cast<size_t>(file.gcount()));
  return ParsePlan(content);
}

void CGame::SavePlan() {
  const bool saved = WritePlanFile(CurrentPlan());
  MessageBoxA(g_mainWindow, kPlanFile, saved ? kSaved : kNotSaved, MB_OK);
}

void CGame::LoadPlan() {
  std::optional<PlanValues> plan = ReadPlanFile();
  if (!plan) {
    MessageBoxA(g_mainWindow, kPlanFile, kNotLoaded, MB_OK);
    return;
  }
  ApplyPlan(std::move(*plan));
  MessageBoxA(g_mainWindow, kPlanFile, kLoaded, MB_OK);
  Render();
}
