#include "gdiplus_text_layout.h"

#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace standin {

namespace {

// Beyond this many texts (about half a kilobyte each; a big plan labels some
// fifteen thousand different numbers) the cache starts again.
constexpr size_t kMostTexts = 1 << 15;
// Antialiased edges may reach a pixel past the glyph outlines.
constexpr qreal kInkMargin = 2;
// No glyph of any face, stacked marks included, reaches further per code unit.
constexpr qreal kMostEmsPerUnit = 8;

QFont AtWholePixels(QFont font, qreal pixels) {
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

}  // namespace

TextLayouts::TextLayouts(const QFont& font, qreal pixels)
    : font_(AtWholePixels(font, pixels)), pixels_(pixels) {}

const QRawFont& TextLayouts::AtExactSize(const QRawFont& whole) {
  for (const auto& [laid_out_in, exact] : faces_) {
    if (laid_out_in == whole) return exact;
  }
  QRawFont exact = whole;
  exact.setPixelSize(pixels_);
  return faces_.emplace_back(whole, exact).second;
}

LaidOutText TextLayouts::Layout(std::u16string_view text) {
  QTextLayout layout(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), font_);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  line.setLineWidth(0);
  layout.endLayout();

  LaidOutText laid_out;
  const qreal scale = pixels_ / font_.pixelSize();
  laid_out.height = (line.ascent() + line.descent()) * scale;
  laid_out.bounds = QRectF(0, 0, line.naturalTextWidth() * scale, laid_out.height);
  for (QGlyphRun run : layout.glyphRuns()) {
    run.setRawFont(AtExactSize(run.rawFont()));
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

QRectF TextLayouts::Reach(std::u16string_view text) const {
  // Twice the reach of the glyphs: a vertical line also moves by its height.
  const qreal reach = 2 * kMostEmsPerUnit * pixels_ * (text.size() + 1);
  return QRectF(-reach, -reach, 2 * reach, 2 * reach);
}

const LaidOutText& TextLayouts::Of(std::u16string_view text) {
  if (auto found = texts_.find(text); found != texts_.end()) return found->second;
  if (texts_.size() >= kMostTexts) texts_.clear();
  return texts_.emplace(std::u16string(text), Layout(text)).first->second;
}

}  // namespace standin
