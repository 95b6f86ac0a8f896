// Feeds arbitrary bytes to the plan file reader. The reader's rule: either it
// gives a whole plan that keeps the plan's limits, or nothing at all; and a
// plan it gives saves, loads back the same, draws and is reported without fault.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/cut_list.h"
#include "plan/game.h"
#include "core/plan_format.h"
#include "core/plan_limits.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

bool IsWhitespace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// What a frame of this plan draws, counted row by row the way DrawRows walks
// them rather than by the limit's closed form, so that a wrong bound shows.
int64_t FrameItems(const PlanValues& plan) {
  const int64_t pw = plan.plank_width, ph = plan.plank_height, n = plan.row_count;
  const int64_t rw = plan.room_width, rh = plan.room_height;
  std::vector<int64_t> at(plan.row_offsets.begin(), plan.row_offsets.end());
  int64_t items = 4 + 6 + n;  // the room's walls and the panel's lines
  for (int64_t x = pw; x <= rw + pw; x += n * pw) {
    for (int64_t& start : at) {
      const int64_t planks = start < rh ? (rh - start + ph - 1) / ph : 0;
      items += 5 + 2 * planks;  // edge, slot label, two end labels, end line; a joint and a number per plank
      start += planks * ph - rh;
    }
  }
  return items;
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
  PlanError error;
  const auto plan = ParsePlan(text, &error);
  if (!plan) {
    // Every refusal says why, at a line the text has.
    Check(!error.reason.empty());
    Check(error.line >= 0 && error.line <= 1 + std::count(text.begin(), text.end(), '\n'));
    return 0;
  }
  Check(PlanFitsLimits(*plan));
  Check(plan->row_offsets.size() == static_cast<size_t>(plan->row_count));
  Check(FrameItems(*plan) <= kMaxDrawnItems);
  // All or nothing: the text cut at the end of any word gives nothing until the
  // plan is whole, and then this same plan; no field may be left at a default.
  for (size_t cut = 1; cut < size; ++cut) {
    if (!IsWhitespace(text[cut]) || IsWhitespace(text[cut - 1])) continue;
    const auto part = ParsePlan(text.substr(0, cut));
    if (!part) continue;
    Check(*part == *plan);
    break;
  }
  const std::string saved = FormatPlan(*plan);
  const auto again = ParsePlan(saved);
  Check(again.has_value());
  Check(FormatPlan(*again) == saved);
  PlanValues same_but_scale = *again;
  same_but_scale.scale = plan->scale;
  Check(same_but_scale == *plan);
  DrawOnce(*plan);
  // The companion's figures of any plan the program loads.
  const PlanReport report = ReportPlan(*plan, LayingRules{});
  Check(report.rows.size() <= LayOutRows(*plan).size());
  CutList(*plan, report);
  return 0;
}
