#include "gdiplus_text_layout.h"

#include <QRawFont>

#include <algorithm>
#include <cassert>
#include <cmath>

#include "gdiplus_text_line.h"

namespace standin {

namespace {

// Beyond this many texts (about half a kilobyte each) the cache starts again.
// Numbers, the plan's labels, are composed from their characters and do not
// count.
constexpr size_t kMostTexts = 1 << 15;
// Masks are half a kilobyte at most at label sizes; a plan's labels need a few
// hundred (ten digits at a few places, two directions, a few colours).
constexpr size_t kMostMasks = 1 << 13;
// Antialiased edges may reach a pixel past the glyph outlines.
constexpr qreal kInkMargin = 2;

QFont AtWholePixels(QFont font, qreal pixels) {
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  return font;
}

}  // namespace

TextLayouts::TextLayouts(const QFont& font, qreal pixels)
    : font_(AtWholePixels(font, pixels)),
      pixels_(pixels),
      texts_(kMostTexts),
      numbers_(font_, pixels / font_.pixelSize(), kInkMargin) {}

int TextLayouts::AtExactSize(const QRawFont& whole) {
  for (size_t face = 0; face < faces_.size(); ++face) {
    if (faces_[face].first == whole) return static_cast<int>(face);
  }
  QRawFont exact = whole;
  exact.setPixelSize(pixels_);
  faces_.emplace_back(whole, exact);
  return static_cast<int>(faces_.size() - 1);
}

LaidOutText TextLayouts::Layout(std::u16string_view text) {
  const TextLine line = LayOutLine(font_, text);
  LaidOutText laid_out;
  const qreal scale = pixels_ / font_.pixelSize();
  laid_out.height = line.height * scale;
  laid_out.bounds = QRectF(0, 0, line.width * scale, laid_out.height);
  for (QGlyphRun run : line.runs) {
    const int face = AtExactSize(run.rawFont());
    run.setRawFont(faces_[face].second);
    laid_out.faces.push_back(face);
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

LaidOutText& TextLayouts::Of(std::u16string_view text) {
  if (LaidOutText* found = texts_.Find(text)) return *found;
  if (texts_.full()) {
    texts_.Clear();
    ClearMasks();
  }
  return texts_.Add(text, Layout(text));
}

const StampedText* TextLayouts::Masks(LaidOutText& text, const TextPlacement& placement,
                                      uint32_t color) {
  const GlyphVariant variant = VariantOf(placement, color);
  auto found = std::find_if(text.stamped.begin(), text.stamped.end(),
                            [&](const StampedText& s) { return s.variant == variant; });
  if (found == text.stamped.end()) {
    if (masks_.size() >= kMostMasks) ClearMasks();
    text.stamped.append(Stamp(text, variant));
    found = text.stamped.end() - 1;
  }
  assert(found->clearing == masks_.clearings());
  return found->complete ? &*found : nullptr;
}

Known TextLayouts::KnownMasks(const LaidOutText& text, const TextPlacement& placement,
                              uint32_t color, const StampedText*& out) const {
  const GlyphVariant variant = VariantOf(placement, color);
  const auto found = std::find_if(text.stamped.begin(), text.stamped.end(),
                                  [&](const StampedText& s) { return s.variant == variant; });
  if (found == text.stamped.end()) return Known::kNotYet;
  if (!found->complete) return Known::kNo;
  out = &*found;
  return Known::kYes;
}

std::optional<TextBox> TextLayouts::NumberBox(std::u16string_view text) {
  return numbers_.Box(text, [this](const QRawFont& whole) {
    const int face = AtExactSize(whole);
    return std::pair(face, faces_[face].second);
  });
}

bool TextLayouts::NumberMasks(std::u16string_view text, const TextPlacement& placement,
                              uint32_t color, NumberGlyphMasks& out) {
  if (masks_.size() >= kMostMasks) ClearMasks();
  return numbers_.Masks(text, placement, color, masks_, out);
}

// The masks' pointers kept by every text and by the numbers go with them.
void TextLayouts::ClearMasks() {
  for (auto& entry : texts_.entries()) entry.value.stamped.clear();
  numbers_.ForgetMasks();
  masks_.Clear();
}

StampedText TextLayouts::Stamp(const LaidOutText& text, const GlyphVariant& variant) {
  StampedText stamped{variant, true, masks_.clearings(), {}};
  for (qsizetype run = 0; run < text.runs.size(); ++run) {
    for (int glyph = 0; glyph < text.runs[run].glyphIndexes().size(); ++glyph) {
      const GlyphMask* mask = masks_.Of(text.runs[run], text.faces[run], glyph, variant);
      if (!mask) {
        stamped.complete = false;
        return stamped;
      }
      stamped.glyphs.push_back(mask);
    }
  }
  return stamped;
}

}  // namespace standin
