#include "gdiplus_text_layout.h"

#include <QRawFont>
#include <QTextLayout>

#include <cmath>

namespace standin {

namespace {

// Beyond this many texts the cache starts again, so that a long session stays small.
constexpr size_t kMostTexts = 4096;
// Antialiased edges may reach a pixel past the glyph outlines.
constexpr qreal kInkMargin = 2;

QFont AtWholePixels(QFont font, qreal pixels) {
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

LaidOutText Layout(const QFont& font, qreal pixels, std::u16string_view text) {
  QTextLayout layout(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(0);
  layout.endLayout();

  LaidOutText laid_out;
  const qreal scale = pixels / font.pixelSize();
  laid_out.height = (line.ascent() + line.descent()) * scale;
  laid_out.bounds = QRectF(0, 0, line.naturalTextWidth() * scale, laid_out.height);
  for (QGlyphRun run : layout.glyphRuns()) {
    QRawFont raw = run.rawFont();
    raw.setPixelSize(pixels);
    run.setRawFont(raw);
    QList<QPointF> positions = run.positions();
    for (QPointF& position : positions) position *= scale;
    run.setPositions(positions);
    run.setBoundingRect(QRectF());  // recomputed from the glyphs at the exact size
    laid_out.bounds |= run.boundingRect();
    laid_out.runs.append(run);
  }
  laid_out.bounds.adjust(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
  return laid_out;
}

}  // namespace

TextLayouts::TextLayouts(const QFont& font, qreal pixels)
    : font_(AtWholePixels(font, pixels)), pixels_(pixels) {}

const LaidOutText& TextLayouts::Of(std::u16string_view text) {
  if (auto found = texts_.find(text); found != texts_.end()) return found->second;
  if (texts_.size() >= kMostTexts) texts_.clear();
  return texts_.emplace(std::u16string(text), Layout(font_, pixels_, text)).first->second;
}

}  // namespace standin
