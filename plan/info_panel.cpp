// The frame and the information panel in the top-left corner of the target.
#include <charconv>

#include "frame/wide_text.h"
#include "plan/game.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Distance between the tops of two panel lines.
constexpr REAL kLineStep = 12.0f;

// Products of two dimensions can leave 32 bits; the panel shows their true value.
void FormatDecimal(int64_t value, WCHAR (&out)[24]) {
  // An int64_t needs at most 20 characters, a minus sign and 19 digits, so to_chars cannot run out
  // of room and the terminator still fits.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits - 1, value).ptr;
  WCHAR* to = out;
  for (const char* from = digits; from != end; ++from) *to++ = static_cast<WCHAR>(*from);
  *to = 0;
}

}  // namespace

// Later calls paint over earlier ones: the room's outline covers the rows, and the panel covers
// both.
void CGame::Render() {
  Clear();
  DrawRows();
  DrawRoom();
  DrawInfo();
  CDirect::Render();
}

void CGame::DrawInfo() {
  if (!g_target) return;
  REAL y = 0;
  // Draws what text_buffer holds at that moment, so each line is formatted in the call's own
  // argument. Tops fall at 0, 12, 24 and so on.
  auto draw_line = [&](int length) {
    const RectF origin(0, y, 0, 0);
    g_target->Record(GdipDrawString(g_target->handle, text_buffer, length, HandleOf(FontSmall),
                                    &origin, nullptr, HandleOf(BrushBlack)));
    y += kLineStep;
  };

  const int64_t area = static_cast<int64_t>(room_height) * room_width;
  // Area 100 over plank area 30 gives 3.33 + 1, cut to 4; an exact 90 over 30 also gives 4.
  const int64_t plank_area = static_cast<int64_t>(plank_height) * plank_width;
  // A plank area of 0 cannot divide; the estimate then stays 0.
  const int64_t estimate =
      plank_area == 0
          ? 0
          : static_cast<int64_t>(static_cast<double>(area) / static_cast<double>(plank_area) + 1.0);
  WCHAR number[24];
  FormatDecimal(area, number);
  draw_line(wsprintfW(text_buffer, WIDE("Площадь комнаты = %s кв.ед"), number));
  FormatDecimal(estimate, number);
  draw_line(wsprintfW(text_buffer, WIDE("кол-во ламината = %s чт"), number));
  draw_line(wsprintfW(text_buffer, WIDE("ширина комнаты = %d"), room_width));
  draw_line(wsprintfW(text_buffer, WIDE("высота комнаты = %d"), room_height));
  draw_line(wsprintfW(text_buffer, WIDE("ширина ламината = %d"), plank_width));
  draw_line(wsprintfW(text_buffer, WIDE("высота ламината = %d"), plank_height));
  // The second bound keeps the index inside the vector if row_count is larger than it.
  for (int32_t i = 0; i < row_count && static_cast<size_t>(i) < row_offsets.size(); ++i) {
    draw_line(wsprintfW(text_buffer, WIDE("Смещение %d ряда = %d"), i, row_offsets[i]));
  }
}
