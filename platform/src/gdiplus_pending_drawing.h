// What a bitmap's graphics drew and nobody has seen yet: opaque lines and
// text kept in order until something reads the pixels, then drawn at once,
// by several threads when there is much of it. Each thread takes a band of
// rows and draws every item in order, cut to its rows, so the pixels are
// those of drawing each item in turn; the caller has its status at the call.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "gdiplus_pixel_rows.h"

namespace Gdiplus {
class GpFont;
}

namespace standin {

class TextLayouts;
enum class Stamping;
struct TextStamp;

class PendingDrawing {
 public:
  // Draws into `image`, through `painter` where QPainter must draw; the
  // painter is open whenever something is pending.
  PendingDrawing(QImage& image, QPainter& painter) : image_(image), painter_(painter) {}
  // What is left is dropped: nobody can see it any more.
  ~PendingDrawing();
  PendingDrawing(const PendingDrawing&) = delete;
  PendingDrawing& operator=(const PendingDrawing&) = delete;

  // Whether the next opaque line or text is to be kept: the first thousands
  // since the pixels were last read are drawn at once, so that a small frame
  // costs no more than drawing it.
  bool Keeps() {
    if (drawn_at_once_ >= kDrawnAtOnce) return true;
    ++drawn_at_once_;
    return false;
  }
  // An opaque `color` over `area`, which lies inside the image.
  void RecordFill(const QRect& area, uint32_t color);
  // Opaque text laid out from (x, y), to be stamped as DrawTextNow would.
  void RecordText(const Gdiplus::GpFont& font, std::u16string_view text, float x, float y,
                  bool vertical, uint32_t color, bool base);
  // Forgets what is pending, for a clear that covers it all.
  void Drop();
  // Draws what is pending, before anything is drawn at once.
  void Flush() {
    if (!order_.empty()) DrawPending();
  }
  // Draws what is pending, for the pixels to be read.
  void FlushForReading() {
    Flush();
    drawn_at_once_ = 0;
  }
  // Flushes every bitmap's pending drawing, before a font it uses goes.
  static void FlushAll();

 private:
  struct Fill {
    QRect area;
    uint32_t color;
  };
  struct Text {
    float x, y;
    uint32_t color;
    uint32_t at;  // in characters_
    uint32_t length;
    uint16_t font;  // in fonts_
    bool vertical;
    bool base;
  };
  // What of one run of recorded items reaches each band, in order, as the
  // band draws it: a fill is its colour, then its corners; a text the count of
  // its glyphs and how they are blended, its whole-pixel origin, then its
  // glyphs' masks. Each band reads its own words straight through.
  struct Stretch {
    size_t begin, end;
    size_t stopped;  // where what was learnt before ran out
    std::vector<std::vector<uint64_t>> bands;
  };

  static constexpr uint32_t kTextBit = 1u << 31;
  static constexpr int kDrawnAtOnce = 1 << 13;

  void DrawPending();
  std::u16string_view TextOf(const Text& text) const {
    return std::u16string_view(characters_).substr(text.at, text.length);
  }
  TextLayouts& LayoutsOf(const Text& text) const;
  void DrawInOrder();
  bool DrawInBands();
  // The glyphs of `text` within `area`, the image's, from what was learnt
  // before, or learning them.
  Stamping StampOf(const Text& text, bool learn, const QRectF& area, TextStamp& stamp) const;
  // Puts item `i` into the bands of `stretch`; false when it cannot be drawn
  // there yet (`learn` false) or at all.
  bool Share(size_t i, Stretch& stretch, bool learn, const QRectF& area) const;
  // Draws what reaches `band` into those of `all` the image's rows.
  void DrawBand(int band, PixelRows all) const;

  QImage& image_;
  QPainter& painter_;
  // Indices into fills_, or with kTextBit into texts_, in the order drawn.
  std::vector<uint32_t> order_;
  std::vector<Fill> fills_;
  std::vector<Text> texts_;
  std::u16string characters_;
  std::vector<const Gdiplus::GpFont*> fonts_;
  std::vector<Stretch> stretches_;  // kept for their memory
  int band_height_ = 0;
  int drawn_at_once_ = 0;
};

}  // namespace standin
