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
  // The groups that hold ink, and for each of their pixels the premultiplied
  // colour scaled by the glyph's coverage.
  std::vector<InkGroup> groups;
  std::vector<uint32_t> ink;
  // Where each group starts from the top-left pixel in a target of `stride`
  // pixels per line: worked out again only when the stride changes.
  mutable qsizetype stride = 0;
  mutable std::vector<qsizetype> starts;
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
  }
  uint32_t clearings() const { return clearings_; }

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
};

// Draws text as QPainter would, given the masks of its glyphs at the
// placement's fraction: `whole` is the whole-pixel part of the origin.
void StampGlyphs(QImage& target, std::span<const GlyphMask* const> glyphs, QPoint whole);

}  // namespace standin
