// The ink QPainter blends for one glyph, captured once per face, glyph,
// position, fraction of the text's origin and colour, so that the thousands of
// labels of a big plan are stamped into the target instead of going through
// QPainter.
#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "gdiplus_pixel_rows.h"
#include "gdiplus_text_placement.h"

namespace standin {

// Where a group of neighbouring pixels lies in its glyph's mask.
struct InkGroup {
  int16_t row;
  int16_t column;
};

struct GlyphMask {
  QPoint offset;  // of its top-left pixel from the whole-pixel part of the text's origin
  int width = 0;  // a whole number of groups
  int height = 0;
  // The groups that hold ink (every row's, in a glyph one group wide), and
  // for each of their pixels the premultiplied colour scaled by the glyph's
  // coverage.
  std::vector<InkGroup> groups;
  std::vector<uint32_t> ink;
  // Where each row's groups begin, the groups lying row by row; the last is
  // where they end. A band of the target finds its part of the glyph from them.
  std::vector<uint32_t> row_starts{0};
};

class GlyphMasks {
 public:
  // The glyph `number` of `run` as a text of that variant would draw it; null
  // when its coverage cannot be captured.
  const GlyphMask* Of(const QGlyphRun& run, int face, int number, const GlyphVariant& variant);
  size_t size() const { return masks_.size(); }
  // Frees every mask: whoever keeps pointers to them must drop them too, and
  // notes the count of clearings when it takes them, so that a debug build
  // can tell it did.
  void Clear() {
    masks_.clear();
    ++clearings_;
    NoteClearing();
  }
  uint32_t clearings() const { return clearings_; }
  // Clearings of the masks of any font or of what points to them: a change
  // says that masks found before may be gone.
  static uint32_t all_clearings() { return all_clearings_; }
  static void NoteClearing() { ++all_clearings_; }

 private:
  struct Key {
    int face;
    quint32 glyph;
    QPointF position;  // in the run
    GlyphVariant variant;
    bool operator==(const Key& other) const {
      return face == other.face && glyph == other.glyph && SamePoint(position, other.position) &&
             variant == other.variant;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  std::optional<GlyphMask> Capture(const QGlyphRun& run, int number, const GlyphVariant& variant);

  std::unordered_map<Key, std::optional<GlyphMask>, KeyHash> masks_;
  QImage scratch_;
  uint32_t clearings_ = 0;
  static inline uint32_t all_clearings_ = 0;
};

// Draws text as QPainter would, given the masks of its glyphs at the
// placement's fraction: `whole` is the whole-pixel part of the origin. Each
// call changes only `rows`, so that threads may stamp the same text into
// rows of their own. `base` takes the instructions every x86-64 processor has.
void StampGlyphs(const PixelRows& rows, std::span<const GlyphMask* const> glyphs, QPoint whole,
                 bool base);

}  // namespace standin
