/*
 * Draws glyph runs across or down the page, turning the painter only for vertical text.
 */
#include "gdiplus_text_placement.h"

#include <QPainter>

namespace standin {

void DrawGlyphRuns(QPainter& painter, const QList<QGlyphRun>& runs,
                   const TextPlacement& placement) {
  if (placement.vertical) {
    painter.setTransform(Clockwise(placement.origin));
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(QPointF(0, 0), run);
    // Back to the identity, not to a transform the caller had set.
    painter.resetTransform();
  } else {
    for (const QGlyphRun& run : runs) painter.drawGlyphRun(placement.origin, run);
  }
}

}  // namespace standin
