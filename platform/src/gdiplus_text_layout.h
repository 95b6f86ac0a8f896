// Text laid out once per font and string, so that the thousands of labels a
// plan draws per frame cost a lookup and a glyph blit each.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QRawFont>
#include <QRectF>
#include <QVarLengthArray>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gdiplus_glyph_masks.h"
#include "gdiplus_number_glyphs.h"
#include "gdiplus_text_table.h"

namespace standin {

// The masks of a text's glyphs for one fraction of its origin, direction and
// colour. A label's few are kept in place, not behind pointers of their own:
// a big plan draws tens of thousands a frame, and each pointer followed to
// memory not in cache costs more than stamping the label.
struct StampedText {
  GlyphVariant variant;
  bool complete;      // else some glyph could not be captured and QPainter draws the text
  uint32_t clearing;  // GlyphMasks::clearings() when the glyphs were found
  QVarLengthArray<const GlyphMask*, 6> glyphs;
};

struct LaidOutText {
  QList<QGlyphRun> runs;   // one line, its top at y = 0, starting at x = 0
  std::vector<int> faces;  // of each run, an index into the faces of its TextLayouts
  qreal height = 0;        // of the line
  QRectF bounds;           // everything drawing the runs may touch, in the same coordinates
  QVarLengthArray<StampedText, 3> stamped;  // for each placement drawn so far
};

class TextLayouts {
 public:
  // Qt rounds font sizes to whole pixels; the layouts are scaled to the exact size.
  TextLayouts(const QFont& font, qreal pixels);
  // Valid until the next call of Of.
  LaidOutText& Of(std::u16string_view text);
  // The glyph masks that stamp `text` at `placement` in an opaque `color`;
  // null when QPainter must draw it. Valid until the next call of Masks.
  const StampedText* Masks(LaidOutText& text, const TextPlacement& placement, uint32_t color);
  // The box of a number, composed from its characters without laying it out;
  // nothing for any other text.
  std::optional<TextBox> NumberBox(std::u16string_view text);
  // The masks that stamp a number NumberBox took at `placement` in an opaque
  // `color`; false when QPainter must draw it.
  bool NumberMasks(std::u16string_view text, const TextPlacement& placement, uint32_t color,
                   NumberGlyphMasks& out);

  // The same from what was laid out and captured before, changing nothing, so
  // that threads may ask at once while nobody calls the ones above.
  const LaidOutText* KnownLayout(std::u16string_view text) const { return texts_.Find(text); }
  Known KnownMasks(const LaidOutText& text, const TextPlacement& placement, uint32_t color,
                   const StampedText*& out) const;
  Known KnownNumberBox(std::u16string_view text, TextBox& box) const {
    return numbers_.KnownBox(text, box);
  }
  std::optional<qreal> NumberHeight() const { return numbers_.Height(); }
  Known KnownNumberMasks(std::u16string_view text, const TextPlacement& placement, uint32_t color,
                         NumberGlyphMasks& out) const {
    return numbers_.KnownMasks(text, placement, color, out);
  }
  // How far from its origin the text may reach in either direction, known
  // without laying it out, so that far-off labels cost nothing.
  qreal Reach(std::u16string_view text) const {
    // Twice the reach of the glyphs: a vertical line also moves by its height.
    return 2 * kMostEmsPerUnit * pixels_ * static_cast<qreal>(text.size() + 1);
  }

 private:
  // No glyph of any face, stacked marks included, reaches further per code unit.
  static constexpr qreal kMostEmsPerUnit = 8;

  LaidOutText Layout(std::u16string_view text);
  // The exact-size face for a face Qt laid text out in: one each, because every
  // face is a font engine of its own with its own glyph cache.
  int AtExactSize(const QRawFont& whole);
  void ClearMasks();
  StampedText Stamp(const LaidOutText& text, const GlyphVariant& variant);

  QFont font_;
  qreal pixels_;
  std::vector<std::pair<QRawFont, QRawFont>> faces_;  // at whole pixels, at the exact size
  TextTable<LaidOutText> texts_;
  GlyphMasks masks_;
  NumberGlyphs numbers_;
};

}  // namespace standin
