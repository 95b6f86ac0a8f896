// Clearing, lines and images.
#include <algorithm>
#include <cstdint>

#include "gdiplus_draw_target.h"
#include "gdiplus_objects.h"
#include "gdiplus_pixel_rows.h"
#include "gdiplus_trace.h"

namespace Gdiplus::DllExports {

namespace {

Status Clear(GpGraphics* graphics, ARGB color) {
  if (!graphics) return InvalidParameter;
  standin::DrawTarget target(*graphics);
  if (target.status() != Ok) return target.status();
  if (target.pending()) target.pending()->Drop();  // every pixel is replaced
  QPainter& painter = target.painter();
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(target.rect(), QColor::fromRgba(color));
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  target.Touch(target.rect());
  return Ok;
}

Status DrawImage(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  if (!graphics || !image) return InvalidParameter;
  standin::DrawTarget target(*graphics);
  if (target.status() != Ok) return target.status();
  standin::BitmapPixels& pixels = *BitmapOf(image)->pixels;
  if (const Status drawn = pixels.pending.FlushForReading(); drawn != Ok) return drawn;
  const QImage& source = pixels.image;
  const QRect area = target.rect();
  // In 64 bits, so that no position overflows; what cannot show is not drawn.
  if (x >= area.width() || std::int64_t{x} + source.width() <= 0 || y >= area.height() ||
      std::int64_t{y} + source.height() <= 0) {
    return Ok;
  }
  const QRect placed(QPoint(x, y), source.size());
  if (&source == &target.image()) {
    target.painter().drawImage(placed.topLeft(), source.copy());  // the blit cannot overlap itself
  } else {
    target.painter().drawImage(placed.topLeft(), source);
  }
  target.Touch(placed);
  return Ok;
}

// The part of a line's box inside `area`; empty when none, as its corners
// then cross. A one-pixel line stays inside the box of its end points.
inline QRect VisibleBox(const QRect& area, INT x1, INT y1, INT x2, INT y2) {
  // By value: std::minmax's references would keep the end points in memory.
  const INT left = std::max(std::min(x1, x2), area.left());
  const INT top = std::max(std::min(y1, y2), area.top());
  const INT right = std::min(std::max(x1, x2), area.right());
  const INT bottom = std::min(std::max(y1, y2), area.bottom());
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

// Lines past the few kept ones: drawn at once, into a bitmap or a window.
// Out of line, as KeepOrFill and DrawLineTraced, so that DrawLine, which
// keeps most lines of a big frame, needs no stack frame of its own.
[[gnu::noinline]] Status DrawLineNow(const GpGraphics& graphics, const GpPen& pen, INT x1, INT y1,
                                     INT x2, INT y2) {
  standin::DrawTarget target(graphics);
  if (target.status() != Ok) return target.status();
  const QRect visible = VisibleBox(target.rect(), x1, y1, x2, y2);
  if (visible.isEmpty()) return Ok;
  // All the plan draws: filling the one-pixel-wide rectangle colours the
  // pixels Qt's stroker would, several times faster. Qt clips the others
  // itself, in floating point, exactly as it clips lines near the edges.
  if (x1 == x2 || y1 == y2) {
    if (qAlpha(pen.color) == 255) {
      standin::FillOpaque(standin::AllRowsOf(target.image()), visible, pen.color);
    } else {
      target.painter().fillRect(visible, pen.pen.color());
    }
  } else {
    target.painter().setPen(pen.pen);
    target.painter().drawLine(QPointF(x1, y1), QPointF(x2, y2));
  }
  target.Touch(visible);
  return Ok;
}

// A straight opaque line's part within a bitmap, where the open batch had no
// room for it: kept, or filled at once.
[[gnu::noinline]] Status KeepOrFill(const GpGraphics& graphics, QRect visible, ARGB color) {
  standin::PendingDrawing& pending = graphics.bitmap->pending;
  if (pending.Keeps() && pending.RecordFill(visible, color)) return Ok;
  standin::DrawTarget target(graphics);
  if (target.status() != Ok) return target.status();
  standin::FillOpaque(standin::AllRowsOf(target.image()), visible, color);
  target.Touch(visible);
  return Ok;
}

Status DrawLine(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2, INT y2) {
  if (!graphics || !pen) return InvalidParameter;
  // A straight opaque line into a bitmap is kept without a draw target: a big
  // frame keeps hundreds of thousands, most in the open batch without a call.
  standin::BitmapPixels* const bitmap = graphics->bitmap.get();
  if (bitmap && (x1 == x2 || y1 == y2) && qAlpha(pen->color) == 255) {
    const QRect visible = VisibleBox(bitmap->area, x1, y1, x2, y2);
    if (visible.isEmpty()) return Ok;
    if (bitmap->pending.KeepFillInOpen(visible, pen->color)) return Ok;
    return KeepOrFill(*graphics, visible, pen->color);
  }
  return DrawLineNow(*graphics, *pen, x1, y1, x2, y2);
}

// Drawn, then traced.
[[gnu::noinline]] Status DrawLineTraced(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2,
                                        INT y2) {
  const Status status = DrawLine(graphics, pen, x1, y1, x2, y2);
  standin::TraceLine(graphics, status, pen ? pen->color : 0, x1, y1, x2, y2);
  return status;
}

}  // namespace

GpStatus WINGDIPAPI GdipGraphicsClear(GpGraphics* graphics, ARGB color) {
  const Status status = Clear(graphics, color);
  if (standin::draw_trace_on) standin::TraceClear(graphics, status, color);
  return status;
}

GpStatus WINGDIPAPI GdipDrawImageI(GpGraphics* graphics, GpImage* image, INT x, INT y) {
  const Status status = DrawImage(graphics, image, x, y);
  if (standin::draw_trace_on) standin::TraceImage(graphics, status, x, y);
  return status;
}

GpStatus WINGDIPAPI GdipDrawLineI(GpGraphics* graphics, GpPen* pen, INT x1, INT y1, INT x2,
                                  INT y2) {
  if (standin::draw_trace_on) return DrawLineTraced(graphics, pen, x1, y1, x2, y2);
  return DrawLine(graphics, pen, x1, y1, x2, y2);
}

}  // namespace Gdiplus::DllExports
