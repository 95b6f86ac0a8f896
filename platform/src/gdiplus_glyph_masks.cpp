#include "gdiplus_glyph_masks.h"

#include <QHashFunctions>
#include <QPainter>
#include <QRawFont>
#include <QTransform>

#include <algorithm>
#include <cmath>

#include "gdiplus_coverage_blend.h"
#include "gdiplus_draw_target.h"

namespace standin {

namespace {

// Pixels past the two ems of the scratch margin: for the fractions of the
// glyph's place in its run and of the text's origin, the antialiased edge, and
// a border that stays clear when nothing was cut off.
constexpr int kScratchSlack = 4;

// Where a lone glyph is drawn in the scratch image: room for two ems on every
// side of its pen position, more than any glyph drawn at its size reaches.
int ScratchMargin(const QGlyphRun& run) {
  return static_cast<int>(std::ceil(2 * run.rawFont().pixelSize())) + kScratchSlack;
}

QGlyphRun LoneGlyph(const QGlyphRun& run, int number) {
  QGlyphRun lone = run;
  lone.setGlyphIndexes({run.glyphIndexes()[number]});
  lone.setPositions({run.positions()[number]});
  return lone;
}

}  // namespace

size_t GlyphMasks::KeyHash::operator()(const Key& key) const {
  return qHashMulti(0, key.face, key.glyph, key.position.x(), key.position.y(),
                    key.variant.fraction.x(), key.variant.fraction.y(), key.variant.vertical,
                    key.variant.color);
}

const GlyphMask* GlyphMasks::Of(const QGlyphRun& run, int face, int number,
                                const GlyphVariant& variant) {
  const Key key{face, run.glyphIndexes()[number], run.positions()[number], variant};
  auto found = masks_.find(key);
  if (found == masks_.end()) found = masks_.emplace(key, Capture(run, number, variant)).first;
  return found->second ? &*found->second : nullptr;
}

// Draws the glyph alone in white on transparent pixels with the same fraction
// of its origin: Qt then leaves each pixel's coverage as its alpha.
std::optional<GlyphMask> GlyphMasks::Capture(const QGlyphRun& run, int number,
                                             const GlyphVariant& variant) {
  const int margin = ScratchMargin(run);
  if (scratch_.width() != 2 * margin)
    scratch_ = QImage(2 * margin, 2 * margin, QImage::Format_ARGB32_Premultiplied);
  scratch_.fill(Qt::transparent);
  // Whole pixels moved off the origin bring the glyph, wherever it lies in the
  // text, near the scratch's centre; the fraction stays the text's own.
  const QTransform turn = variant.vertical ? Clockwise() : QTransform();
  const QPoint shift = WholePixelsOf(turn.map(run.positions()[number]));
  const QPointF origin = QPointF(margin - shift.x(), margin - shift.y()) + variant.fraction;
  {
    QPainter painter;
    if (!BeginPainting(painter, &scratch_)) return std::nullopt;
    painter.setPen(Qt::white);
    DrawGlyphRuns(painter, {LoneGlyph(run, number)}, {origin, variant.vertical});
  }

  const int side = scratch_.width();
  int left = side, top = side, right = -1, bottom = -1;
  for (int y = 0; y < side; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
    for (int x = 0; x < side; ++x) {
      if (qAlpha(line[x]) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  GlyphMask mask;
  if (right < 0) return mask;  // a space: nothing to blend
  // Ink on the scratch's edge may have been cut off.
  if (left == 0 || top == 0 || right == side - 1 || bottom == side - 1) return std::nullopt;
  mask.offset = QPoint(left - margin, top - margin) + shift;
  mask.width = (right - left + kGroupPixels) / kGroupPixels * kGroupPixels;
  mask.height = bottom - top + 1;
  for (int y = top; y <= bottom; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(scratch_.constScanLine(y));
    for (int x = left; x <= right; x += kGroupPixels) {
      uint32_t group[kGroupPixels];
      uint32_t any = 0;
      for (int k = 0; k < kGroupPixels; ++k) {
        group[k] = x + k <= right ? ScaleBytes(variant.color, qAlpha(line[x + k])) : 0;
        any |= group[k];
      }
      // A glyph one group wide keeps a group for every row, blank or not,
      // so that it is stamped row after row; blending no ink leaves a pixel
      // as it was.
      if (any == 0 && mask.width > kGroupPixels) continue;
      mask.groups.push_back({static_cast<int16_t>(y - top), static_cast<int16_t>(x - left)});
      mask.ink.insert(mask.ink.end(), group, group + kGroupPixels);
    }
    mask.row_starts.push_back(static_cast<uint32_t>(mask.groups.size()));
  }
  return mask;
}

namespace {

// One glyph, clipped to `rows` and the target's width: `BlendGroup` is all
// that differs between instruction sets.
template <void (*BlendGroup)(uint32_t* pixels, const uint32_t* ink)>
void StampGlyph(const PixelRows& rows, const GlyphMask& glyph, QPoint corner) {
  const int first_row = std::clamp(rows.top - corner.y(), 0, glyph.height);
  const int end_row = std::clamp(rows.bottom - corner.y(), first_row, glyph.height);
  const bool inside = corner.x() >= 0 && corner.x() + glyph.width <= rows.width;
  // Held apart: a blend's store may alias anything, so the fields they come
  // from would be read again for every group.
  uint32_t* const pixels = rows.pixels;
  const qsizetype stride = rows.stride;
  if (inside && glyph.width == kGroupPixels) {  // a group a row: most glyphs of a label
    const uint32_t* ink = glyph.ink.data() + size_t(first_row) * kGroupPixels;
    uint32_t* line = pixels + ((corner.y() + first_row) * stride + corner.x());
    for (int row = first_row; row < end_row; ++row, line += stride, ink += kGroupPixels) {
      BlendGroup(line, ink);
    }
    return;
  }
  const uint32_t begin = glyph.row_starts[first_row], end = glyph.row_starts[end_row];
  const uint32_t* ink = glyph.ink.data() + size_t{begin} * kGroupPixels;
  if (inside) {
    const InkGroup* const groups = glyph.groups.data();
    // In pixels from the start of the rows: the corner itself may lie outside them.
    const qsizetype at = corner.y() * stride + corner.x();
    for (uint32_t g = begin; g < end; ++g, ink += kGroupPixels) {
      const InkGroup group = groups[g];
      BlendGroup(pixels + (at + group.row * stride + group.column), ink);
    }
    return;
  }
  for (uint32_t g = begin; g < end; ++g, ink += kGroupPixels) {
    const InkGroup group = glyph.groups[g];
    const int x = corner.x() + group.column;
    uint32_t* const line = rows.pixels + (corner.y() + group.row) * rows.stride;
    if (x >= 0 && x + kGroupPixels <= rows.width) {
      BlendGroup(line + x, ink);
    } else {
      for (int k = 0; k < kGroupPixels; ++k) {
        if (x + k >= 0 && x + k < rows.width) BlendInk(line[x + k], ink[k]);
      }
    }
  }
}

// Every glyph of a text.
template <void (*BlendGroup)(uint32_t* pixels, const uint32_t* ink)>
void StampEach(const PixelRows& rows, std::span<const GlyphMask* const> glyphs, QPoint whole) {
  for (const GlyphMask* glyph : glyphs) StampGlyph<BlendGroup>(rows, *glyph, whole + glyph->offset);
}

using GlyphsStamp = void (*)(const PixelRows& rows, std::span<const GlyphMask* const> glyphs,
                             QPoint whole);

#if STANDIN_WIDE_BLEND
// Built for AVX2, everything it calls inlined: a loop built for any processor
// would call the wide group blend, not inline it.
__attribute__((target("avx2"), flatten)) void StampEachWide(
    const PixelRows& rows, std::span<const GlyphMask* const> glyphs, QPoint whole) {
  StampEach<BlendInkGroupWide>(rows, glyphs, whole);
}

// Asked on first use, not before main: the answer does not change.
bool ProcessorHasAvx2() {
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx2"));
  return has;
}
#endif

// The widest blend the processor runs, unless the base one is asked for.
GlyphsStamp ChosenStamp(bool base) {
#if STANDIN_WIDE_BLEND
  if (!base && ProcessorHasAvx2()) return StampEachWide;
#endif
  return StampEach<BlendInkGroup>;
}

}  // namespace

void StampGlyphs(const PixelRows& rows, std::span<const GlyphMask* const> glyphs, QPoint whole,
                 bool base) {
  ChosenStamp(base)(rows, glyphs, whole);
}

}  // namespace standin
