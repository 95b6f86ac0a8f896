// Text laid out once per font and string, so that the thousands of labels a
// plan draws per frame cost a lookup and a glyph blit each.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace standin {

struct LaidOutText {
  QList<QGlyphRun> runs;  // one line, its top at y = 0, starting at x = 0
  qreal height = 0;       // of the line
  QRectF bounds;          // everything drawing the runs may touch, in the same coordinates
};

class TextLayouts {
 public:
  // Qt rounds font sizes to whole pixels; the layouts are scaled to the exact size.
  TextLayouts(const QFont& font, qreal pixels);
  // Valid until the next call.
  const LaidOutText& Of(std::u16string_view text);
  // A box about the origin that the text stays inside in either direction,
  // known without laying it out, so that far-off labels cost nothing.
  QRectF Reach(std::u16string_view text) const;

 private:
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::u16string_view text) const {
      return std::hash<std::u16string_view>{}(text);
    }
  };

  LaidOutText Layout(std::u16string_view text);
  // The exact-size face for a face Qt laid text out in: one each, because every
  // face is a font engine of its own with its own glyph cache.
  const QRawFont& AtExactSize(const QRawFont& whole);

  QFont font_;
  qreal pixels_;
  std::vector<std::pair<QRawFont, QRawFont>> faces_;  // at whole pixels, at the exact size
  std::unordered_map<std::u16string, LaidOutText, Hash, std::equal_to<>> texts_;
};

}  // namespace standin
