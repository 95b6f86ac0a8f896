// What a bitmap's graphics drew and nobody has seen yet: opaque lines and
// text kept in order until something reads the pixels. Kept items go in
// batches; while the caller goes on drawing, each full batch is drawn behind
// it by the other threads, and what is left is drawn when the pixels are
// read. Each thread takes a band of rows and draws every item of a batch in
// order, cut to its rows, batch after batch, so the pixels are those of
// drawing each item in turn; the caller has its status at the call.
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>
#include <QRectF>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gdiplus_pixel_rows.h"
#include "gdiplus_streamed_stores.h"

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

  // Whether the next opaque line or text is to be kept: the first thousand
  // since the pixels were last read are drawn at once, so that a small frame
  // costs no more than drawing it.
  bool Keeps() {
    if (drawn_at_once_ >= kDrawnAtOnce) return true;
    ++drawn_at_once_;
    return false;
  }
  // An opaque `color` over `area`, which lies inside the image, kept after
  // those kept before: in a new batch when the open one is full.
  void RecordFill(const QRect& area, uint32_t color) { Open().NewFill(area, color); }
  // Opaque text laid out from (x, y), to be stamped as DrawTextNow would.
  void RecordText(const Gdiplus::GpFont& font, std::u16string_view text, float x, float y,
                  bool vertical, uint32_t color, bool base) {
    if (text.size() > kOwnUnits) return RecordLongText(font, text, x, y, vertical, color, base);
    Batch& batch = Open();
    Text& kept = batch.NewText(batch.FontIndex(font), text.size(), 0, x, y, vertical, color, base);
    StreamFewUnits(kept.units, text.data(), text.size());
  }
  // Keeps the fill or label at once when the open batch has room and, for a
  // label, its font is the one kept last; false when Keeps and RecordFill or
  // RecordText must decide. A big frame keeps hundreds of thousands this way:
  // nothing here calls out, so that the caller's common path needs no frame
  // of its own.
  [[gnu::always_inline]] bool KeepFillInOpen(const QRect& area, uint32_t color) {
    if (!OpenHasRoom()) return false;
    open_->NewFill(area, color);
    return true;
  }
  [[gnu::always_inline]] bool KeepLabelInOpen(const Gdiplus::GpFont& font, std::u16string_view text,
                                              float x, float y, bool vertical, uint32_t color,
                                              bool base) {
    if (!OpenHasRoom() || text.size() > kOwnUnits || &font != open_->last_font) return false;
    Text& kept =
        open_->NewText(open_->last_font_index, text.size(), 0, x, y, vertical, color, base);
    StreamFewUnits(kept.units, text.data(), text.size());
    return true;
  }
  // Forgets what is pending, for a clear that covers it all.
  void Drop();
  // Draws what is pending, before anything is drawn at once.
  void Flush() {
    if (!batches_.empty()) DrawPending();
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
    int left, top, right, bottom;
    uint32_t color;
    QRect area() const { return QRect(QPoint(left, top), QPoint(right, bottom)); }
  };
  // A label's units are kept in its record; a longer text's in its batch's characters.
  static constexpr size_t kOwnUnits = 12;
  static_assert(kOwnUnits <= 12, "StreamFewUnits moves at most 12 units");
  struct Text {
    float x, y;
    uint32_t color;
    uint32_t length;
    uint32_t at;    // in the batch's characters, for a longer text
    uint16_t font;  // in the batch's fonts
    bool vertical;
    bool base;
    char16_t units[kOwnUnits];
  };
  // What of one run of a batch's items reaches each band, in order, as the
  // band draws it: a fill is its colour, then its corners; a text the count of
  // its glyphs and how they are blended, its whole-pixel origin, then its
  // glyphs' masks. Each band reads its own words straight through.
  struct Stretch {
    size_t begin, end;
    size_t stopped;  // where what was learnt before ran out
    std::vector<StreamedWords> bands;
  };
  // Items per batch: enough that handing one over costs little beside it, few
  // enough that little is left to draw once the pixels are read.
  static constexpr uint32_t kBatchItems = 1 << 15;
  struct Batch {
    // Indices into fills, or with kTextBit into texts, in the order drawn.
    // Each holds a full batch from the start: keeping an item never moves
    // them, and only the memory written to is taken.
    std::unique_ptr<uint32_t[]> order = std::make_unique_for_overwrite<uint32_t[]>(kBatchItems);
    std::unique_ptr<Fill[]> fills = std::make_unique_for_overwrite<Fill[]>(kBatchItems);
    std::unique_ptr<Text[]> texts = std::make_unique_for_overwrite<Text[]>(kBatchItems);
    uint32_t items = 0, fill_count = 0, text_count = 0;
    std::u16string characters;
    std::vector<const Gdiplus::GpFont*> fonts;
    const Gdiplus::GpFont* last_font = nullptr;  // the font of the text kept last
    uint16_t last_font_index = 0;
    // Only grown, so that their bands keep their memory when a batch of few
    // items comes between fuller ones.
    std::vector<Stretch> stretches;
    size_t stretch_count = 0;  // in use
    // The image as it was when the batch was closed: threads may not ask Qt.
    PixelRows rows;
    int band_height;
    int bands;

    void Clear();
    // The record of an item kept after those kept before, streamed past the
    // caches. Its fields are stored from registers: a record built apart and
    // copied in whole is read back before its parts are written, which
    // stalls the caller.
    void NewFill(const QRect& area, uint32_t color) {
      Stream32(&order[items++], fill_count);
      Fill& fill = fills[fill_count++];
      Stream32(&fill.left, static_cast<uint32_t>(area.left()));
      Stream32(&fill.top, static_cast<uint32_t>(area.top()));
      Stream32(&fill.right, static_cast<uint32_t>(area.right()));
      Stream32(&fill.bottom, static_cast<uint32_t>(area.bottom()));
      Stream32(&fill.color, color);
    }
    // Its units are the caller's to stream; `font` is its index in fonts.
    Text& NewText(uint16_t font, size_t length, uint32_t at, float x, float y, bool vertical,
                  uint32_t color, bool base) {
      static_assert(offsetof(Text, y) == offsetof(Text, x) + 4 &&
                        offsetof(Text, length) == offsetof(Text, color) + 4 &&
                        offsetof(Text, font) == offsetof(Text, at) + 4 &&
                        offsetof(Text, vertical) == offsetof(Text, font) + 2 &&
                        offsetof(Text, base) == offsetof(Text, vertical) + 1,
                    "a text's fields are streamed in pairs");
      static_assert(std::endian::native == std::endian::little, "the first of a pair is low");
      Stream32(&order[items++], text_count | kTextBit);
      Text& text = texts[text_count++];
      Stream64(&text.x, std::bit_cast<uint32_t>(x) | uint64_t{std::bit_cast<uint32_t>(y)} << 32);
      Stream64(&text.color, color | uint64_t{static_cast<uint32_t>(length)} << 32);
      Stream64(&text.at,
               at | uint64_t{font} << 32 | uint64_t{vertical} << 48 | uint64_t{base} << 56);
      return text;
    }
    uint16_t FontIndex(const Gdiplus::GpFont& font) {
      if (&font != last_font) NoteFont(font);
      return last_font_index;
    }
    void NoteFont(const Gdiplus::GpFont& font);
    std::u16string_view TextOf(const Text& text) const {
      if (text.length <= kOwnUnits) return {text.units, text.length};
      return std::u16string_view(characters).substr(text.at, text.length);
    }
    TextLayouts& LayoutsOf(const Text& text) const;
    // The glyphs of `text` within the image, from what was learnt before,
    // or learning them.
    Stamping StampOf(const Text& text, bool learn, TextStamp& stamp) const;
    // Puts item `i` into the bands of `stretch`; false when it cannot be
    // drawn there yet (`learn` false) or at all.
    bool Share(size_t i, Stretch& stretch, bool learn) const;
    // Shares every item out from what was learnt before; false when some
    // item needs learning or QPainter.
    bool ShareKnown();
    std::span<Stretch> Stretches() { return {stretches.data(), stretch_count}; }
    std::span<const Stretch> Stretches() const { return {stretches.data(), stretch_count}; }
    // Draws what reaches `band`.
    void DrawBand(int band) const;
    void DrawBands() const;
  };

  static constexpr uint32_t kTextBit = 1u << 31;
  static constexpr int kDrawnAtOnce = 1 << 10;

  void RecordLongText(const Gdiplus::GpFont& font, std::u16string_view text, float x, float y,
                      bool vertical, uint32_t color, bool base);
  // Whether items are kept now and the last batch takes one more.
  bool OpenHasRoom() const {
    return drawn_at_once_ >= kDrawnAtOnce && open_ && open_->items != open_limit_;
  }
  // The batch items are kept in: the last, unless it is full.
  Batch& Open() {
    if (!open_ || open_->items == open_limit_) ReachLimit();
    return *open_;
  }
  // Opens the next batch, or wakes the threads behind the caller when the
  // first batch of a frame is nearly full.
  void ReachLimit();
  // Hands the full batch to the threads behind the caller and opens another.
  void OpenNext();
  // Takes the image as it is now for the batch's bands.
  void Prepare(Batch& batch) const;
  void DrawPending();
  void DrawInOrder(const Batch& batch);
  // Shares the batch out, learning what it must, and draws it in bands;
  // false when it must be drawn in order instead.
  bool DrawInBands(Batch& batch);

  QImage& image_;
  QPainter& painter_;
  // In the order drawn; all but the last are full.
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<std::unique_ptr<Batch>> spare_;  // kept for their memory
  Batch* open_ = nullptr;                      // the last
  uint32_t open_limit_ = kBatchItems;          // where Open stops next
  // Written behind the caller while batches are drawn there: read only once
  // every batch handed over is done.
  size_t drawn_behind_ = 0;  // batches from the first, drawn in full
  bool stopped_behind_ = false;
  int drawn_at_once_ = 0;
};

}  // namespace standin
