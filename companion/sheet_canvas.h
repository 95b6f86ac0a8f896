// One page of the sheet as cairo draws it, in millimetres from the page's top
// left corner: text measured by the font itself, so that a label is placed or
// left out by its real width, in whatever language.
#pragma once

#include <cairo.h>

#include <string>

// An A4 landscape page and the part of it below the page's heading line.
struct PageBody {
  double left, top, right, bottom;
};
inline constexpr double kPageWidth = 297, kPageHeight = 210;
inline constexpr PageBody kPageBody{10, 17, 287, 200};

enum class Anchor { kStart, kMiddle, kEnd };

struct Colour {
  double red, green, blue;
};

class SheetCanvas {
 public:
  // The context's user space is set to millimetres; the canvas does not own it.
  explicit SheetCanvas(cairo_t* cairo);
  ~SheetCanvas();
  SheetCanvas(const SheetCanvas&) = delete;
  SheetCanvas& operator=(const SheetCanvas&) = delete;

  cairo_t* cairo() const { return cairo_; }
  double Width(const std::string& text, double size, bool bold = false);
  // The text cut short with an ellipsis where it is wider than width.
  std::string Fit(const std::string& text, double width, double size, bool bold = false);
  // Text on the baseline y; upright runs it from the bottom of the page up.
  void Text(double x, double y, double size, const std::string& text,
            Anchor anchor = Anchor::kStart, bool bold = false, bool upright = false);
  void Colour(const ::Colour& colour);

 private:
  void UseFont(double size, bool bold);

  cairo_t* cairo_;
  cairo_font_face_t* regular_;
  cairo_font_face_t* bold_;
  double size_ = 0;
  bool bold_in_use_ = false;
};

// Bytes cairo cannot take as text (a file name may hold any) as U+FFFD.
std::string ValidUtf8(const std::string& text);
