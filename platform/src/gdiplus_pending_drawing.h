// What a bitmap's graphics drew and nobody has seen yet: opaque lines and
// text kept in order until something reads the pixels, then drawn by bands
// of rows on several threads, so that a big frame is drawn by the processors
// the process may use. The pixels are those of drawing each item in turn;
// each call has its status at the call.
//
// The threads (gdiplus_workers.h):
// - the drawing thread, which makes every GDI+ call;
// - the thread behind it, which takes full batches in the order handed over;
// - the workers, which take tasks of a job shared out by one of those two.
// With one usable processor there are none but the drawing thread, and
// nothing is kept: every item is drawn at once.
//
// The life of a batch:
// 1. Open: the drawing thread keeps items in it, the first kDrawnAtOnce
//    since the pixels were last read excepted, which are drawn at once so
//    that a small frame costs no more than drawing it.
// 2. Full: handed to the thread behind, which owns it from then on (the
//    first kFirstBatches since the pixels were last read are full at
//    kFirstBatchItems, the others at kBatchItems). It shares the batch out
//    from what the fonts learnt before (ShareKnown), each run of items into
//    steps for every band of rows, in one job with drawing the bands of the
//    batch shared out before it; its own bands are drawn beside the next
//    batch's sharing out. A batch that needs a glyph not learnt yet, or
//    whose sharing out fails, is left as it is, and so is every batch after
//    it.
// 3. Read: whatever reads the pixels (a pixel, a copy, a save, a call drawn
//    at once, the graphics or a font going) first waits until the thread
//    behind is idle; the drawing thread owns every batch again. It draws the
//    bands of the last batch shared out behind, beside sharing out the
//    next, or before anything else is drawn, then each batch not shared out
//    behind: in bands, learning what is missing, or in order when it is the
//    only batch or a small rest, when learning clears the glyph masks (the
//    steps shared out before may point into them), or when sharing out
//    fails.
// 4. Dropped: cleared and kept as a spare for its memory, after a read or
//    when a clear covers it.
//
// Invariants, asserted in debug and sanitizer builds:
// - One thread shares work at a time: the thread behind while it has
//   jobs, else the drawing thread (Workers::Run).
// - Only the drawing thread learns glyphs, and only while the thread behind
//   is idle: the others read what was learnt and change nothing.
// - A batch is shared out behind only when every batch before it was.
//
// Failures: no exception or allocation failure ends the process. A task
// that throws fails its job; a batch whose sharing out fails is drawn in
// order on the drawing thread; if that fails too, the next call on the
// bitmap returns OutOfMemory (TakeFailure).
//
// Unflushed lists every bitmap with something pending; FlushAll draws them
// all, so that no kept text outlives its font.
#pragma once

#include <windows.h>

#include <gdiplus.h>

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

#include "cache_line_allocator.h"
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
  PendingDrawing(QImage& image, QPainter& painter);
  // What is left is dropped: nobody can see it any more.
  ~PendingDrawing();
  PendingDrawing(const PendingDrawing&) = delete;
  PendingDrawing& operator=(const PendingDrawing&) = delete;

  // Whether the next opaque line or text is to be kept: never with one
  // thread, nor after a failure not yet reported, nor for the first
  // kDrawnAtOnce since the pixels were last read.
  bool Keeps() {
    if (drawn_at_once_ >= kDrawnAtOnce) return !failed_;
    if (threaded_) ++drawn_at_once_;
    return false;
  }
  // An opaque `color` over `area`, which lies inside the image, kept after
  // those kept before: in a new batch when the open one is full. False when
  // there was no memory to keep it: it is then to be drawn at once.
  bool RecordFill(const QRect& area, uint32_t color);
  // Opaque text laid out from (x, y), to be stamped as DrawTextNow would.
  bool RecordText(const Gdiplus::GpFont& font, std::u16string_view text, float x, float y,
                  bool vertical, uint32_t color, bool base);
  // Keeps the fill at once when the open batch has room; false when Keeps
  // and RecordFill must decide. Most lines of a big frame are kept so.
  bool KeepFillInOpen(const QRect& area, uint32_t color) {
    if (!OpenHasRoom()) return false;
    open_->NewFill(area, color);
    return true;
  }
  // Keeps a label at once when the open batch has room and its font is the
  // one kept last; false when Keeps and RecordText must decide.
  bool KeepLabelInOpen(const Gdiplus::GpFont& font, std::u16string_view text, float x, float y,
                       bool vertical, uint32_t color, bool base) {
    uint64_t first, last;
    if (!OpenHasRoom() || &font != open_->last_font || !OwnUnitWords(text, first, last)) {
      return false;
    }
    open_->NewText(x, y, last, color, TextKind(vertical, base) | kOwnUnitsBit, text.size(),
                   open_->last_font_index, first);
    return true;
  }
  // Forgets what is pending, for a clear that covers it all.
  void Drop();
  // Draws what is pending, before anything is drawn at once.
  void Flush() {
    if (!batches_.empty()) DrawPending();
  }
  // Draws what is pending, for the pixels to be read; OutOfMemory when some
  // of it could not be drawn.
  Gdiplus::Status FlushForReading() {
    Flush();
    drawn_at_once_ = 0;
    return TakeFailure();
  }
  // OutOfMemory once after drawing what was pending failed, else Ok.
  Gdiplus::Status TakeFailure() {
    if (!failed_) return Gdiplus::Ok;
    failed_ = false;
    return Gdiplus::OutOfMemory;
  }
  // Flushes every bitmap's pending drawing, before a font it uses goes.
  static void FlushAll();

  // The sizes that decide how a frame is drawn, for tests to reach each way.
  static constexpr int kDrawnAtOnce = 1 << 10;
  // Items per batch: enough that handing one over costs little beside it, few
  // enough that little is left to draw once the pixels are read.
  static constexpr uint32_t kBatchItems = 1 << 15;
  // The first batches since the pixels were last read hold half as many, so
  // that a frame of a few batches is shared out sooner and leaves less to
  // draw at its end.
  static constexpr int kFirstBatches = 4;
  static constexpr uint32_t kFirstBatchItems = kBatchItems / 2;

 private:
  // A kept line or label, streamed in two halves of 16 bytes.
  struct alignas(32) Item {
    // A fill's corners (left, top, right, bottom). A text's origin as float
    // bits, then its units' place: a label's last units, or the place in the
    // batch's characters and the length.
    uint32_t where[4];
    uint32_t color;
    uint8_t kind;          // kTextBit and, for a text, the bits after it
    uint8_t own_length;    // of a label's units
    uint16_t font;         // of a text, in its batch's fonts
    uint64_t first_units;  // of a label

    bool is_text() const { return kind & kTextBit; }
    bool vertical() const { return kind & kVerticalBit; }
    bool base() const { return kind & kBaseBit; }
    bool own_units() const { return kind & kOwnUnitsBit; }
    QRect area() const {
      const auto corner = [this](int i) { return static_cast<int>(where[i]); };
      return QRect(QPoint(corner(0), corner(1)), QPoint(corner(2), corner(3)));
    }
    QPointF origin() const {
      return QPointF(std::bit_cast<float>(where[0]), std::bit_cast<float>(where[1]));
    }
    uint64_t last_units() const { return Pair(where[2], where[3]); }
    uint32_t characters_at() const { return where[2]; }
    uint32_t characters_length() const { return where[3]; }
  };
  static constexpr uint8_t kTextBit = 1, kVerticalBit = 2, kBaseBit = 4, kOwnUnitsBit = 8;
  static uint8_t TextKind(bool vertical, bool base) {
    return kTextBit | (vertical ? kVerticalBit : 0) | (base ? kBaseBit : 0);
  }
  // An item's second half as one word: colour, kind, length, font.
  static uint64_t SecondHalf(uint32_t color, uint8_t kind, size_t own_length, uint16_t font) {
    static_assert(offsetof(Item, kind) == offsetof(Item, color) + 4 &&
                      offsetof(Item, own_length) == offsetof(Item, color) + 5 &&
                      offsetof(Item, font) == offsetof(Item, color) + 6 &&
                      offsetof(Item, first_units) == offsetof(Item, color) + 8 &&
                      offsetof(Item, color) == 16,
                  "an item's second half starts at its colour");
    static_assert(std::endian::native == std::endian::little, "the first of a pair is low");
    return color | uint64_t{kind} << 32 | uint64_t{own_length} << 40 | uint64_t{font} << 48;
  }
  // A text of up to this many units is a label, whose item holds them; a
  // longer one's are in its batch's characters.
  static constexpr size_t kOwnUnits = 8;
  static uint64_t Pair(uint32_t low, uint32_t high) { return low | uint64_t{high} << 32; }
  // A label's units as the words of its first and of its last units, which
  // overlap where they meet: fixed-size loads. False for a longer text.
  static bool OwnUnitWords(std::u16string_view text, uint64_t& first, uint64_t& last) {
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
                                        char16_t (&own)[kOwnUnits]);
  // What of one run of a batch's items reaches each band, in order, as the
  // band draws it: a fill is its colour, then its corners; a text the count of
  // its glyphs and how they are blended, its whole-pixel origin, then its
  // glyphs' masks. Each band reads its own words straight through.
  struct Stretch {
    size_t begin, end;
    size_t stopped;  // where what was learnt before ran out
    std::vector<StreamedWords> bands;
  };
  struct Batch {
    // In the order drawn. Room for a full batch from the start: keeping an
    // item never moves them, and only the memory written to is taken.
    std::unique_ptr<Item[]> kept = std::make_unique_for_overwrite<Item[]>(kBatchItems);
    uint32_t items = 0;
    uint32_t room = kBatchItems;  // items it takes before it is full
    std::u16string characters;
    // Every thread that shares the batch out looks its texts' fonts up here.
    std::vector<const Gdiplus::GpFont*, CacheLineAllocator<const Gdiplus::GpFont*>> fonts;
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
      Stream128(&item->color, SecondHalf(color, 0, 0, 0), 0);
    }
    void NewText(float x, float y, uint64_t place, uint32_t color, uint8_t kind, size_t own_length,
                 uint16_t font, uint64_t first_units) {
      Item* const item = &kept[items++];
      Stream128(item->where, Pair(std::bit_cast<uint32_t>(x), std::bit_cast<uint32_t>(y)), place);
      Stream128(&item->color, SecondHalf(color, kind, own_length, font), first_units);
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
    // item needs learning or QPainter, or sharing out failed. Draws the
    // bands of `beside`, shared out before, in the same job, whatever
    // happens: the threads are woken once for both.
    bool ShareKnown(const Batch* beside);
    std::span<Stretch> Stretches() { return {stretches.data(), stretch_count}; }
    std::span<const Stretch> Stretches() const { return {stretches.data(), stretch_count}; }
    // Draws what reaches `band`; allocates nothing, so it cannot fail.
    void DrawBand(int band) const noexcept;
    void DrawBands() const;
  };

  // Whether items are kept now and the last batch takes one more.
  bool OpenHasRoom() const {
    return drawn_at_once_ >= kDrawnAtOnce && open_ && open_->items != open_->room;
  }
  // The batch items are kept in: the last, unless it is full.
  Batch& Open() {
    if (!open_ || open_->items == open_->room) OpenNext();
    return *open_;
  }
  // Hands the full batch to the thread behind the caller and opens another.
  void OpenNext();
  // Draws batch `index` behind the caller, unless a batch before it was not.
  void DrawBehind(Batch& batch, size_t index);
  // Takes the image as it is now for the batch's bands.
  void Prepare(Batch& batch) const;
  void DrawPending();
  // Draws the batch item by item; false when that failed part of the way.
  bool DrawInOrder(const Batch& batch);
  // Shares the batch out, learning what it must, and draws it in bands;
  // false, with nothing of it drawn, when it must be drawn in order instead.
  // The bands of `beside` are drawn whatever happens, before any of its own.
  bool DrawInBands(Batch& batch, const Batch* beside);

  QImage& image_;
  QPainter& painter_;
  const bool threaded_;  // more than one thread may draw
  // In the order drawn; all but the last are full.
  std::vector<std::unique_ptr<Batch>> batches_;
  std::vector<std::unique_ptr<Batch>> spare_;  // kept for their memory
  Batch* open_ = nullptr;                      // the last
  // Written behind the caller while batches are drawn there: read only once
  // every batch handed over is done.
  size_t shared_behind_ = 0;        // batches from the first, shared out there
  const Batch* undrawn_ = nullptr;  // the last of them, its bands not drawn yet
  bool stopped_behind_ = false;
  int drawn_at_once_ = 0;
  bool failed_ = false;  // drawing what was pending failed; not reported yet
};

}  // namespace standin
