// String formats and drawing text.
#include <string>
#include <string_view>

#include "gdiplus_draw_target.h"
#include "gdiplus_objects.h"
#include "gdiplus_trace.h"

namespace Gdiplus::DllExports {

namespace {

// Right-to-left lines are not drawn here; such formats are refused.
constexpr INT kHonouredFlags = StringFormatFlagsDirectionVertical | StringFormatFlagsNoClip;

bool IsVertical(const GpStringFormat* format) {
  return format && (format->flags & StringFormatFlagsDirectionVertical);
}

// The text as passed, -1 meaning up to the terminator; empty for none.
std::u16string_view TextOf(const WCHAR* text, INT length) {
  if (!text || length < -1) return {};
  if (length == -1) return text;
  return {text, static_cast<size_t>(length)};
}

Status DrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                  const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
  if (!graphics || !text || length < -1 || !font || !layout || !brush) return InvalidParameter;
  // Only the origin of the layout box is used: wrapping and clipping are not needed.
  if (layout->Width != 0 || layout->Height != 0) return NotImplemented;
  standin::DrawTarget target(*graphics);
  if (target.status() != Ok) return target.status();

  const std::u16string_view shown = TextOf(text, length);
  const QRectF area(target.rect());
  // Most labels of a big plan lie far outside the view: skipped before they are laid out.
  if (!font->layouts.Reach(shown).translated(layout->X, layout->Y).intersects(area)) return Ok;
  const standin::LaidOutText& laid_out = font->layouts.Of(shown);
  // Vertical text turns clockwise about the origin, its column right of it.
  const bool vertical = IsVertical(format);
  const QTransform place = vertical
                               ? QTransform(0, 1, -1, 0, layout->X + laid_out.height, layout->Y)
                               : QTransform::fromTranslate(layout->X, layout->Y);
  const QRectF bounds = place.mapRect(laid_out.bounds) & area;
  if (laid_out.runs.isEmpty() || bounds.isEmpty()) return Ok;

  QPainter& painter = target.painter();
  const QColor color = QColor::fromRgba(FillOf(brush)->color);
  // A pen or transform change costs more than a short label's glyphs.
  if (painter.pen().color() != color || painter.pen().style() != Qt::SolidLine)
    painter.setPen(color);
  if (vertical) {
    painter.setTransform(place);
    for (const QGlyphRun& run : laid_out.runs) painter.drawGlyphRun(QPointF(0, 0), run);
    painter.resetTransform();
  } else {
    const QPointF origin(layout->X, layout->Y);
    for (const QGlyphRun& run : laid_out.runs) painter.drawGlyphRun(origin, run);
  }
  target.Touch(bounds.toAlignedRect());
  return Ok;
}

}  // namespace

GpStatus WINGDIPAPI GdipCreateStringFormat(INT formatAttributes, LANGID, GpStringFormat** format) {
  if (!format) return InvalidParameter;
  if (formatAttributes & ~kHonouredFlags) return NotImplemented;
  *format = new GpStringFormat{formatAttributes};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteStringFormat(GpStringFormat* format) {
  if (!format) return InvalidParameter;
  delete format;
  return Ok;
}

GpStatus WINGDIPAPI GdipDrawString(GpGraphics* graphics, const WCHAR* text, INT length,
                                   const GpFont* font, const RectF* layoutRect,
                                   const GpStringFormat* format, const GpBrush* brush) {
  const Status status = DrawString(graphics, text, length, font, layoutRect, format, brush);
  if (standin::draw_trace_on) {
    standin::TraceText(graphics, status, brush ? FillOf(brush)->color : 0,
                       layoutRect ? layoutRect->X : 0, layoutRect ? layoutRect->Y : 0,
                       TextOf(text, length), IsVertical(format),
                       font ? font->family.toStdU16String() : std::u16string());
  }
  return status;
}

}  // namespace Gdiplus::DllExports
