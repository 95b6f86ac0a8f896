// The rows and the room drawn from the row layout, and the drawing primitives
// they use. The layout is in 64 bits so that no value a plan can hold
// overflows; an item whose position or label cannot be placed in 32 bits is
// skipped, as a failed drawing call would be. Rows and joints too far outside
// the target to reach a pixel are neither laid out nor drawn: a zoomed-in view
// of a big floor shows a few hundred of its million items.
#include <algorithm>
#include <cmath>

#include "core/int32_range.h"
#include "core/row_layout.h"
#include "frame/wide_text.h"
#include "plan/game.h"
#include "plan/visible_span.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr double kSlotLabelPixels = -20.0;
// A plank's number stands this far, in model units, above the middle of its plank.
constexpr int64_t kPlankNumberRaise = 5;

// T(-20 / scale): the model y that puts a slot label about 20 pixels above the near wall.
std::optional<int32_t> SlotLabelY(double scale) {
  return TruncateToInt32(kSlotLabelPixels / scale);
}

}  // namespace

void CGame::DrawLine(PenObject* pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!g_target || !pen) return;
  const auto sx1 = MapX(x1), sy1 = MapY(y1), sx2 = MapX(x2), sy2 = MapY(y2);
  if (!sx1 || !sy1 || !sx2 || !sy2) return;
  g_target->Record(GdipDrawLineI(g_target->handle, pen->handle, *sx1, *sy1, *sx2, *sy2));
}

void CGame::DrawNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value) {
  DrawText(brush, x, y, value, nullptr);
}

void CGame::DrawVerticalNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value) {
  GpStringFormat* down = nullptr;
  GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &down);
  DrawText(brush, x, y, value, down);
  if (down) GdipDeleteStringFormat(down);
}

void CGame::DrawText(BrushObject* brush, int32_t x, int32_t y, int32_t value,
                     GpStringFormat* format) {
  const int length = wsprintfW(text_buffer, WIDE("%d"), value);
  if (!g_target) return;
  const auto sx = MapX(x), sy = MapY(y);
  if (!sx || !sy) return;
  const RectF origin(static_cast<REAL>(*sx), static_cast<REAL>(*sy), 0, 0);
  g_target->Record(GdipDrawString(g_target->handle, text_buffer, length, HandleOf(FontSmall),
                                  &origin, format, HandleOf(brush)));
}

void CGame::DrawJoints(const LaidRow& row, int64_t first, int64_t end, int64_t number_below) {
  // Every joint of a row spans its edges: they are checked and mapped once, as
  // DrawLine and DrawText would for each joint, and the handles are looked up
  // once. Only the joint's y is left.
  const std::optional<int32_t> left = FitsInt32(row.left) ? MapX(row.left) : std::nullopt;
  const std::optional<int32_t> right = FitsInt32(row.right) ? MapX(row.right) : std::nullopt;
  const bool lines = g_target && PenRed && left && right;
  const bool labels = g_target && left;
  GpGraphics* const graphics = g_target ? g_target->handle : nullptr;
  GpPen* const pen = PenRed ? PenRed->handle : nullptr;
  GpFont* const font = HandleOf(FontSmall);
  GpSolidFill* const brush = HandleOf(BrushBlue);
  const REAL label_x = left ? static_cast<REAL>(*left) : 0;
  const auto joint_line = [&](int32_t y) {
    g_target->Record(GdipDrawLineI(graphics, pen, *left, y, *right, y));
  };
  const auto number = [&](int32_t value, int32_t y) {
    const int length = wsprintfW(text_buffer, WIDE("%d"), value);
    const RectF origin(label_x, static_cast<REAL>(y), 0, 0);
    g_target->Record(GdipDrawString(graphics, text_buffer, length, font, &origin, nullptr, brush));
  };
  if (first >= end) return;
  if (lines && labels && JointsMapInRange(row, first, end, number_below)) {
    // Joints, labels and numbers move one way with k, and so does their
    // mapping: when the first and the last are placed, every one between is.
    const double s = scale;
    const int32_t shift = shift_Y;
    for (int64_t k = first; k < end; ++k) {
      const int64_t joint = row.Joint(k);
      joint_line(MapInRange(joint, s, shift));
      number(static_cast<int32_t>(row.first_plank + k), MapInRange(joint + number_below, s, shift));
    }
    return;
  }
  for (int64_t k = first; k < end; ++k) {
    const int64_t joint = row.Joint(k);
    if (lines && FitsInt32(joint)) {
      if (const auto y = MapY(joint)) joint_line(*y);
    }
    const int64_t label_y = joint + number_below, value = row.first_plank + k;
    if (!labels || !FitsInt32(label_y) || !FitsInt32(value)) continue;
    if (const auto y = MapY(label_y)) number(static_cast<int32_t>(value), *y);
  }
}

bool CGame::JointsMapInRange(const LaidRow& row, int64_t first, int64_t end,
                             int64_t number_below) const {
  const auto placed = [this](int64_t y) { return FitsInt32(y) && MapY(y); };
  const int64_t low = row.Joint(first), high = row.Joint(end - 1);
  return placed(low) && placed(high) && placed(low + number_below) && placed(high + number_below) &&
         FitsInt32(row.first_plank + first) && FitsInt32(row.first_plank + end - 1);
}

void CGame::DrawRows() {
  const std::optional<int32_t> slot_label_y = SlotLabelY(scale);
  const int64_t ph = plank_height, rh = room_height;

  auto line = [this](PenObject* pen, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (FitsInt32(x1) && FitsInt32(y1) && FitsInt32(x2) && FitsInt32(y2))
      DrawLine(pen, x1, y1, x2, y2);
  };
  auto number = [this](BrushObject* brush, int64_t x, int64_t y, int64_t value,
                       GpStringFormat* format) {
    if (FitsInt32(x) && FitsInt32(y) && FitsInt32(value)) DrawText(brush, x, y, value, format);
  };

  const PlanValues plan = CurrentPlan();
  const uint32_t width = g_target ? g_target->width : 0, height = g_target ? g_target->height : 0;
  const ModelSpan across = VisibleSpan(scale, shift_X, width);
  const ModelSpan down = VisibleSpan(scale, shift_Y, height);
  // Row i lies from i * pw to (i + 1) * pw; a plank's number stands number_below its joint.
  const int64_t rows = LaidRowCount(plan);
  if (rows == 0) return;
  const double pw = plan.plank_width;
  const int64_t first_row = ClampToIndex(std::floor(across.low / pw) - 1, 0, rows);
  const int64_t end_row = ClampToIndex(std::floor(across.high / pw) + 1, 0, rows);
  const int64_t number_below = ph / 2 - kPlankNumberRaise;
  const double joints_low = down.low - std::max<int64_t>(number_below, 0);
  const double joints_high = down.high - std::min<int64_t>(number_below, 0);

  // One format for every label down the page: a frame of a big hall draws hundreds of thousands.
  GpStringFormat* vertical = nullptr;
  GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &vertical);
  for (const LaidRow& row : LayOutRowRange(plan, first_row, end_row)) {
    line(PenGreen, row.right, 0, row.right, rh);
    if (slot_label_y) number(BrushBlue, row.left, *slot_label_y, row.slot, nullptr);
    number(BrushRed, row.left, 0, row.FirstPiece(), vertical);
    const int64_t first_joint =
        ClampToIndex(std::ceil((joints_low - row.start) / ph) - 1, 0, row.planks);
    const int64_t end_joint =
        ClampToIndex(std::floor((joints_high - row.start) / ph) + 2, 0, row.planks);
    DrawJoints(row, first_joint, end_joint, number_below);
    line(PenRed, row.left, row.end, row.right, row.end);
    number(BrushRed, row.left, rh, row.LastPiece(), vertical);
  }
  if (vertical) GdipDeleteStringFormat(vertical);
}

void CGame::DrawRoom() {
  DrawLine(PenDarkGrey, 0, 0, 0, room_height);
  DrawLine(PenDarkGrey, 0, 0, room_width, 0);
  DrawLine(PenDarkGrey, 0, room_height, room_width, room_height);
  DrawLine(PenDarkGrey, room_width, 0, room_width, room_height);
}
