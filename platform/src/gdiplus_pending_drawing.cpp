#include "gdiplus_pending_drawing.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <utility>

#include <QVarLengthArray>

#include "gdiplus_objects.h"
#include "gdiplus_text_drawing.h"
#include "gdiplus_workers.h"

namespace standin {

namespace {

// Fewer items are drawn in order by this thread: waking the others costs more.
constexpr size_t kInBandsFrom = 1 << 12;
// Bands and runs per thread, so that one slow band or run does not hold up the rest.
constexpr int kBandsPerWorker = 4;
constexpr int kStretchesPerWorker = 4;
constexpr int kLeastBandRows = 16;
constexpr size_t kLeastStretch = 1 << 12;
// Past this many items, or characters near 32 bits, what is pending is drawn
// before more is kept, so that its memory stays bounded.
constexpr size_t kMostPending = 1 << 24;
constexpr size_t kMostCharacters = UINT32_MAX / 2;

// The first word of a band's step: what it is, and a fill's colour or the
// count of a text's glyphs and how they are blended.
constexpr uint64_t kFillStep = 0, kTextStep = 1, kBaseBlend = 2;

// Two ints in one word of a band's steps.
uint64_t Pair(int a, int b) {
  return static_cast<uint32_t>(a) | uint64_t{static_cast<uint32_t>(b)} << 32;
}
int First(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair)); }
int Second(uint64_t pair) { return static_cast<int32_t>(static_cast<uint32_t>(pair >> 32)); }

std::vector<PendingDrawing*>& Unflushed() {
  static std::vector<PendingDrawing*> unflushed;
  return unflushed;
}

}  // namespace

PendingDrawing::~PendingDrawing() { Drop(); }

void PendingDrawing::RecordFill(const QRect& area, uint32_t color) {
  if (order_.size() >= kMostPending) Flush();
  if (order_.empty()) Unflushed().push_back(this);
  order_.push_back(static_cast<uint32_t>(fills_.size()));
  fills_.push_back({area, color});
}

void PendingDrawing::RecordText(const Gdiplus::GpFont& font, std::u16string_view text, float x,
                                float y, bool vertical, uint32_t color, bool base) {
  if (order_.size() >= kMostPending || characters_.size() + text.size() > kMostCharacters ||
      fonts_.size() > UINT16_MAX) {
    Flush();
  }
  if (order_.empty()) Unflushed().push_back(this);
  auto known = std::find(fonts_.begin(), fonts_.end(), &font);
  if (known == fonts_.end()) known = fonts_.insert(fonts_.end(), &font);
  order_.push_back(static_cast<uint32_t>(texts_.size()) | kTextBit);
  texts_.push_back({x, y, color, static_cast<uint32_t>(characters_.size()),
                    static_cast<uint32_t>(text.size()),
                    static_cast<uint16_t>(known - fonts_.begin()), vertical, base});
  characters_.append(text);
}

void PendingDrawing::Drop() {
  if (order_.empty()) return;
  order_.clear();
  fills_.clear();
  texts_.clear();
  characters_.clear();
  fonts_.clear();
  std::erase(Unflushed(), this);
}

void PendingDrawing::FlushAll() {
  while (!Unflushed().empty()) Unflushed().back()->Flush();
}

TextLayouts& PendingDrawing::LayoutsOf(const Text& text) const {
  return fonts_[text.font]->layouts;
}

void PendingDrawing::DrawPending() {
  if (order_.size() < kInBandsFrom || WorkerCount() < 2 || !DrawInBands()) DrawInOrder();
  Drop();
}

void PendingDrawing::DrawInOrder() {
  const PixelRows all = AllRowsOf(image_);
  for (const uint32_t entry : order_) {
    if (!(entry & kTextBit)) {
      FillOpaque(all, fills_[entry].area, fills_[entry].color);
      continue;
    }
    const Text& text = texts_[entry & ~kTextBit];
    DrawTextNow(painter_, image_, LayoutsOf(text), TextOf(text), QPointF(text.x, text.y),
                text.vertical, text.color, {true, text.base}, false);
  }
}

Stamping PendingDrawing::StampOf(const Text& text, bool learn, const QRectF& area,
                                 TextStamp& stamp) const {
  const QPointF at(text.x, text.y);
  if (learn) {
    return LearnStamp(LayoutsOf(text), TextOf(text), at, text.vertical, text.color, area, stamp);
  }
  return KnownStamp(std::as_const(LayoutsOf(text)), TextOf(text), at, text.vertical, text.color,
                    area, stamp);
}

bool PendingDrawing::Share(size_t i, Stretch& stretch, bool learn, const QRectF& area) const {
  const uint32_t entry = order_[i];
  if (!(entry & kTextBit)) {
    const Fill& fill = fills_[entry];
    for (int band = fill.area.top() / band_height_; band <= fill.area.bottom() / band_height_;
         ++band) {
      stretch.bands[band].insert(
          stretch.bands[band].end(),
          {kFillStep | uint64_t{fill.color} << 32, Pair(fill.area.left(), fill.area.top()),
           Pair(fill.area.right(), fill.area.bottom())});
    }
    return true;
  }
  const Text& text = texts_[entry & ~kTextBit];
  TextStamp stamp;
  const Stamping stamping = StampOf(text, learn, area, stamp);
  if (stamping == Stamping::kHidden) return true;
  if (stamping != Stamping::kStamp) return false;
  int top = INT_MAX, bottom = INT_MIN;  // the rows its glyphs reach
  for (const GlyphMask* glyph : stamp.glyphs) {
    top = std::min(top, stamp.whole.y() + glyph->offset.y());
    bottom = std::max(bottom, stamp.whole.y() + glyph->offset.y() + glyph->height - 1);
  }
  top = std::max(top, 0);
  bottom = std::min(bottom, static_cast<int>(area.height()) - 1);
  const uint64_t head =
      kTextStep | (text.base ? kBaseBlend : 0) | uint64_t{stamp.glyphs.size()} << 32;
  for (int band = top / band_height_; top <= bottom && band <= bottom / band_height_; ++band) {
    std::vector<uint64_t>& words = stretch.bands[band];
    words.push_back(head);
    words.push_back(Pair(stamp.whole.x(), stamp.whole.y()));
    for (const GlyphMask* glyph : stamp.glyphs) words.push_back(reinterpret_cast<uintptr_t>(glyph));
  }
  return true;
}

void PendingDrawing::DrawBand(int band, PixelRows rows) const {
  rows.top = band * band_height_;
  rows.bottom = std::min(rows.bottom, rows.top + band_height_);
  QVarLengthArray<const GlyphMask*, 16> glyphs;
  for (const Stretch& stretch : stretches_) {
    const std::vector<uint64_t>& words = stretch.bands[band];
    for (size_t at = 0; at < words.size();) {
      const uint64_t head = words[at], corner = words[at + 1];
      if (!(head & kTextStep)) {
        const uint64_t far = words[at + 2];
        FillOpaque(rows,
                   QRect(QPoint(First(corner), Second(corner)), QPoint(First(far), Second(far))),
                   static_cast<uint32_t>(head >> 32));
        at += 3;
        continue;
      }
      glyphs.resize(static_cast<qsizetype>(head >> 32));
      at += 2;
      for (const GlyphMask*& glyph : glyphs)
        glyph = reinterpret_cast<const GlyphMask*>(words[at++]);
      StampGlyphs(rows, glyphs, QPoint(First(corner), Second(corner)), head & kBaseBlend);
    }
  }
}

bool PendingDrawing::DrawInBands() {
  const int workers = WorkerCount();
  const int height = image_.height();
  const QRectF area(image_.rect());  // the same for every item, and not asked of Qt by the threads
  const int bands = std::clamp(height / kLeastBandRows, 1, workers * kBandsPerWorker);
  band_height_ = (height + bands - 1) / bands;
  const size_t stretches = std::clamp(order_.size() / kLeastStretch, size_t{1},
                                      static_cast<size_t>(workers * kStretchesPerWorker));
  stretches_.resize(stretches);
  for (size_t s = 0; s < stretches; ++s) {
    Stretch& stretch = stretches_[s];
    stretch.begin = order_.size() * s / stretches;
    stretch.end = order_.size() * (s + 1) / stretches;
    stretch.bands.resize(bands);
    for (std::vector<uint64_t>& band : stretch.bands) band.clear();
  }
  // Each run as far as what was learnt before tells, all at once.
  ShareWork(static_cast<int>(stretches), [this, &area](int s) {
    Stretch& stretch = stretches_[s];
    stretch.stopped = stretch.end;
    for (size_t i = stretch.begin; i < stretch.end; ++i) {
      if (!Share(i, stretch, false, area)) {
        stretch.stopped = i;
        return;
      }
    }
  });
  // The rest learns here. Masks cleared on the way may be those of items
  // shared out before: then everything is drawn in order instead.
  const uint32_t clearings = GlyphMasks::all_clearings();
  for (Stretch& stretch : stretches_) {
    for (size_t i = stretch.stopped; i < stretch.end; ++i) {
      if (!Share(i, stretch, true, area) || GlyphMasks::all_clearings() != clearings) return false;
    }
  }
  const PixelRows all = AllRowsOf(image_);  // QImage::bits() is not for threads
  ShareWork(bands, [this, all](int band) { DrawBand(band, all); });
  return true;
}

}  // namespace standin
