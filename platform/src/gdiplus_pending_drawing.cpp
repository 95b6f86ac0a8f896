#include "gdiplus_pending_drawing.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <utility>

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

void PendingDrawing::RecordText(const Gdiplus::GpFont& font, std::u16string_view text, QPointF at,
                                bool vertical, uint32_t color, bool base) {
  if (order_.size() >= kMostPending || characters_.size() + text.size() > kMostCharacters ||
      fonts_.size() > UINT16_MAX) {
    Flush();
  }
  if (order_.empty()) Unflushed().push_back(this);
  auto known = std::find(fonts_.begin(), fonts_.end(), &font);
  if (known == fonts_.end()) known = fonts_.insert(fonts_.end(), &font);
  order_.push_back(static_cast<uint32_t>(texts_.size()) | kTextBit);
  texts_.push_back({static_cast<float>(at.x()), static_cast<float>(at.y()), color,
                    static_cast<uint32_t>(characters_.size()), static_cast<uint32_t>(text.size()),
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
                text.vertical, text.color, {true, text.base});
  }
}

Stamping PendingDrawing::StampOf(const Text& text, bool learn, TextStamp& stamp) const {
  const QPointF at(text.x, text.y);
  const QRectF area(image_.rect());
  if (learn) {
    return LearnStamp(LayoutsOf(text), TextOf(text), at, text.vertical, text.color, area, stamp);
  }
  return KnownStamp(std::as_const(LayoutsOf(text)), TextOf(text), at, text.vertical, text.color,
                    area, stamp);
}

bool PendingDrawing::Share(size_t i, Stretch& stretch, bool learn) const {
  const uint32_t entry = order_[i];
  int top, bottom;  // the rows it may change
  if (!(entry & kTextBit)) {
    top = fills_[entry].area.top();
    bottom = fills_[entry].area.bottom();
  } else {
    TextStamp stamp;
    const Stamping stamping = StampOf(texts_[entry & ~kTextBit], learn, stamp);
    if (stamping == Stamping::kHidden) return true;
    if (stamping != Stamping::kStamp) return false;
    top = INT_MAX, bottom = INT_MIN;
    for (const GlyphMask* glyph : stamp.glyphs) {
      top = std::min(top, stamp.whole.y() + glyph->offset.y());
      bottom = std::max(bottom, stamp.whole.y() + glyph->offset.y() + glyph->height - 1);
    }
    top = std::max(top, 0);
    bottom = std::min(bottom, image_.height() - 1);
  }
  for (int band = top / band_height_; top <= bottom && band <= bottom / band_height_; ++band)
    stretch.bands[band].push_back(entry);
  return true;
}

void PendingDrawing::DrawBand(int band, PixelRows rows) const {
  rows.top = band * band_height_;
  rows.bottom = std::min(rows.bottom, rows.top + band_height_);
  for (const Stretch& stretch : stretches_) {
    for (const uint32_t entry : stretch.bands[band]) {
      if (!(entry & kTextBit)) {
        FillOpaque(rows, fills_[entry].area, fills_[entry].color);
        continue;
      }
      const Text& text = texts_[entry & ~kTextBit];
      TextStamp stamp;
      [[maybe_unused]] const Stamping stamping = StampOf(text, false, stamp);
      assert(stamping == Stamping::kStamp);  // it was when it was shared out
      StampGlyphs(rows, stamp.glyphs, stamp.whole, text.base);
    }
  }
}

bool PendingDrawing::DrawInBands() {
  const int workers = WorkerCount();
  const int height = image_.height();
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
    for (std::vector<uint32_t>& band : stretch.bands) band.clear();
  }
  // Each run as far as what was learnt before tells, all at once.
  ShareWork(static_cast<int>(stretches), [this](int s) {
    Stretch& stretch = stretches_[s];
    stretch.stopped = stretch.end;
    for (size_t i = stretch.begin; i < stretch.end; ++i) {
      if (!Share(i, stretch, false)) {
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
      if (!Share(i, stretch, true) || GlyphMasks::all_clearings() != clearings) return false;
    }
  }
  const PixelRows all = AllRowsOf(image_);  // QImage::bits() is not for threads
  ShareWork(bands, [this, all](int band) { DrawBand(band, all); });
  return true;
}

}  // namespace standin
