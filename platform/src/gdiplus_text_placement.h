// Where a text goes, and what of that decides the pixels of its glyphs.
#pragma once

#include <QGlyphRun>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QTransform>

#include <cmath>
#include <cstdint>

class QPainter;

namespace standin {

// Its origin, and whether it runs down the page (turned clockwise about the
// origin) instead of across.
struct TextPlacement {
  QPointF origin;
  bool vertical = false;
};

// A quarter turn clockwise about `origin`: x runs down, y to the left.
inline QTransform Clockwise(QPointF origin = {}) {
  return QTransform(0, 1, -1, 0, origin.x(), origin.y());
}

// The whole-pixel part of a point within int range, rounded down.
inline QPoint WholePixelsOf(QPointF point) {
  return QPoint(static_cast<int>(std::floor(point.x())), static_cast<int>(std::floor(point.y())));
}

// What decides Qt's sub-pixel glyph variants: the part of the origin past whole pixels.
inline QPointF FractionOf(QPointF origin) {
  return origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
}

// Exactly equal, where QPointF's == allows for rounding: positions that differ
// at all may draw differently.
inline bool SamePoint(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

// What besides the glyph decides the pixels it leaves: the fraction of the
// text's origin, its direction and its opaque premultiplied colour.
struct GlyphVariant {
  QPointF fraction;
  bool vertical;
  uint32_t color;
  bool operator==(const GlyphVariant& other) const {
    return SamePoint(fraction, other.fraction) && vertical == other.vertical &&
           color == other.color;
  }
};

inline GlyphVariant VariantOf(const TextPlacement& placement, uint32_t color) {
  return {FractionOf(placement.origin), placement.vertical, color};
}

// Draws `runs`, laid out from (0, 0), at `placement` with the painter's pen.
void DrawGlyphRuns(QPainter& painter, const QList<QGlyphRun>& runs, const TextPlacement& placement);

}  // namespace standin
