// Drawing one text into a target's pixels, at once or, for opaque text, in
// two steps: which glyphs go where, then stamping them, so that a frame's
// labels can be shared out to threads.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <span>
#include <string_view>

#include "gdiplus_text_layout.h"

namespace standin {

// How a text is drawn: stamped from captured glyphs, which QPainter's own
// blits would leave pixel for pixel, or through QPainter; and whether the
// stamping takes the instructions every x86-64 processor has.
struct TextWay {
  bool stamp;
  bool base;
};

// The glyphs an opaque text stamps, where.
struct TextStamp {
  TextStamp() = default;
  TextStamp(const TextStamp&) = delete;  // `glyphs` may point into `number`
  TextStamp& operator=(const TextStamp&) = delete;

  QRectF bounds;                             // everything the glyphs may touch, cut to the target
                                             // (by LearnStamp)
  QPoint whole;                              // the whole-pixel part of the text's origin
  std::span<const GlyphMask* const> glyphs;  // into `number`, or a text's own
  NumberGlyphMasks number;
};

enum class Stamping {
  kHidden,   // nothing of it shows
  kStamp,    // the stamp is found
  kPainter,  // QPainter must draw it
  kNotYet,   // not known without learning
};

// The stamp of `text` laid out from `at` (the caller's origin) in `color`
// within `area`; learns what it needs, so only one thread may call it.
Stamping LearnStamp(TextLayouts& layouts, std::u16string_view text, QPointF at, bool vertical,
                    uint32_t color, const QRectF& area, TextStamp& out);
// The same from what was learnt before, changing nothing: threads may call
// it at once while nobody calls LearnStamp. A number's bounds are not worked
// out when its glyphs are known.
Stamping KnownStamp(const TextLayouts& layouts, std::u16string_view text, QPointF at, bool vertical,
                    uint32_t color, const QRectF& area, TextStamp& out);

// Draws `text` into `image`, whose open painter is `painter`; returns what it
// may have touched, empty when nothing shows or `bounds_wanted` is false.
QRectF DrawTextNow(QPainter& painter, QImage& image, TextLayouts& layouts, std::u16string_view text,
                   QPointF at, bool vertical, uint32_t color, TextWay way, bool bounds_wanted);

}  // namespace standin
