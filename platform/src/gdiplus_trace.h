// The record of drawing calls that BeginDrawTrace starts.
#pragma once

#include <string_view>

#include "standin/testing.h"

namespace standin {

// Tested by every drawing call before it builds a record, so that tracing costs nothing when off.
extern bool draw_trace_on;

void TraceClear(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color);
void TraceImage(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, int x, int y);
void TraceLine(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color,
               int x1, int y1, int x2, int y2);
void TraceText(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color,
               float x, float y, std::u16string_view text, bool vertical,
               std::u16string font_family);

}  // namespace standin
