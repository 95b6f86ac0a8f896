// One line of text as Qt lays it out, unwrapped, in the font's whole-pixel size.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>

#include <string_view>

namespace standin {

struct TextLine {
  QList<QGlyphRun> runs;  // its top at y = 0, starting at x = 0
  qreal height = 0;
  qreal width = 0;  // the pen's advance over the line
};

TextLine LayOutLine(const QFont& font, std::u16string_view text);

}  // namespace standin
