// The ink QPainter blends for one glyph, captured once per face, glyph,
// position, fraction of the text's origin and colour, so that the thousands of
// labels of a big plan are stamped into the target instead of going through
// QPainter.
#pragma once

#include <QGlyphRun>
#include <QImage>
#include <QPoint>
#include <QPointF>

#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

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

// Where a text goes: its origin, and whether it runs down the page (turned
// clockwise about the origin) instead of across.
struct TextPlacement {
  QPointF origin;
  bool vertical = false;
};

// What decides Qt's sub-pixel glyph variants: the part of the origin past whole pixels.
inline QPointF FractionOf(QPointF origin) {
  return origin - QPointF(std::floor(origin.x()), std::floor(origin.y()));
}

// Exactly equal, where QPointF's == allows for rounding: positions that differ
// at all may draw differently.
inline bool SamePoint(QPointF a, QPointF b) { return a.x() == b.x() && a.y() == b.y(); }

class GlyphMasks {
 public:
  // The glyph `number` of `run` in an opaque premultiplied `color`, drawn as a
  // text placed with the fraction of `placement.origin` would draw it; null
  // when its coverage cannot be captured.
  const GlyphMask* Of(const QGlyphRun& run, int face, int number, const TextPlacement& placement,
                      uint32_t color);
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
    QPointF fraction;  // of the text's origin
    bool vertical;
    uint32_t color;
    bool operator==(const Key& other) const {
      return face == other.face && glyph == other.glyph && SamePoint(position, other.position) &&
             SamePoint(fraction, other.fraction) && vertical == other.vertical &&
             color == other.color;
    }
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };

  std::optional<GlyphMask> Capture(const QGlyphRun& run, int number, const TextPlacement& placement,
                                   uint32_t color);

  std::unordered_map<Key, std::optional<GlyphMask>, KeyHash> masks_;
  QImage scratch_;
  uint32_t clearings_ = 0;
};

// Draws text as QPainter would, given the masks of its glyphs at the
// placement's fraction: `whole` is the whole-pixel part of the origin.
void StampGlyphs(QImage& target, std::span<const GlyphMask* const> glyphs, QPoint whole);

}  // namespace standin
