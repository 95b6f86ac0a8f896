// Pointer and keyboard input: pan with the left button, move a slot's offset
// with the right button, zoom with the wheel and the keypad's plus and minus.
#include <utility>

#include "core/int32_range.h"
#include "core/plan_limits.h"
#include "plan/game.h"

namespace {

constexpr double kKeyZoomStep = 0.1;
constexpr double kWheelUnitsPerScale = 12000.0;
constexpr LONG kMinTrackSize = 200;
// Zooming out stops here, where the default room is still three pixels wide:
// below it the plan vanishes, and at 0 or less it turns over.
constexpr double kSmallestZoomScale = 0.001;

// A step down stops at the smallest scale and leaves a scale already below it
// (a loaded plan may hold one) as it is; a step up is taken as it stands.
double Zoomed(double scale, double step) {
  const double zoomed = step + scale;
  if (step >= 0 || zoomed >= kSmallestZoomScale) return zoomed;
  return scale > kSmallestZoomScale ? kSmallestZoomScale : scale;
}

// A drag far past its limit stops at the edge instead of wrapping.
int32_t SaturatingAdd(int32_t value, int64_t delta, int64_t limit) {
  const int64_t sum = static_cast<int64_t>(value) + delta;
  return static_cast<int32_t>(sum < -limit ? -limit : sum > limit ? limit : sum);
}

}  // namespace

void CGame::OnKeyDown(WPARAM wParam, LPARAM) {
  if (wParam == VK_ESCAPE) escape_pressed = true;
}

void CGame::OnKeyUp(WPARAM wParam, LPARAM) {
  switch (wParam) {
    case VK_ESCAPE:
      if (std::exchange(escape_pressed, false)) ConfirmClose();
      break;
    case VK_ADD:
      scale = Zoomed(scale, kKeyZoomStep);
      Render();
      break;
    case VK_SUBTRACT:
      scale = Zoomed(scale, -kKeyZoomStep);
      Render();
      break;
    default:
      break;
  }
}

void CGame::OnLButtonDown(WPARAM, LPARAM) {
  SetCapture(g_mainWindow);
  GetCursorPos(&last_cursor);
  dragging_room = true;
}

void CGame::OnLButtonUp(WPARAM, LPARAM) {
  dragging_room = false;
  ReleaseCapture();
}

void CGame::OnRButtonDown(WPARAM, LPARAM lParam) {
  const int64_t x = LOWORD(lParam);
  const double quotient = static_cast<double>(x - shift_X) / (plank_width * scale);
  // A pick with no row under it (left of the room, a zero or mirrored scale, a
  // vanishing scale) would address no slot: such a press starts no drag.
  const std::optional<int32_t> row = TruncateToInt32(quotient);
  if (row_count < 1 || !row || *row < 0) return;
  SetCapture(g_mainWindow);
  dragging_row = true;
  drag_row = *row;
  GetCursorPos(&last_cursor);
}

void CGame::OnRButtonUp(WPARAM, LPARAM) {
  dragging_row = false;
  ReleaseCapture();
}

void CGame::OnMouseMove(WPARAM, LPARAM) {
  if (dragging_room) {
    GetCursorPos(&cursor);
    shift_X = SaturatingAdd(shift_X, cursor.x - last_cursor.x, kInt32Max);
    shift_Y = SaturatingAdd(shift_Y, cursor.y - last_cursor.y, kInt32Max);
  } else if (dragging_row) {
    GetCursorPos(&cursor);
    int32_t& offset = row_offsets[drag_row % row_count];
    const int32_t before = offset;
    offset = SaturatingAdd(offset, cursor.y - last_cursor.y, kMaxLength);
    // Nor may a drag take the plan where a frame could no longer be drawn in time.
    if (!PlanFitsLimits(CurrentPlan())) offset = before;
  } else {
    return;
  }
  last_cursor = cursor;
  Render();
}

void CGame::OnMouseWheel(WPARAM wParam, LPARAM) {
  const short delta = static_cast<short>(HIWORD(wParam));
  scale = Zoomed(scale, delta / kWheelUnitsPerScale);
  Render();
}

void CGame::OnGetMinMaxInfo(WPARAM, LPARAM lParam) {
  auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
  info->ptMinTrackSize.x = kMinTrackSize;
  info->ptMinTrackSize.y = kMinTrackSize;
}

void CGame::OnSize(WPARAM, LPARAM) {
  ResizeSurfaces();
  Render();
}
