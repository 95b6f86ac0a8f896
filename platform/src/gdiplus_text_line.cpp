/*
 * Has QTextLayout shape a string into one line and returns its glyph runs and size.
 */
#include "gdiplus_text_line.h"

#include <QTextLayout>

namespace standin {

TextLine LayOutLine(const QFont& font, std::u16string_view text) {
  QTextLayout layout(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  // Without wrapping, a zero width does not cut the line short.
  line.setLineWidth(0);
  layout.endLayout();
  return {layout.glyphRuns(), line.ascent() + line.descent(), line.naturalTextWidth()};
}

}  // namespace standin
