// Feeds arbitrary bytes to the plan file reader. The reader's rule: either it
// gives a whole plan that keeps the plan's limits, or nothing at all; and a
// plan it gives saves, loads back the same, and draws without fault.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "plan/game.h"
#include "plan/plan_format.h"
#include "plan/plan_limits.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// A small target: what the drawing must survive is the arithmetic, not the pixels.
void DrawOnce(const PlanValues& plan) {
  static const bool started = [] {
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartupInput input;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
    CreatePalette();
    g_target = NewImageGraphics(NewBitmapObject(64, 48));
    return true;
  }();
  Check(started);
  CGame game;
  game.shift_X = plan.shift_X;
  game.shift_Y = plan.shift_Y;
  game.scale = plan.scale;
  game.room_width = plan.room_width;
  game.room_height = plan.room_height;
  game.plank_width = plan.plank_width;
  game.plank_height = plan.plank_height;
  game.row_count = plan.row_count;
  game.row_offsets = plan.row_offsets;
  game.Clear();
  game.DrawRows();
  game.DrawRoom();
  game.DrawInfo();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto plan = ParsePlan(text);
  if (!plan) return 0;
  Check(PlanFitsLimits(*plan));
  Check(plan->row_offsets.size() == static_cast<size_t>(plan->row_count));
  const std::string saved = FormatPlan(*plan);
  const auto again = ParsePlan(saved);
  Check(again.has_value());
  Check(FormatPlan(*again) == saved);
  PlanValues same_but_scale = *again;
  same_but_scale.scale = plan->scale;
  Check(same_but_scale == *plan);
  DrawOnce(*plan);
  return 0;
}
