// Saving and loading the plan as "save.txt" in the working directory.
#include "core/plan_file.h"
#include "frame/message_box.h"
#include "plan/game.h"
#include "plan/russian_texts.h"

namespace {

constexpr char kPlanFile[] = "save.txt";

}  // namespace

void CGame::SavePlan() {
  // The view is saved too, since CurrentPlan includes the shifts and the scale.
  const bool saved = WritePlanFile(kPlanFile, CurrentPlan());
  ShowMessageBox(g_mainWindow, kPlanFile, saved ? kSaved : kNotSaved, MB_OK);
}

void CGame::LoadPlan() {
  std::optional<PlanValues> plan = ReadPlanFile(kPlanFile);
  if (!plan) {
    ShowMessageBox(g_mainWindow, kPlanFile, kNotLoaded, MB_OK);
    return;
  }
  // Reached only with a whole plan; a failed read has already returned with the current plan and
  // view unchanged.
  ApplyPlan(std::move(*plan));
  ShowMessageBox(g_mainWindow, kPlanFile, kLoaded, MB_OK);
  Render();
}
