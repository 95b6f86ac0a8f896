/*
 * Turns a short number into the box and glyph masks its drawing needs by walking a table of states
 * instead of laying the text out. The first text that asks has the font measured and checked; each
 * character then leads from one state to the next, a state pairing a pen position with the
 * character drawn there. Box adds the states a text needs, and Masks must follow it because it
 * reads those states to find or capture the glyphs. The Known functions only read what was learnt,
 * while Box and Masks write the shared tables and so must not run beside them.
 */
#include "gdiplus_number_glyphs.h"

#include <algorithm>
#include <cassert>

#include "gdiplus_text_line.h"

namespace standin {

namespace {

// A character's place here is its number throughout the tables, so the order must agree with
// CharacterOf: the minus sign is 10.
constexpr std::u16string_view kCharacterText = u"0123456789-";

// Marks a glyph whose coverage could not be captured.
const GlyphMask kUncapturable;

int CharacterOf(char16_t code) {
  // Unsigned, so a code below '0' wraps to a huge value and one comparison rejects both sides: '-'
  // is 45, and 45 - 48 is far above 9.
  const unsigned digit = code - unsigned{u'0'};
  return digit < 10 ? static_cast<int>(digit) : code == u'-' ? 10 : -1;
}

}  // namespace

// Measures every character and pair, then checks the triples. A failure may leave the members half
// filled, which does no harm as Box stores the false result and the lookups stop at it.
bool NumberGlyphs::Learn(const ExactFace& exact_face) {
  for (int c = 0; c < kCharacters; ++c) {
    const TextLine line = LayOutLine(font_, kCharacterText.substr(c, 1));
    if (line.runs.size() != 1 || line.runs[0].glyphIndexes().size() != 1) return false;
    const auto [face, exact] = exact_face(line.runs[0].rawFont());
    if (c == 0) {
      face_ = face;
      height_ = line.height;
    } else if (face != face_ || line.height != height_) {
      return false;
    }
    Character& character = characters_[c];
    character.run = line.runs[0];
    character.run.setRawFont(exact);
    // An empty rectangle clears the one set by the whole-pixel layout, which would not fit the
    // exact-size face.
    character.run.setBoundingRect(QRectF());
    character.position = line.runs[0].positions()[0];
    character.advance = line.width;
    character.ink = exact.boundingRect(line.runs[0].glyphIndexes()[0]);
  }
  for (int a = 0; a < kCharacters; ++a) {
    for (int b = 0; b < kCharacters; ++b) {
      const char16_t pair[] = {kCharacterText[a], kCharacterText[b]};
      const TextLine line = LayOutLine(font_, {pair, 2});
      if (line.runs.size() != 1 || line.runs[0].positions().size() != 2) return false;
      // Taking off the glyph's own offset leaves the distance between pens: a second glyph at 9
      // that sits at 1 when alone gives a step of 8.
      steps_[a][b] = line.runs[0].positions()[1].x() - characters_[b].position.x();
    }
  }
  // Triples show whether the steps of pairs add up: no longer context is plausible in digits.
  for (const char16_t a : kCharacterText) {
    for (const char16_t b : kCharacterText) {
      for (const char16_t c : kCharacterText) {
        const char16_t triple[] = {a, b, c};
        if (!Composes({triple, 3}, exact_face)) return false;
      }
    }
  }
  // Scaled only now, since Composes compares it with the unscaled heights of laid-out lines.
  height_ *= scale_;
  return true;
}

// Replays the steps over `text` and compares the result with its real layout. The text must be
// non-empty and hold only the known characters, as CharacterOf's -1 would index outside the
// tables.
bool NumberGlyphs::Composes(std::u16string_view text, const ExactFace& exact_face) const {
  const TextLine line = LayOutLine(font_, text);
  if (line.runs.size() != 1 || line.height != height_ ||
      exact_face(line.runs[0].rawFont()).first != face_) {
    return false;
  }
  const QGlyphRun& run = line.runs[0];
  if (run.glyphIndexes().size() != static_cast<qsizetype>(text.size()) ||
      run.positions().size() != run.glyphIndexes().size()) {
    return false;
  }
  qreal pen = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = CharacterOf(text[i]);
    if (i > 0) pen += steps_[CharacterOf(text[i - 1])][c];
    const Character& character = characters_[c];
    if (run.glyphIndexes()[i] != character.run.glyphIndexes()[0] ||
        !SamePoint(run.positions()[i],
                   QPointF(pen + character.position.x(), character.position.y()))) {
      return false;
    }
  }
  return line.width == pen + characters_[CharacterOf(text.back())].advance;
}

// A state is pen index * 12 + last character: pen 2 after a 7 is 31, and a 3 drawn there is looked
// up at 31 * 11 + 3 = 344.
int NumberGlyphs::Next(int state, int c) {
  int& next = next_[state * kCharacters + c];
  if (next != -2) return next;
  const int pen = state / kLasts, last = state % kLasts;
  const qreal reached = last == kStart ? 0 : pens_[pen] + steps_[last][c];
  auto found = std::find(pens_.begin(), pens_.end(), reached);
  if (found == pens_.end()) {
    // The refusal is stored, so the same step is not tried again.
    if (pens_.size() >= kMostPens) return next = -1;
    pens_.push_back(reached);
    next_.resize(pens_.size() * kLasts * kCharacters, -2);
    found = pens_.end() - 1;
  }
  const int reached_state = static_cast<int>(found - pens_.begin()) * kLasts + c;
  // Indexed afresh because the resize above may have moved the table, leaving `next` dangling.
  return next_[state * kCharacters + c] = reached_state;
}

std::optional<TextBox> NumberGlyphs::Box(std::u16string_view text, const ExactFace& exact_face) {
  TextBox box;
  const Known known = KnownBox(text, box);
  if (known != Known::kNotYet) return known == Known::kYes ? std::optional(box) : std::nullopt;
  if (!composes_) composes_ = Learn(exact_face);
  if (!*composes_) return std::nullopt;
  int state = kStart;
  for (const char16_t code : text) {
    // KnownBox may answer "not yet" before it reaches a foreign character, so each one is checked
    // here too.
    if (CharacterOf(code) < 0) return std::nullopt;
    state = Next(state, CharacterOf(code));
    if (state < 0) return std::nullopt;
  }
  KnownBox(text, box);  // everything it needs is learnt now
  return box;
}

Known NumberGlyphs::KnownStates(std::u16string_view text, States& states) const {
  // The length limit also keeps the writes to `states` within its eleven entries.
  if (text.empty() || text.size() > kCharacters) return Known::kNo;
  if (!composes_) return Known::kNotYet;
  if (!*composes_) return Known::kNo;
  int state = kStart;
  for (size_t i = 0; i < text.size(); ++i) {
    const int c = CharacterOf(text[i]);
    if (c < 0) return Known::kNo;
    state = next_[state * kCharacters + c];
    if (state == -2) return Known::kNotYet;
    if (state < 0) return Known::kNo;
    states[i] = state;
  }
  return Known::kYes;
}

Known NumberGlyphs::KnownBox(std::u16string_view text, TextBox& box) const {
  States states;
  if (const Known known = KnownStates(text, states); known != Known::kYes) return known;
  // As the text's own run would have it: each glyph's box at its place, the
  // smallest box around them all.
  qreal left = 0, top = 0, right = 0, bottom = 0;
  int state = kStart;
  for (size_t i = 0; i < text.size(); ++i) {
    state = states[i];
    const Character& character = characters_[state % kLasts];
    // Only the offset is scaled: the ink was measured at the exact size, the pen and position in
    // whole-pixel units.
    const QRectF glyph = character.ink.translated(
        (pens_[state / kLasts] + character.position.x()) * scale_, character.position.y() * scale_);
    if (i == 0) {
      left = glyph.left(), top = glyph.top(), right = glyph.right(), bottom = glyph.bottom();
    } else {
      left = std::min(left, glyph.left()), top = std::min(top, glyph.top());
      right = std::max(right, glyph.right()), bottom = std::max(bottom, glyph.bottom());
    }
  }
  // `state` is still the last character's, so this is its pen plus its advance.
  const qreal width = pens_[state / kLasts] + characters_[state % kLasts].advance;
  QRectF bounds =
      QRectF(0, 0, width * scale_, height_) | QRectF(QPointF(left, top), QPointF(right, bottom));
  bounds.adjust(-ink_margin_, -ink_margin_, ink_margin_, ink_margin_);
  box = TextBox{height_, bounds};
  return Known::kYes;
}

bool NumberGlyphs::Masks(std::u16string_view text, const TextPlacement& placement, uint32_t color,
                         GlyphMasks& masks, NumberGlyphMasks& out) {
  const Known known = KnownMasks(text, placement, color, out);
  if (known != Known::kNotYet) return known == Known::kYes;
  const GlyphVariant variant = VariantOf(placement, color);
  auto found = std::find_if(placements_.begin(), placements_.end(),
                            [&](const Placement& p) { return p.variant == variant; });
  if (found == placements_.end()) {
    if (placements_.size() >= kMostPlacements) ForgetMasks();
    // Sized for every state the pen limit allows, 256 * 12 = 3072, so new pens need no resizing
    // here.
    placements_.push_back(
        {variant, masks.clearings(), std::vector<const GlyphMask*>(kMostPens * kLasts, nullptr)});
    found = placements_.end() - 1;
  }
  assert(found->clearing == masks.clearings());
  int state = kStart;
  for (const char16_t code : text) {
    const int c = CharacterOf(code);
    state = next_[state * kCharacters + c];  // known: Box went this way
    const int pen = state / kLasts;
    const GlyphMask*& mask = found->masks[state];
    // Null means not looked up yet; a failed capture is marked with kUncapturable instead, so that
    // it is not attempted again.
    if (!mask) {
      const Character& character = characters_[c];
      QGlyphRun run = character.run;
      run.setPositions({QPointF((pens_[pen] + character.position.x()) * scale_,
                                character.position.y() * scale_)});
      const GlyphMask* captured = masks.Of(run, face_, 0, variant);
      mask = captured ? captured : &kUncapturable;
    }
  }
  // The second lookup fills `out`, and fails if a glyph proved uncapturable.
  return KnownMasks(text, placement, color, out) == Known::kYes;
}

Known NumberGlyphs::KnownMasks(std::u16string_view text, const TextPlacement& placement,
                               uint32_t color, NumberGlyphMasks& out) const {
  States states;
  if (const Known known = KnownStates(text, states); known != Known::kYes) return known;
  const GlyphVariant variant = VariantOf(placement, color);
  const auto found = std::find_if(placements_.begin(), placements_.end(),
                                  [&](const Placement& p) { return p.variant == variant; });
  if (found == placements_.end()) return Known::kNotYet;
  Known masked = Known::kYes;
  for (size_t i = 0; i < text.size(); ++i) {
    const GlyphMask* const mask = found->masks[states[i]];
    if (!mask) {
      // The loop goes on, as a later glyph already known to be uncapturable settles the answer as
      // no. `out` is complete only on kYes.
      masked = Known::kNotYet;
    } else if (mask == &kUncapturable) {
      return Known::kNo;
    } else {
      out.masks[i] = mask;
    }
  }
  out.count = text.size();
  return masked;
}

}  // namespace standin
