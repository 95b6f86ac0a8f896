/*
 * Measures, shortens and places text on a cairo context, and turns arbitrary bytes into text cairo
 * accepts. Measuring and drawing both go through UseFont, which remembers the face and size last
 * set and skips setting them again. Fit and Text take their widths from Width, so a label is
 * placed by the same font that draws it. A font set on this context by other means would leave the
 * remembered one out of step.
 */
#include "companion/sheet_canvas.h"

#include <numbers>
#include <vector>

namespace {

// Faces with Cyrillic: the one the Debian package depends on
// (fonts-dejavu-core), and on Windows one that every Windows has.
#ifdef _WIN32
constexpr char kFontFamily[] = "Arial";
#else
constexpr char kFontFamily[] = "DejaVu Sans";
#endif
constexpr char kEllipsis[] = "\u2026";

}  // namespace

SheetCanvas::SheetCanvas(cairo_t* cairo)
    : cairo_(cairo),
      regular_(cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                          CAIRO_FONT_WEIGHT_NORMAL)),
      bold_(cairo_toy_font_face_create(kFontFamily, CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_BOLD)) {
  // size_ is still 0 here, so this call cannot return early and the regular face is set although
  // bold_in_use_ is already false.
  UseFont(1, false);
}

// The context holds its own reference to the face in use; these calls give up only the canvas's.
SheetCanvas::~SheetCanvas() {
  cairo_font_face_destroy(regular_);
  cairo_font_face_destroy(bold_);
}

void SheetCanvas::UseFont(double size, bool bold) {
  if (size == size_ && bold == bold_in_use_) return;
  if (bold != bold_in_use_ || size_ == 0) cairo_set_font_face(cairo_, bold ? bold_ : regular_);
  cairo_set_font_size(cairo_, size);
  size_ = size;
  bold_in_use_ = bold;
}

double SheetCanvas::Width(const std::string& text, double size, bool bold) {
  UseFont(size, bold);
  cairo_text_extents_t extents;
  cairo_text_extents(cairo_, text.c_str(), &extents);
  // The advance, unlike the ink width, counts spaces at the ends.
  return extents.x_advance;
}

// Where not even one character fits, the result is the ellipsis alone, even if that is wider than
// width.
std::string SheetCanvas::Fit(const std::string& text, double width, double size, bool bold) {
  if (Width(text, size, bold) <= width) return text;
  std::vector<size_t> starts;  // where each character begins
  // Bytes of the form 10xxxxxx continue a character, so a cut at one of these starts never splits
  // one.
  for (size_t i = 0; i < text.size(); ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xc0) != 0x80) starts.push_back(i);
  const auto first = [&](size_t characters) {
    return text.substr(0, characters < starts.size() ? starts[characters] : text.size()) +
           kEllipsis;
  };
  // The most characters that leave room for the ellipsis, found by halving.
  size_t low = 0, high = starts.size();
  while (low < high) {
    // Rounded up so that low always moves: with low 3 and high 4, rounding down would try 3 for
    // ever.
    const size_t middle = (low + high + 1) / 2;
    if (Width(first(middle), size, bold) <= width) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return first(low);
}

void SheetCanvas::Text(double x, double y, double size, const std::string& text, Anchor anchor,
                       bool bold, bool upright) {
  const double width = anchor == Anchor::kStart ? 0 : Width(text, size, bold);
  const double shift = anchor == Anchor::kMiddle ? width / 2 : anchor == Anchor::kEnd ? width : 0;
  // Needed for kStart, which skips Width, and done before cairo_save: cairo_restore would undo a
  // later change that size_ still recorded.
  UseFont(size, bold);
  cairo_save(cairo_);
  cairo_translate(cairo_, x, y);
  // With y growing downwards a negative angle turns the text to run upwards, and the shift below
  // then acts along it.
  if (upright) cairo_rotate(cairo_, -std::numbers::pi / 2);
  cairo_move_to(cairo_, -shift, 0);
  cairo_show_text(cairo_, text.c_str());
  cairo_restore(cairo_);
}

void SheetCanvas::Colour(const ::Colour& colour) {
  cairo_set_source_rgb(cairo_, colour.red, colour.green, colour.blue);
}

std::string ValidUtf8(const std::string& text) {
  std::string out;
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  for (size_t i = 0; i < text.size();) {
    const unsigned char lead = byte(i);
    // The lead byte gives the sequence's length; 0 marks a byte that cannot begin a character.
    const size_t n = lead < 0x80       ? 1
                     : lead >> 5 == 6  ? 2
                     : lead >> 4 == 14 ? 3
                     : lead >> 3 == 30 ? 4
                                       : 0;
    // Keeps the lead byte's payload: for c3 a9, c3 & 1f is 3, and the loop makes it 3 << 6 | 29 =
    // e9 (all hexadecimal).
    char32_t code = n == 1 ? lead : lead & (0x7f >> n);
    // Control characters below 0x20, line breaks and tabs among them, are replaced too.
    bool valid = n > 0 && i + n <= text.size() && (n > 1 || lead >= 0x20);
    for (size_t k = 1; valid && k < n; ++k) {
      valid = (byte(i + k) & 0xc0) == 0x80;
      code = code << 6 | (byte(i + k) & 0x3f);
    }
    // Indexed by length, to refuse overlong forms: c0 af decodes to 0x2f, below the 0x80 that two
    // bytes must reach.
    const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    valid = valid && code >= smallest[n] && code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
    if (valid) {
      out.append(text, i, n);
      i += n;
    } else {
      out += "\xef\xbf\xbd";
      // Only one byte is skipped, so a valid character right after a bad lead survives; a cut-off
      // e2 82 gives two marks.
      ++i;
    }
  }
  return out;
}
