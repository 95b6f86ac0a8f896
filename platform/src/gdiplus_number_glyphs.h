// Numbers, most of the text a plan draws, stamped from the masks of their
// characters' glyphs without laying each one out: a hall of parquet blocks
// labels some 205 000 different numbers a frame. Each glyph lands where the
// pen reaches after the characters before it, each step set by the pair it
// ends (kerning). Only for a font whose every pair and triple of the
// characters lays out so, with no ligatures, so that a number's glyphs land
// where its own layout puts them.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

#include "gdiplus_glyph_masks.h"

namespace standin {

// What drawing a text needs before its glyphs: the height of its line and
// everything its drawing may touch, its origin at (0, 0).
struct TextBox {
  qreal height;
  QRectF bounds;
};

// The masks of a number's glyphs, one per character.
struct NumberGlyphMasks {
  std::array<const GlyphMask*, 11> masks;
  size_t count = 0;
  std::span<const GlyphMask* const> glyphs() const { return {masks.data(), count}; }
};

// What a lookup that learns nothing can tell: the answer, that there is none,
// or that it has not been learnt yet.
enum class Known { kYes, kNo, kNotYet };

class NumberGlyphs {
 public:
  // The face a run was laid out in, as an index and at the exact size.
  using ExactFace = std::function<std::pair<int, QRawFont>(const QRawFont&)>;

  // `scale` takes the font's whole-pixel layout to the exact size.
  NumberGlyphs(const QFont& font, qreal scale, qreal ink_margin)
      : font_(font), scale_(scale), ink_margin_(ink_margin) {}

  // The box of `text`; nothing when it is not a number of at most eleven
  // characters or the font does not compose numbers.
  std::optional<TextBox> Box(std::u16string_view text, const ExactFace& exact_face);
  // Box from what was learnt before, changing nothing: threads may ask at once.
  Known KnownBox(std::u16string_view text, TextBox& box) const;
  // The masks that stamp `text`, which Box took, at `placement` in an opaque
  // `color`; false when some glyph cannot be captured.
  bool Masks(std::u16string_view text, const TextPlacement& placement, uint32_t color,
             GlyphMasks& masks, NumberGlyphMasks& out);
  // Masks from the masks found before, changing nothing; Box need not have
  // taken the text.
  Known KnownMasks(std::u16string_view text, const TextPlacement& placement, uint32_t color,
                   NumberGlyphMasks& out) const;
  // Forgets every mask found, before `masks` drops them.
  void ForgetMasks() {
    placements_.clear();
    GlyphMasks::NoteClearing();
  }
  // The height of a number's line, once the font is known to compose numbers.
  std::optional<qreal> Height() const {
    return composes_.value_or(false) ? std::optional(height_) : std::nullopt;
  }

 private:
  static constexpr int kCharacters = 11;  // 0 to 9 and the minus sign
  // A state is a pen position and the character last drawn there, or none.
  static constexpr int kLasts = kCharacters + 1;
  static constexpr int kStart = kCharacters;  // pen 0, nothing drawn
  // Pen positions reached by the numbers drawn: some dozens where digits
  // share one advance and a few pairs kern.
  static constexpr int kMostPens = 256;
  static constexpr int kMostPlacements = 64;

  struct Character {
    QGlyphRun run;     // the character alone, in the exact-size face
    QPointF position;  // of its glyph from the pen, in whole-pixel units
    qreal advance;     // in whole-pixel units
    QRectF ink;        // of its glyph at the exact size
  };
  struct Placement {
    GlyphVariant variant;
    uint32_t clearing;                    // GlyphMasks::clearings() when it was made
    std::vector<const GlyphMask*> masks;  // by the state it leads to; null until looked up
  };

  // The state after each character of a text, from what was learnt.
  using States = std::array<int, kCharacters>;
  Known KnownStates(std::u16string_view text, States& states) const;
  bool Learn(const ExactFace& exact_face);
  // Whether `text` lays out with the steps learnt.
  bool Composes(std::u16string_view text, const ExactFace& exact_face) const;
  // The state on drawing character `c` in state `state`; -1 past kMostPens.
  int Next(int state, int c);

  QFont font_;
  qreal scale_;
  qreal ink_margin_;
  std::optional<bool> composes_;
  int face_ = 0;
  qreal height_ = 0;
  std::array<Character, kCharacters> characters_;
  // From the pen at one character to the pen at the next, in whole-pixel units.
  std::array<std::array<qreal, kCharacters>, kCharacters> steps_;
  std::vector<qreal> pens_{0};  // in whole-pixel units
  // By state and character; -2 unknown.
  std::vector<int> next_ = std::vector<int>(kLasts * kCharacters, -2);
  std::vector<Placement> placements_;
};

}  // namespace standin
