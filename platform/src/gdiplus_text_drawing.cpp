#include "gdiplus_text_drawing.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "gdiplus_workers.h"

namespace standin {

namespace {

// Text stamped by hand has its origin in whole pixels of int range.
constexpr qreal kStampedReach = 1 << 24;

// Where a text of `box` laid out from `at` goes, and the part of its box
// within `area`. Vertical text turns clockwise about the origin, its column
// right of it.
QRectF Place(const TextBox& box, QPointF at, bool vertical, const QRectF& area,
             TextPlacement& placement) {
  placement = {QPointF(at.x() + (vertical ? box.height : 0), at.y()), vertical};
  const QPointF& origin = placement.origin;
  const QRectF& ink = box.bounds;
  const QRectF placed = vertical ? QRectF(origin.x() - ink.bottom(), origin.y() + ink.left(),
                                          ink.height(), ink.width())
                                 : ink.translated(origin);
  // Both rectangles have their corners in order, so their overlap is plain min and max.
  return QRectF(
      QPointF(std::max(placed.left(), area.left()), std::max(placed.top(), area.top())),
      QPointF(std::min(placed.right(), area.right()), std::min(placed.bottom(), area.bottom())));
}

bool Shows(const QRectF& bounds) { return bounds.width() > 0 && bounds.height() > 0; }

Stamping StampingOf(Known known) {
  return known == Known::kYes  ? Stamping::kStamp
         : known == Known::kNo ? Stamping::kPainter
                               : Stamping::kNotYet;
}

// Both ways in one: `Layouts` is const for the way that learns nothing.
template <typename Layouts>
Stamping StampOf(Layouts& layouts, std::u16string_view text, QPointF at, bool vertical,
                 uint32_t color, const QRectF& area, TextStamp& out) {
  constexpr bool kLearn = !std::is_const_v<Layouts>;
  std::optional<TextBox> number;
  std::conditional_t<kLearn, LaidOutText*, const LaidOutText*> laid_out = nullptr;
  if constexpr (kLearn) {
    number = layouts.NumberBox(text);
    if (!number) laid_out = &layouts.Of(text);
  } else {
    TextBox box;
    const Known known = layouts.KnownNumberBox(text, box);
    if (known == Known::kNotYet) return Stamping::kNotYet;
    if (known == Known::kYes) {
      number = box;
    } else if (!(laid_out = layouts.KnownLayout(text))) {
      return Stamping::kNotYet;
    }
  }
  TextPlacement placement;
  out.bounds = Place(number ? *number : TextBox{laid_out->height, laid_out->bounds}, at, vertical,
                     area, placement);
  if ((laid_out && laid_out->runs.isEmpty()) || !Shows(out.bounds)) return Stamping::kHidden;
  if (!(std::abs(placement.origin.x()) < kStampedReach &&
        std::abs(placement.origin.y()) < kStampedReach)) {
    return Stamping::kPainter;
  }
  out.whole = WholePixelsOf(placement.origin);
  Known known;
  if (number) {
    if constexpr (kLearn) {
      known = layouts.NumberMasks(text, placement, color, out.number) ? Known::kYes : Known::kNo;
    } else {
      known = layouts.KnownNumberMasks(text, placement, color, out.number);
    }
    out.glyphs = out.number.glyphs();
    return StampingOf(known);
  }
  const StampedText* stamped = nullptr;
  if constexpr (kLearn) {
    stamped = layouts.Masks(*laid_out, placement, color);
    known = stamped ? Known::kYes : Known::kNo;
  } else {
    known = layouts.KnownMasks(*laid_out, placement, color, stamped);
  }
  if (known == Known::kYes) out.glyphs = {stamped->glyphs.cbegin(), stamped->glyphs.cend()};
  return StampingOf(known);
}

}  // namespace

Stamping LearnStamp(TextLayouts& layouts, std::u16string_view text, QPointF at, bool vertical,
                    uint32_t color, const QRectF& area, TextStamp& out) {
  WaitForBackground();  // what it learns, threads drawing behind may be reading
  return StampOf(layouts, text, at, vertical, color, area, out);
}

Stamping KnownStamp(const TextLayouts& layouts, std::u16string_view text, QPointF at, bool vertical,
                    uint32_t color, const QRectF& area, TextStamp& out) {
  // A number whose glyphs are known needs no box: the glyphs lie inside it,
  // so stamping them cut to the target leaves what its box would.
  if (const std::optional<qreal> height = layouts.NumberHeight()) {
    const TextPlacement placement{QPointF(at.x() + (vertical ? *height : 0), at.y()), vertical};
    if (layouts.KnownNumberMasks(text, placement, color, out.number) == Known::kYes) {
      out.whole = WholePixelsOf(placement.origin);
      out.glyphs = out.number.glyphs();
      return Stamping::kStamp;
    }
  }
  return StampOf(layouts, text, at, vertical, color, area, out);
}

QRectF DrawTextNow(QPainter& painter, QImage& image, TextLayouts& layouts, std::u16string_view text,
                   QPointF at, bool vertical, uint32_t color, TextWay way, bool bounds_wanted) {
  const QRectF area(image.rect());
  if (way.stamp) {
    TextStamp stamp;
    // Known glyphs are stamped without working out their bounds, if nobody
    // asks for them. Only this thread learns, so looking up needs no waiting.
    // A known box outside the target hides the text: a frame of the default
    // plan has a third of its labels below the window.
    if (!bounds_wanted) {
      switch (KnownStamp(std::as_const(layouts), text, at, vertical, color, area, stamp)) {
        case Stamping::kStamp:
          StampGlyphs(AllRowsOf(image), stamp.glyphs, stamp.whole, way.base);
          return {};
        case Stamping::kHidden:
          return {};
        default:
          break;
      }
    }
    switch (LearnStamp(layouts, text, at, vertical, color, area, stamp)) {
      case Stamping::kHidden:
        return {};
      case Stamping::kStamp:
        StampGlyphs(AllRowsOf(image), stamp.glyphs, stamp.whole, way.base);
        return stamp.bounds;
      default:
        break;
    }
  }
  WaitForBackground();  // Of may learn, and threads drawing behind may be reading
  const LaidOutText& laid_out = layouts.Of(text);
  TextPlacement placement;
  const QRectF bounds = Place({laid_out.height, laid_out.bounds}, at, vertical, area, placement);
  if (laid_out.runs.isEmpty() || !Shows(bounds)) return {};
  // A pen or transform change costs more than a short label's glyphs.
  if (painter.pen().color() != QColor::fromRgba(color) || painter.pen().style() != Qt::SolidLine)
    painter.setPen(QColor::fromRgba(color));
  DrawGlyphRuns(painter, laid_out.runs, placement);
  return bounds;
}

}  // namespace standin
