/*
 * Collects drawing calls in one list in memory, in the order they are reported. Each Trace
 * function appends a record through Add, then fills in what its kind of call has besides. They
 * record whenever called, without testing the flag, and nothing here locks the list.
 */
#include "gdiplus_trace.h"

#include <utility>

namespace standin {

using testing::DrawCall;

bool draw_trace_on = false;

namespace {

std::vector<DrawCall> traced;

// The reference holds only until the next Add, which may move the records.
DrawCall& Add(DrawCall::Kind kind, const Gdiplus::GpGraphics* graphics, Gdiplus::Status status,
              Gdiplus::ARGB color) {
  DrawCall& call = traced.emplace_back();
  call.kind = kind;
  call.graphics = graphics;
  call.status = status;
  call.color = color;
  return call;
}

}  // namespace

void TraceClear(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color) {
  Add(DrawCall::Kind::Clear, graphics, status, color);
}

void TraceImage(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, int x, int y) {
  // An image call passes no colour, so 0 is stored.
  DrawCall& call = Add(DrawCall::Kind::Image, graphics, status, 0);
  call.x1 = x;
  call.y1 = y;
}

void TraceLine(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color,
               int x1, int y1, int x2, int y2) {
  DrawCall& call = Add(DrawCall::Kind::Line, graphics, status, color);
  call.x1 = x1;
  call.y1 = y1;
  call.x2 = x2;
  call.y2 = y2;
}

void TraceText(const Gdiplus::GpGraphics* graphics, Gdiplus::Status status, Gdiplus::ARGB color,
               float x, float y, std::u16string_view text, bool vertical,
               std::u16string font_family) {
  DrawCall& call = Add(DrawCall::Kind::Text, graphics, status, color);
  call.x = x;
  call.y = y;
  call.text = text;
  call.vertical = vertical;
  call.fontFamily = std::move(font_family);
}

}  // namespace standin

namespace standin::testing {

void BeginDrawTrace() {
  // Drops records of a trace that was never ended.
  traced.clear();
  draw_trace_on = true;
}

std::vector<DrawCall> EndDrawTrace() {
  draw_trace_on = false;
  // Leaves the list empty, so ending twice returns nothing the second time.
  return std::exchange(traced, {});
}

}  // namespace standin::testing
