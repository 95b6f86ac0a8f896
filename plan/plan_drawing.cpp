// The row layout and the drawing primitives it uses. The layout is plain
// arithmetic over the plan fields, widened to 64 bits so that no value a plan
// can hold overflows; an item whose position or label cannot be placed in
// 32 bits is skipped, as a failed drawing call would be.
#include <cmath>
#include <limits>

#include "frame/wide_text.h"
#include "plan/game.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr double kSlotLabelPixels = -20.0;

bool Fits32(int64_t value) {
  return value >= std::numeric_limits<int32_t>::min() &&
         value <= std::numeric_limits<int32_t>::max();
}

// T(-20 / scale): the model y that puts a slot label about 20 pixels above the near wall.
std::optional<int64_t> SlotLabelY(double scale) {
  const double quotient = kSlotLabelPixels / scale;
  if (!(quotient > -2147483649.0 && quotient < 2147483648.0)) return std::nullopt;
  return static_cast<int64_t>(quotient);
}

}  // namespace

void CGame::DrawLine(PenObject* pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!g_target || !pen) return;
  const auto sx1 = MapX(x1), sy1 = MapY(y1), sx2 = MapX(x2), sy2 = MapY(y2);
  if (!sx1 || !sy1 || !sx2 || !sy2) return;
  g_target->Record(GdipDrawLineI(g_target->handle, pen->handle, *sx1, *sy1, *sx2, *sy2));
}

void CGame::DrawNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value) {
  DrawText(brush, x, y, value, false);
}

void CGame::DrawVerticalNumber(BrushObject* brush, int32_t x, int32_t y, int32_t value) {
  DrawText(brush, x, y, value, true);
}

void CGame::DrawText(BrushObject* brush, int32_t x, int32_t y, int32_t value, bool vertical) {
  const int length = wsprintfW(text_buffer, WIDE("%d"), value);
  if (!g_target) return;
  const auto sx = MapX(x), sy = MapY(y);
  if (!sx || !sy) return;
  GpStringFormat* format = nullptr;
  if (vertical) GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &format);
  const RectF origin(static_cast<REAL>(*sx), static_cast<REAL>(*sy), 0, 0);
  g_target->Record(GdipDrawString(g_target->handle, text_buffer, length, HandleOf(FontSmall),
                                  &origin, format, HandleOf(brush)));
  if (vertical) GdipDeleteStringFormat(format);
}

void CGame::DrawRows() {
  const int64_t pw = plank_width, ph = plank_height, rw = room_width, rh = room_height;
  const int64_t n = row_count;
  // Without positive sizes and slots the passes and the plank loop would never end.
  if (pw <= 0 || ph <= 0 || n <= 0 || row_offsets.size() != static_cast<size_t>(n)) return;

  std::vector<int64_t> offset(row_offsets.begin(),
                              row_offsets.end());  // W: where the next plank begins
  std::vector<int64_t> piece(n, 0);                // P: latest plank number
  const std::optional<int64_t> slot_label_y = SlotLabelY(scale);

  auto line = [this](PenObject* pen, int64_t x1, int64_t y1, int64_t x2, int64_t y2) {
    if (Fits32(x1) && Fits32(y1) && Fits32(x2) && Fits32(y2)) DrawLine(pen, x1, y1, x2, y2);
  };
  auto number = [this](BrushObject* brush, int64_t x, int64_t y, int64_t value, bool vertical) {
    if (Fits32(x) && Fits32(y) && Fits32(value)) DrawText(brush, x, y, value, vertical);
  };

  for (int64_t x = pw; x <= rw + pw; x += n * pw) {
    for (int64_t s = 0; s < n; ++s) {
      const int64_t left = x + (s - 1) * pw;
      const int64_t right = x + s * pw;
      int64_t& at = offset[s];
      line(PenGreen, right, 0, right, rh);
      if (slot_label_y) number(BrushBlue, left, *slot_label_y, s, false);
      number(BrushRed, left, 0, at, true);
      while (at < rh) {
        ++piece[s];
        line(PenRed, left, at, right, at);
        number(BrushBlue, left, ph / 2 + at - 5, piece[s], false);
        at += ph;
      }
      line(PenRed, left, at, right, at);
      at -= rh;  // the offcut, which begins the next row of this slot
      number(BrushRed, left, rh, ph - at, true);
    }
  }
}

void CGame::DrawRoom() {
  DrawLine(PenDarkGrey, 0, 0, 0, room_height);
  DrawLine(PenDarkGrey, 0, 0, room_width, 0);
  DrawLine(PenDarkGrey, 0, room_height, room_width, room_height);
  DrawLine(PenDarkGrey, room_width, 0, room_width, room_height);
}
