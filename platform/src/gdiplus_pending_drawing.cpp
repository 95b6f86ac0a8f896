#include "gdiplus_pending_drawing.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <climits>
#include <span>
#include <utility>

#include <QVarLengthArray>

#include "gdiplus_objects.h"
#include "gdiplus_text_drawing.h"
#include "gdiplus_workers.h"
#include "standin/testing.h"

namespace standin {

namespace {

// Fewer items are drawn in order by this thread: waking the others costs more,
// unless batches were just drawn behind it and they are awake.
constexpr size_t kInBandsFrom = 1 << 14;
constexpr size_t kInBandsAfterBatchesFrom = 1 << 9;
// Bands and runs per thread, so that one slow band or run does not hold up the rest.
constexpr int kBandsPerWorker = 4;
constexpr int kStretchesPerWorker = 4;
constexpr int kLeastBandRows = 16;
constexpr size_t kLeastStretch = 1 << 8;
// The threads sleep between frames, and waking them all takes a few hundred
// microseconds: this many items before the first batch of a frame is full,
// some 150 us, they are woken so that they find it awake.
constexpr uint32_t kWakeAhead = 1 << 13;
// Past this many items, or characters near 32 bits in a batch, what is
// pending is drawn before more is kept, so that its memory stays bounded.
constexpr size_t kMostPending = 1 << 24;
constexpr size_t kMostCharacters = UINT32_MAX / 2;

// The first word of a band's step: what it is, and a fill's colour or the
// count of a text's glyphs and how they are blended.
constexpr uint64_t kFillStep = 0, kTextStep = 1, kBaseBlend = 2;

// Two ints in one word of a band's steps, as Pair puts them.
int First(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair)); }
int Second(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair >> 32)); }

std::atomic<size_t> batches_drawn_behind = 0;

std::vector<PendingDrawing*>& Unflushed() {
  static std::vector<PendingDrawing*> unflushed;
  return unflushed;
}

}  // namespace

PendingDrawing::~PendingDrawing() { Drop(); }

void PendingDrawing::Batch::Clear() {
  items = 0;
  characters.clear();
  fonts.clear();
  last_font = nullptr;
}

void PendingDrawing::ReachLimit() {
  if (open_ && open_->items < kBatchItems) {
    WakeBackground();
    open_limit_ = kBatchItems;
    return;
  }
  OpenNext();
}

void PendingDrawing::OpenNext() {
  if (batches_.empty()) {
    Unflushed().push_back(this);
  } else if (batches_.size() * kBatchItems >= kMostPending) {
    Flush();
    Unflushed().push_back(this);
  } else {
    Batch* full = open_;
    Prepare(*full);
    FinishStreaming();
    // Batches are drawn there one after the other, until one needs what
    // only this thread may do; the rest then waits for DrawPending.
    RunInBackground([this, full] {
      if (stopped_behind_ || !full->ShareKnown()) {
        stopped_behind_ = true;
        return;
      }
      full->DrawBands();
      ++drawn_behind_;
      ++batches_drawn_behind;
    });
  }
  if (spare_.empty()) {
    batches_.push_back(std::make_unique<Batch>());
  } else {
    batches_.push_back(std::move(spare_.back()));
    spare_.pop_back();
  }
  open_ = batches_.back().get();
  open_limit_ = batches_.size() == 1 ? kBatchItems - kWakeAhead : kBatchItems;
}

void PendingDrawing::Prepare(Batch& batch) const {
  batch.rows = AllRowsOf(image_);  // QImage::bits() is not for threads
  const int height = image_.height();
  batch.bands = std::clamp(height / kLeastBandRows, 1, WorkerCount() * kBandsPerWorker);
  batch.band_height = (height + batch.bands - 1) / batch.bands;
}

void PendingDrawing::RecordLongText(const Gdiplus::GpFont& font, std::u16string_view text, float x,
                                    float y, bool vertical, uint32_t color, bool base) {
  if (open_ && open_->characters.size() + text.size() > kMostCharacters) Flush();
  Batch& batch = Open();
  batch.NewLongText(batch.FontIndex(font), text.size(),
                    static_cast<uint32_t>(batch.characters.size()), x, y, vertical, color, base);
  batch.characters.append(text);
}

void PendingDrawing::Batch::NoteFont(const Gdiplus::GpFont& font) {
  static_assert(kBatchItems <= UINT16_MAX, "a batch's fonts are counted in 16 bits");
  auto known = std::find(fonts.begin(), fonts.end(), &font);
  if (known == fonts.end()) known = fonts.insert(fonts.end(), &font);
  last_font = &font;
  last_font_index = static_cast<uint16_t>(known - fonts.begin());
}

void PendingDrawing::Drop() {
  if (batches_.empty()) return;
  WaitForBackground();
  for (std::unique_ptr<Batch>& batch : batches_) {
    batch->Clear();
    spare_.push_back(std::move(batch));
  }
  batches_.clear();
  open_ = nullptr;
  drawn_behind_ = 0;
  stopped_behind_ = false;
  std::erase(Unflushed(), this);
}

void PendingDrawing::FlushAll() {
  while (!Unflushed().empty()) Unflushed().back()->Flush();
}

std::u16string_view PendingDrawing::Batch::TextOf(const Item& text,
                                                  char16_t (&own)[kOwnUnits]) const {
  if (!(text.what & kOwnUnitsBit)) {
    return std::u16string_view(characters).substr(text.where[2], text.where[3]);
  }
  return OwnUnitsOf(text.first, Pair(text.where[2], text.where[3]),
                    text.what >> kOwnLengthShift & kOwnLengthMask, own);
}

TextLayouts& PendingDrawing::Batch::LayoutsOf(const Item& text) const {
  return fonts[text.what >> kFontShift]->layouts;
}

void PendingDrawing::DrawPending() {
  FinishStreaming();
  WaitForBackground();
  for (size_t i = drawn_behind_; i < batches_.size(); ++i) {
    Batch& batch = *batches_[i];
    Prepare(batch);
    const size_t least = batches_.size() > 1 ? kInBandsAfterBatchesFrom : kInBandsFrom;
    if (batch.items < least || !DrawInBands(batch)) {
      DrawInOrder(batch);
    }
  }
  Drop();
}

void PendingDrawing::DrawInOrder(const Batch& batch) {
  char16_t own[kOwnUnits];
  for (const Item& item : std::span(batch.kept.get(), batch.items)) {
    if (!(item.what & kTextBit)) {
      FillOpaque(batch.rows, item.area(), item.color);
      continue;
    }
    DrawTextNow(painter_, image_, batch.LayoutsOf(item), batch.TextOf(item, own), item.origin(),
                item.what & kVerticalBit, item.color, {true, (item.what & kBaseBit) != 0}, false);
  }
}

Stamping PendingDrawing::Batch::StampOf(const Item& text, bool learn, TextStamp& stamp) const {
  const QRectF area(0, 0, rows.width, rows.bottom);  // the whole image
  char16_t own[kOwnUnits];
  const std::u16string_view units = TextOf(text, own);
  const bool vertical = text.what & kVerticalBit;
  if (learn) {
    return LearnStamp(LayoutsOf(text), units, text.origin(), vertical, text.color, area, stamp);
  }
  return KnownStamp(std::as_const(LayoutsOf(text)), units, text.origin(), vertical, text.color,
                    area, stamp);
}

bool PendingDrawing::Batch::Share(size_t i, Stretch& stretch, bool learn) const {
  const Item& item = kept[i];
  if (!(item.what & kTextBit)) {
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
      kTextStep | (text.what & kBaseBit ? kBaseBlend : 0) | uint64_t{stamp.glyphs.size()} << 32;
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

bool PendingDrawing::Batch::ShareKnown() {
  const size_t count = std::clamp(size_t{items} / kLeastStretch, size_t{1},
                                  static_cast<size_t>(WorkerCount() * kStretchesPerWorker));
  if (stretches.size() < count) stretches.resize(count);
  stretch_count = count;
  for (size_t s = 0; s < count; ++s) {
    Stretch& stretch = stretches[s];
    stretch.begin = items * s / count;
    stretch.end = items * (s + 1) / count;
    stretch.bands.resize(bands);
    for (StreamedWords& band : stretch.bands) band.clear();
  }
  // Each run as far as what was learnt before tells, all at once.
  ShareWork(static_cast<int>(count), [this](int s) {
    Stretch& stretch = stretches[s];
    stretch.stopped = stretch.end;
    for (size_t i = stretch.begin; i < stretch.end; ++i) {
      if (!Share(i, stretch, false)) {
        stretch.stopped = i;
        break;
      }
    }
    FinishStreaming();  // the bands are drawn on other threads
  });
  return std::ranges::all_of(Stretches(),
                             [](const Stretch& stretch) { return stretch.stopped == stretch.end; });
}

void PendingDrawing::Batch::DrawBand(int band) const {
  PixelRows cut = rows;
  cut.top = band * band_height;
  cut.bottom = std::min(rows.bottom, cut.top + band_height);
  QVarLengthArray<const GlyphMask*, 16> glyphs;
  // A band reads one list from each stretch: a batch of the 100 m hall of
  // blocks drew some 15 % sooner with their first lines asked for at once.
  for (const Stretch& stretch : Stretches()) stretch.bands[band].Prefetch();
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
      glyphs.resize(static_cast<qsizetype>(head >> 32));
      at += 2;
      for (const GlyphMask*& glyph : glyphs)
        glyph = reinterpret_cast<const GlyphMask*>(words[at++]);
      StampGlyphs(cut, glyphs, QPoint(First(corner), Second(corner)), head & kBaseBlend);
    }
  }
}

void PendingDrawing::Batch::DrawBands() const {
  ShareWork(bands, [this](int band) { DrawBand(band); });
}

bool PendingDrawing::DrawInBands(Batch& batch) {
  if (batch.ShareKnown()) {
    batch.DrawBands();
    return true;
  }
  // The rest learns here. Masks cleared on the way may be those of items
  // shared out before: then the batch is drawn in order instead.
  const uint32_t clearings = GlyphMasks::all_clearings();
  for (Stretch& stretch : batch.Stretches()) {
    for (size_t i = stretch.stopped; i < stretch.end; ++i) {
      if (!batch.Share(i, stretch, true) || GlyphMasks::all_clearings() != clearings) return false;
    }
  }
  FinishStreaming();
  batch.DrawBands();
  return true;
}

size_t testing::BatchesDrawnBehind() { return batches_drawn_behind; }

}  // namespace standin
