// String formats and drawing text.
//
// A label's road: GdipDrawString → DrawString, which skips it when it lies
// far off the target (TextLayouts::Reach). Opaque text
// into a bitmap, past the first thousand items since its pixels were last
// read, is kept by the bitmap's PendingDrawing and drawn by bands of rows on
// several threads, batch by batch behind the calls or when the pixels are
// read; the rest is drawn at once (DrawTextNow). Either way the
// font's TextLayouts (GpFont::layouts) find the glyphs:
// - An opaque number goes to NumberGlyphs, which learns once per font where
//   each character's glyph lands after each other: NumberBox composes the box
//   from that, NumberMasks the glyphs through its placements (at most
//   kMostPlacements, by fraction of the origin, direction and colour; in each,
//   a mask by the state of pen and character, at most kMostPens pens).
// - Any other text is laid out once (TextLayouts::Of, LayOutLine) into the
//   TextTable of texts (at most kMostTexts, by the text); Masks finds its
//   glyphs through the text's own placements (StampedText, by fraction,
//   direction and colour).
// Both take the masks from GlyphMasks (at most kMostMasks, by face, glyph, its
// place in the run, fraction, direction and colour), which captures each glyph
// once from QPainter; StampGlyphs blends them into the target's rows (AVX2
// where the processor has it). Translucent text, glyphs that cannot be
// captured and origins past kStampedReach are drawn by QPainter instead.
// Threads only read what was learnt (the Known* lookups); whatever learns runs
// on the drawing thread while they wait.
//
// Every placement holds pointers into GlyphMasks: clearing the masks must
// clear the placements of every text and of the numbers, as
// TextLayouts::ClearMasks does when masks or texts are full. A debug build
// checks it wherever a placement is used; kept drawing notices a clearing and
// draws in order instead.
#include <cmath>
#include <string>
#include <string_view>

#include "gdiplus_draw_target.h"
#include "gdiplus_objects.h"
#include "gdiplus_text_drawing.h"
#include "gdiplus_text_switches.h"
#include "gdiplus_trace.h"

namespace Gdiplus::DllExports {

namespace {

// Right-to-left lines are not drawn here; such formats are refused.
constexpr INT kHonouredFlags = StringFormatFlagsDirectionVertical | StringFormatFlagsNoClip;
// Opaque text this near the target is kept to be stamped with the rest of the
// frame; a vertical label moves right by its line's height, far less.
constexpr float kPendingReach = 1 << 23;

bool IsVertical(const GpStringFormat* format) {
  return format && (format->flags & StringFormatFlagsDirectionVertical);
}

// The text as passed, -1 meaning up to the terminator; empty for none.
std::u16string_view TextOf(const WCHAR* text, INT length) {
  if (!text || length < -1) return {};
  if (length == -1) return text;
  return {text, static_cast<size_t>(length)};
}

// Whether text from `origin` may reach into `area`: most labels of a big plan
// lie far outside the view, and are skipped before they are laid out.
inline bool Reaches(const GpFont& font, std::u16string_view text, const RectF& origin,
                    const QRect& area) {
  const qreal reach = font.layouts.Reach(text);
  return origin.X + reach > area.left() && origin.X - reach < area.right() + 1 &&
         origin.Y + reach > area.top() && origin.Y - reach < area.bottom() + 1;  // false for NaN
}

// Text past the few kept labels: drawn at once, into a bitmap or a window.
// Out of line, so that DrawString, which keeps most labels of a big frame,
// needs no stack frame of its own.
[[gnu::noinline]] Status DrawStringNow(const GpGraphics& graphics, std::u16string_view text,
                                       const GpFont& font, const RectF& layout, bool vertical,
                                       ARGB color, standin::TextWay way) {
  standin::DrawTarget target(graphics);
  if (target.status() != Ok) return target.status();
  if (!Reaches(font, text, layout, target.rect())) return Ok;
  target.Touch(standin::DrawTextNow(target.painter(), target.image(), font.layouts, text,
                                    QPointF(layout.X, layout.Y), vertical, color, way,
                                    target.touches()));
  return Ok;
}

// Text the open batch did not take: kept, skipped or drawn at once. Out of
// line for the same reason.
[[gnu::noinline]] Status KeepOrDrawString(const GpGraphics& graphics, std::u16string_view shown,
                                          const GpFont& font, const RectF& layout, bool vertical,
                                          ARGB color, standin::TextWay way) {
  if (standin::BitmapPixels* bitmap = graphics.bitmap.get()) {
    // Most origins lie inside the bitmap, whose area starts at 0, 0: they reach it.
    const bool inside =
        layout.X > 0 && layout.X < bitmap->width && layout.Y > 0 && layout.Y < bitmap->height;
    if (!inside && !Reaches(font, shown, layout, bitmap->area)) return Ok;
    if (way.stamp && std::abs(layout.X) < kPendingReach && std::abs(layout.Y) < kPendingReach &&
        bitmap->pending.Keeps() &&
        bitmap->pending.RecordText(font, shown, layout.X, layout.Y, vertical, color, way.base)) {
      return Ok;
    }
  }
  return DrawStringNow(graphics, shown, font, layout, vertical, color, way);
}

Status DrawString(GpGraphics* graphics, const WCHAR* text, INT length, const GpFont* font,
                  const RectF* layout, const GpStringFormat* format, const GpBrush* brush) {
  if (!graphics || !text || length < -1 || !font || !layout || !brush) return InvalidParameter;
  // Only the origin of the layout box is used: wrapping and clipping are not needed.
  if (layout->Width != 0 || layout->Height != 0) return NotImplemented;
  const std::u16string_view shown = TextOf(text, length);
  const ARGB color = FillOf(brush)->color;
  const bool vertical = IsVertical(format);
  // Opaque text is stamped from the glyphs' captured coverage: several times
  // cheaper than QPainter's glyph blits, and the same pixels.
  const standin::TextWay way{!standin::text_through_qpainter && qAlpha(color) == 255,
                             standin::stamp_with_base_instructions};
  // Most labels of a big frame go straight into a bitmap's open batch,
  // without a draw target: the drawing thread sets the pace of the block
  // halls' frames.
  standin::BitmapPixels* const bitmap = graphics->bitmap.get();
  if (bitmap && way.stamp && layout->X > 0 && layout->X < bitmap->width &&
      layout->X < kPendingReach && layout->Y > 0 && layout->Y < bitmap->height &&
      layout->Y < kPendingReach &&
      bitmap->pending.KeepLabelInOpen(*font, shown, layout->X, layout->Y, vertical, color,
                                      way.base)) {
    return Ok;
  }
  return KeepOrDrawString(*graphics, shown, *font, *layout, vertical, color, way);
}

// Out of line for the same reason.
[[gnu::noinline]] Status DrawStringTraced(GpGraphics* graphics, const WCHAR* text, INT length,
                                          const GpFont* font, const RectF* layout,
                                          const GpStringFormat* format, const GpBrush* brush) {
  const Status status = DrawString(graphics, text, length, font, layout, format, brush);
  standin::TraceText(graphics, status, brush ? FillOf(brush)->color : 0, layout ? layout->X : 0,
                     layout ? layout->Y : 0, TextOf(text, length), IsVertical(format),
                     font ? font->family.toStdU16String() : std::u16string());
  return status;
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
  if (standin::draw_trace_on) {
    return DrawStringTraced(graphics, text, length, font, layoutRect, format, brush);
  }
  return DrawString(graphics, text, length, font, layoutRect, format, brush);
}

}  // namespace Gdiplus::DllExports
