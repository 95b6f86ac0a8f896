#include "gdiplus_pending_drawing.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <climits>
#include <new>
#include <span>
#include <utility>

#include "gdiplus_objects.h"
#include "gdiplus_text_drawing.h"
#include "gdiplus_workers.h"
#include "standin/testing.h"

namespace standin {

namespace {

// A frame that never fills a batch is drawn in order by the drawing thread:
// waking the others costs more than they save. After full batches, the
// rest of a frame is shared out from this many, as the threads have just
// been at work.
constexpr uint32_t kInBandsAfterBatchesFrom = 1 << 9;
// One band and one run per thread, at most. Each band reads a list from
// every run, and a label across a band's edge is stamped in both: fewer of
// each cost less processor time. Band b is task b of every job, so it is
// drawn by the same thread every batch (ShareWork), and its rows are mostly
// in that processor's cache.
constexpr int kLeastBandRows = 32;
constexpr size_t kLeastStretch = 1 << 8;
// Past this many items, or characters near 32 bits in a batch, what is
// pending is drawn before more is kept, so that its memory stays bounded.
constexpr size_t kMostPending = 1 << 24;
constexpr size_t kMostCharacters = UINT32_MAX / 2;
// Glyphs stamped in one call from a band's steps.
constexpr size_t kGlyphsAtOnce = 16;

// The first word of a band's step: what it is, and a fill's colour or the
// count of a text's glyphs and how they are blended.
constexpr uint64_t kFillStep = 0, kTextStep = 1, kBaseBlend = 2;

// Two ints in one word of a band's steps, as Pair puts them.
int First(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair)); }
int Second(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair >> 32)); }

std::atomic<size_t> batches_drawn_behind = 0, batches_drawn_in_bands = 0,
                    batches_drawn_in_order = 0;
// Injected failures still to come: tasks that share out, batches drawn in order.
std::atomic<int> failing_shares = 0, failing_orders = 0;

void ThrowIfInjected(std::atomic<int>& failing) {
  if (failing.load(std::memory_order_relaxed) > 0 && failing.fetch_sub(1) > 0) {
    throw std::bad_alloc();
  }
}

std::vector<PendingDrawing*>& Unflushed() {
  static std::vector<PendingDrawing*> unflushed;
  return unflushed;
}

}  // namespace

PendingDrawing::PendingDrawing(QImage& image, QPainter& painter)
    : image_(image), painter_(painter), threaded_(WorkerCount() > 1) {}

PendingDrawing::~PendingDrawing() { Drop(); }

void PendingDrawing::Batch::Clear() {
  items = 0;
  characters.clear();
  fonts.clear();
  last_font = nullptr;
}

std::u16string_view PendingDrawing::OwnUnitsOf(uint64_t first, uint64_t last, size_t count,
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

bool PendingDrawing::RecordFill(const QRect& area, uint32_t color) {
  try {
    Open().NewFill(area, color);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool PendingDrawing::RecordText(const Gdiplus::GpFont& font, std::u16string_view text, float x,
                                float y, bool vertical, uint32_t color, bool base) {
  const uint8_t kind = TextKind(vertical, base);
  try {
    uint64_t first, last;
    if (OwnUnitWords(text, first, last)) {
      Batch& batch = Open();
      batch.NewText(x, y, last, color, kind | kOwnUnitsBit, text.size(), batch.FontIndex(font),
                    first);
      return true;
    }
    if (open_ && open_->characters.size() + text.size() > kMostCharacters) Flush();
    Batch& batch = Open();
    const uint16_t font_index = batch.FontIndex(font);
    const auto at = static_cast<uint32_t>(batch.characters.size());
    batch.characters.append(text);  // first: the item must find its units
    batch.NewText(x, y, Pair(at, static_cast<uint32_t>(text.size())), color, kind, 0, font_index,
                  0);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

void PendingDrawing::OpenNext() {
  if (batches_.size() * kBatchItems >= kMostPending) Flush();
  // What may fail comes first, so that a failure leaves all as it was: room
  // for the next batch, and for every batch among the spares once dropped.
  batches_.reserve(batches_.size() + 1);
  spare_.reserve(spare_.size() + batches_.size() + 1);
  std::unique_ptr<Batch> next;
  if (spare_.empty()) {
    next = std::make_unique<Batch>();
  } else {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  if (batches_.empty()) {
    Unflushed().push_back(this);
  } else {
    Batch* const full = open_;
    const size_t index = batches_.size() - 1;
    Prepare(*full);
    FinishStreaming();
    try {
      RunInBackground([this, full, index] { DrawBehind(*full, index); });
    } catch (const std::bad_alloc&) {
      // Not handed over: neither may any batch after it be.
      WaitForBackground();
      stopped_behind_ = true;
    }
  }
  next->room = batches_.size() < kFirstBatches ? kFirstBatchItems : kBatchItems;
  batches_.push_back(std::move(next));
  open_ = batches_.back().get();
}

void PendingDrawing::DrawBehind(Batch& batch, [[maybe_unused]] size_t index) {
  // Batches are shared out there one after the other, each beside the bands
  // of the one before, until one needs what only the drawing thread may do;
  // the rest then waits for DrawPending.
  if (stopped_behind_) return;
  assert(shared_behind_ == index && "every batch before it was shared out behind");
  bool shared = false;
  try {
    shared = batch.ShareKnown(std::exchange(undrawn_, nullptr));
  } catch (const std::bad_alloc&) {
  }
  if (!shared) {
    stopped_behind_ = true;
    return;
  }
  undrawn_ = &batch;
  ++shared_behind_;
  ++batches_drawn_behind;
}

void PendingDrawing::Prepare(Batch& batch) const {
  batch.rows = AllRowsOf(image_);  // QImage::bits() is not for threads
  const int height = image_.height();
  batch.bands = std::clamp(height / kLeastBandRows, 1, WorkerCount());
  batch.band_height = (height + batch.bands - 1) / batch.bands;
}

void PendingDrawing::Batch::NoteFont(const Gdiplus::GpFont& font) {
  static_assert(kBatchItems <= UINT16_MAX + 1, "a batch's fonts are counted in 16 bits");
  auto known = std::find(fonts.begin(), fonts.end(), &font);
  if (known == fonts.end()) known = fonts.insert(fonts.end(), &font);
  last_font = &font;
  last_font_index = static_cast<uint16_t>(known - fonts.begin());
}

void PendingDrawing::Drop() {
  if (batches_.empty()) return;
  WaitForBackground();  // spare_ has room for them all: OpenNext saw to it
  for (std::unique_ptr<Batch>& batch : batches_) {
    batch->Clear();
    spare_.push_back(std::move(batch));
  }
  batches_.clear();
  open_ = nullptr;
  shared_behind_ = 0;
  undrawn_ = nullptr;
  stopped_behind_ = false;
  std::erase(Unflushed(), this);
}

void PendingDrawing::FlushAll() {
  while (!Unflushed().empty()) Unflushed().back()->Flush();
}

std::u16string_view PendingDrawing::Batch::TextOf(const Item& text,
                                                  char16_t (&own)[kOwnUnits]) const {
  if (!text.own_units()) {
    return std::u16string_view(characters).substr(text.characters_at(), text.characters_length());
  }
  return OwnUnitsOf(text.first_units, text.last_units(), text.own_length, own);
}

TextLayouts& PendingDrawing::Batch::LayoutsOf(const Item& text) const {
  return fonts[text.font]->layouts;
}

void PendingDrawing::DrawPending() {
  FinishStreaming();
  WaitForBackground();
  // The bands of the last batch shared out behind, drawn beside the next.
  const Batch* undrawn = std::exchange(undrawn_, nullptr);
  for (size_t i = shared_behind_; i < batches_.size(); ++i) {
    Batch& batch = *batches_[i];
    Prepare(batch);
    if (batches_.size() > 1 && batch.items >= kInBandsAfterBatchesFrom) {
      const bool drawn = DrawInBands(batch, std::exchange(undrawn, nullptr));
      if (drawn) {
        ++batches_drawn_in_bands;
        continue;
      }
    }
    if (undrawn) std::exchange(undrawn, nullptr)->DrawBands();
    if (!DrawInOrder(batch)) failed_ = true;
  }
  if (undrawn) undrawn->DrawBands();
  Drop();
}

bool PendingDrawing::DrawInOrder(const Batch& batch) {
  assert(BackgroundIdle() && "only the drawing thread learns, with the thread behind idle");
  ++batches_drawn_in_order;
  char16_t own[kOwnUnits];
  try {
    ThrowIfInjected(failing_orders);
    for (const Item& item : std::span(batch.kept.get(), batch.items)) {
      if (!item.is_text()) {
        FillOpaque(batch.rows, item.area(), item.color);
        continue;
      }
      DrawTextNow(painter_, image_, batch.LayoutsOf(item), batch.TextOf(item, own), item.origin(),
                  item.vertical(), item.color, {true, item.base()}, false);
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

Stamping PendingDrawing::Batch::StampOf(const Item& text, bool learn, TextStamp& stamp) const {
  const QRectF area(0, 0, rows.width, rows.bottom);  // the whole image
  char16_t own[kOwnUnits];
  const std::u16string_view units = TextOf(text, own);
  if (learn) {
    return LearnStamp(LayoutsOf(text), units, text.origin(), text.vertical(), text.color, area,
                      stamp);
  }
  return KnownStamp(std::as_const(LayoutsOf(text)), units, text.origin(), text.vertical(),
                    text.color, area, stamp);
}

bool PendingDrawing::Batch::Share(size_t i, Stretch& stretch, bool learn) const {
  const Item& item = kept[i];
  if (!item.is_text()) {
    const int top = static_cast<int>(item.where[1]), bottom = static_cast<int>(item.where[3]);
    for (int band = top / band_height; band <= bottom / band_height; ++band) {
      StreamedWords& words = stretch.bands[band];
      uint64_t* const at = words.Append(3);
      Stream64(at, kFillStep | uint64_t{item.color} << 32);
      Stream64(at + 1, Pair(item.where[0], item.where[1]));
      Stream64(at + 2, Pair(item.where[2], item.where[3]));
    }
    return true;
  }
  const Item& text = item;
  TextStamp stamp;
  const Stamping stamping = StampOf(text, learn, stamp);
  if (stamping == Stamping::kHidden) return true;
  if (stamping != Stamping::kStamp) return false;
  int top = INT_MAX, bottom = INT_MIN;  // the rows its glyphs reach
  for (const GlyphMask* glyph : stamp.glyphs) {
    top = std::min(top, stamp.whole.y() + glyph->offset.y());
    bottom = std::max(bottom, stamp.whole.y() + glyph->offset.y() + glyph->height - 1);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, rows.bottom - 1);
  const uint64_t head =
      kTextStep | (text.base() ? kBaseBlend : 0) | uint64_t{stamp.glyphs.size()} << 32;
  for (int band = top / band_height; top <= bottom && band <= bottom / band_height; ++band) {
    StreamedWords& words = stretch.bands[band];
    uint64_t* at = words.Append(2 + stamp.glyphs.size());
    Stream64(at++, head);
    Stream64(at++,
             Pair(static_cast<uint32_t>(stamp.whole.x()), static_cast<uint32_t>(stamp.whole.y())));
    for (const GlyphMask* glyph : stamp.glyphs) Stream64(at++, reinterpret_cast<uintptr_t>(glyph));
  }
  return true;
}

bool PendingDrawing::Batch::ShareKnown(const Batch* beside) {
  const size_t count =
      std::clamp(size_t{items} / kLeastStretch, size_t{1}, static_cast<size_t>(WorkerCount()));
  try {
    if (stretches.size() < count) stretches.resize(count);
    for (size_t s = 0; s < count; ++s) stretches[s].bands.resize(bands);
  } catch (...) {
    if (beside) beside->DrawBands();
    throw;
  }
  stretch_count = count;
  for (size_t s = 0; s < count; ++s) {
    Stretch& stretch = stretches[s];
    stretch.begin = items * s / count;
    stretch.end = items * (s + 1) / count;
    stretch.stopped = stretch.begin;
    for (StreamedWords& band : stretch.bands) band.clear();
  }
  // The other batch's bands and each run as far as what was learnt before
  // tells, all at once: they touch nothing the runs do. The bands come first,
  // so that each has the number it has in DrawBands and is drawn by the same
  // thread.
  const int drawn = beside ? beside->bands : 0;
  const bool ran = ShareWork(drawn + static_cast<int>(count), [this, beside, drawn](int task) {
    if (task < drawn) return beside->DrawBand(task);
    Stretch& stretch = stretches[task - drawn];
    ThrowIfInjected(failing_shares);  // nothing shared yet: stopped is the run's start
    size_t i = stretch.begin;
    try {
      while (i < stretch.end && Share(i, stretch, false)) ++i;
    } catch (...) {
      // An item may be in some of its bands: the run starts again.
      for (StreamedWords& band : stretch.bands) band.clear();
      throw;
    }
    stretch.stopped = i;
    FinishStreaming();  // the bands are drawn on other threads
  });
  return ran && std::ranges::all_of(Stretches(), [](const Stretch& stretch) {
           return stretch.stopped == stretch.end;
         });
}

void PendingDrawing::Batch::DrawBand(int band) const noexcept {
  PixelRows cut = rows;
  cut.top = band * band_height;
  cut.bottom = std::min(rows.bottom, cut.top + band_height);
  std::array<const GlyphMask*, kGlyphsAtOnce> glyphs;
  for (const Stretch& stretch : Stretches()) {
    const StreamedWords& words = stretch.bands[band];
    for (size_t at = 0; at < words.size();) {
      const uint64_t head = words[at], corner = words[at + 1];
      if (!(head & kTextStep)) {
        const uint64_t far = words[at + 2];
        FillOpaque(cut,
                   QRect(QPoint(First(corner), Second(corner)), QPoint(First(far), Second(far))),
                   static_cast<uint32_t>(head >> 32));
        at += 3;
        continue;
      }
      // A long text's glyphs in groups: each glyph is stamped on its own.
      at += 2;
      for (size_t left = head >> 32; left > 0;) {
        const size_t count = std::min(left, kGlyphsAtOnce);
        for (size_t g = 0; g < count; ++g) {
          glyphs[g] = reinterpret_cast<const GlyphMask*>(words[at++]);
        }
        StampGlyphs(cut, std::span(glyphs.data(), count), QPoint(First(corner), Second(corner)),
                    head & kBaseBlend);
        left -= count;
      }
    }
  }
}

void PendingDrawing::Batch::DrawBands() const {
  [[maybe_unused]] const bool drawn = ShareWork(bands, [this](int band) { DrawBand(band); });
  assert(drawn && "drawing a band cannot fail");
}

bool PendingDrawing::DrawInBands(Batch& batch, const Batch* beside) {
  try {
    if (batch.ShareKnown(beside)) {
      batch.DrawBands();
      return true;
    }
    // The rest learns here. Masks cleared on the way may be those of items
    // shared out before: then the batch is drawn in order instead.
    assert(BackgroundIdle() && "only the drawing thread learns, with the thread behind idle");
    ThrowIfInjected(failing_shares);
    const uint32_t clearings = GlyphMasks::all_clearings();
    for (Stretch& stretch : batch.Stretches()) {
      for (size_t i = stretch.stopped; i < stretch.end; ++i) {
        if (!batch.Share(i, stretch, true) || GlyphMasks::all_clearings() != clearings) {
          return false;
        }
      }
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  FinishStreaming();
  batch.DrawBands();
  return true;
}

size_t testing::BatchesDrawnBehind() { return batches_drawn_behind; }
size_t testing::BatchesDrawnInBands() { return batches_drawn_in_bands; }
size_t testing::BatchesDrawnInOrder() { return batches_drawn_in_order; }

testing::KeptDrawingSizes testing::KeptDrawingThresholds() {
  return {PendingDrawing::kDrawnAtOnce, static_cast<int>(kInBandsAfterBatchesFrom),
          PendingDrawing::kFirstBatches, static_cast<int>(PendingDrawing::kFirstBatchItems),
          static_cast<int>(PendingDrawing::kBatchItems)};
}

int testing::DrawingThreads() { return WorkerCount(); }

void testing::FailKeptDrawing(int sharing, int in_order) {
  failing_shares = sharing;
  failing_orders = in_order;
}

}  // namespace standin
