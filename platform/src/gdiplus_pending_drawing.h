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
#include <cstring>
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
    uint64_t first, last;
    if (!OwnUnitWords(text, first, last)) {
      return RecordLongText(font, text, x, y, vertical, color, base);
    }
    Batch& batch = Open();
    batch.NewLabel(batch.FontIndex(font), text.size(), first, last, x, y, vertical, color, base);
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
    uint64_t first, last;
    if (!OpenHasRoom() || &font != open_->last_font || !OwnUnitWords(text, first, last)) {
      return false;
    }
    open_->NewLabel(open_->last_font_index, text.size(), first, last, x, y, vertical, color, base);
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
  // A kept line or label, streamed in two halves; a whole line holds two.
  struct alignas(32) Item {
    // A fill's corners (left, top, right, bottom). A text's origin as float
    // bits, then the word of its last units (a label's own) or its place in
    // the batch's characters and its length.
    uint32_t where[4];
    uint32_t color;
    uint32_t what;   // kTextBit; for a text the bits below, a label's length, its font
    uint64_t first;  // a label's word of its first units

    QRect area() const {
      const auto corner = [this](int i) { return static_cast<int>(where[i]); };
      return QRect(QPoint(corner(0), corner(1)), QPoint(corner(2), corner(3)));
    }
    QPointF origin() const {
      return QPointF(std::bit_cast<float>(where[0]), std::bit_cast<float>(where[1]));
    }
  };
  static constexpr uint32_t kTextBit = 1, kVerticalBit = 2, kBaseBit = 4, kOwnUnitsBit = 8;
  static constexpr int kOwnLengthShift = 4, kFontShift = 16;
  static constexpr uint32_t kOwnLengthMask = 0xf;
  // A text of up to this many units is a label, whose item holds them; a
  // longer one's are in its batch's characters.
  static constexpr size_t kOwnUnits = 8;
  static_assert(kOwnUnits <= kOwnLengthMask, "a label's length fits its bits");
  static uint64_t Pair(uint32_t low, uint32_t high) { return low | uint64_t{high} << 32; }
  // A label's units as the words of its first and of its last units, which
  // overlap where they meet: fixed-size loads, where calling memcpy would
  // cost more than a label's few units. False for a longer text.
  [[gnu::always_inline]] static bool OwnUnitWords(std::u16string_view text, uint64_t& first,
                                                  uint64_t& last) {
    const char16_t* const from = text.data();
    const size_t count = text.size();
    if (count >= 4) {
      if (count > kOwnUnits) return false;
      std::memcpy(&first, from, sizeof first);
      std::memcpy(&last, from + count - 4, sizeof last);
    } else if (count >= 2) {
      uint32_t two[2];
      std::memcpy(&two[0], from, sizeof two[0]);
      std::memcpy(&two[1], from + count - 2, sizeof two[1]);
      first = two[0], last = two[1];
    } else {
      first = count == 1 ? from[0] : 0, last = 0;
    }
    return true;
  }
  // The `count` units OwnUnitWords took apart, into `own`.
  static std::u16string_view OwnUnitsOf(uint64_t first, uint64_t last, size_t count,
                                        char16_t (&own)[kOwnUnits]) {
    if (count >= 4) {
      std::memcpy(own, &first, sizeof first);
      std::memcpy(own + count - 4, &last, sizeof last);
    } else if (count >= 2) {
      const uint32_t two[2] = {static_cast<uint32_t>(first), static_cast<uint32_t>(last)};
      std::memcpy(own, &two[0], sizeof two[0]);
      std::memcpy(own + count - 2, &two[1], sizeof two[1]);
    } else {
      own[0] = static_cast<char16_t>(first);
    }
    return {own, count};
  }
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
    // In the order drawn. Room for a full batch from the start: keeping an
    // item never moves them, and only the memory written to is taken.
    std::unique_ptr<Item[]> kept = std::make_unique_for_overwrite<Item[]>(kBatchItems);
    uint32_t items = 0;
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
    // An item kept after those kept before, streamed past the caches: one
    // stream of whole lines, which the processor writes out at once.
    void NewFill(const QRect& area, uint32_t color) {
      Item* const item = &kept[items++];
      Stream128(item->where, Pair(area.left(), area.top()), Pair(area.right(), area.bottom()));
      Stream128(&item->color, color, 0);
    }
    // A label with its units' words as OwnUnitWords left them.
    void NewLabel(uint16_t font, size_t length, uint64_t first, uint64_t last, float x, float y,
                  bool vertical, uint32_t color, bool base) {
      const uint32_t what = TextWhat(font, vertical, base) | kOwnUnitsBit |
                            static_cast<uint32_t>(length) << kOwnLengthShift;
      NewText(x, y, last, Pair(color, what), first);
    }
    // A longer text, whose units are in the characters from `at`.
    void NewLongText(uint16_t font, size_t length, uint32_t at, float x, float y, bool vertical,
                     uint32_t color, bool base) {
      NewText(x, y, Pair(at, static_cast<uint32_t>(length)),
              Pair(color, TextWhat(font, vertical, base)), 0);
    }
    static uint32_t TextWhat(uint16_t font, bool vertical, bool base) {
      return kTextBit | (vertical ? kVerticalBit : 0) | (base ? kBaseBit : 0) |
             uint32_t{font} << kFontShift;
    }
    void NewText(float x, float y, uint64_t place, uint64_t look, uint64_t first) {
      static_assert(offsetof(Item, what) == offsetof(Item, color) + 4 &&
                        offsetof(Item, first) == offsetof(Item, color) + 8 &&
                        offsetof(Item, color) % 16 == 0,
                    "an item's second half starts at its colour");
      static_assert(std::endian::native == std::endian::little, "the first of a pair is low");
      Item* const item = &kept[items++];
      Stream128(item->where, Pair(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y)), place);
      Stream128(&item->color, look, first);
    }
    uint16_t FontIndex(const Gdiplus::GpFont& font) {
      if (&font != last_font) NoteFont(font);
      return last_font_index;
    }
    void NoteFont(const Gdiplus::GpFont& font);
    // A text item's units: a label's own, put together in `own`, or its characters.
    std::u16string_view TextOf(const Item& text, char16_t (&own)[kOwnUnits]) const;
    TextLayouts& LayoutsOf(const Item& text) const;
    // The glyphs of a text item within the image, from what was learnt
    // before, or learning them.
    Stamping StampOf(const Item& text, bool learn, TextStamp& stamp) const;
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
