// The pixels one drawing call goes to: a bitmap, through the painter its
// graphics keep open, or the window surface behind a device context, looked up
// afresh for each call because the window may have re-allocated or dropped it.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <QImage>
#include <QPainter>
#include <QRect>

#include <optional>

#include "gdiplus_pending_drawing.h"

namespace standin {

// Opens a painter drawing as the platform does: aliased lines, text as Qt antialiases it.
bool BeginPainting(QPainter& painter, QImage* image);

class DrawTarget {
 public:
  explicit DrawTarget(const Gdiplus::GpGraphics& graphics);
  // Tells the window which part of its surface changed.
  ~DrawTarget();
  DrawTarget(const DrawTarget&) = delete;
  DrawTarget& operator=(const DrawTarget&) = delete;

  // Anything but Ok means there is nothing to draw into.
  Gdiplus::Status status() const { return status_; }
  // Where opaque lines and text may be kept to be drawn later; null for a window.
  PendingDrawing* pending() { return pending_; }
  // For drawing at once: what is pending is drawn first.
  QPainter& painter() {
    if (pending_) pending_->Flush();
    return *painter_;
  }
  QImage& image() {
    if (pending_) pending_->Flush();
    return *image_;
  }
  const QRect& rect() const { return rect_; }
  // Whether Touch notes anything: only a window repaints what changed.
  bool touches() const { return dc_ != nullptr; }
  // Notes an area the call drew into, for a window to repaint; the part
  // outside the target is dropped.
  void Touch(const QRect& area) {
    if (dc_) touched_ |= area & rect();
  }
  void Touch(const QRectF& area) {
    if (dc_) Touch(area.toAlignedRect());
  }

 private:
  Gdiplus::Status status_ = Gdiplus::Ok;
  QPainter* painter_ = nullptr;
  QImage* image_ = nullptr;
  PendingDrawing* pending_ = nullptr;
  QRect rect_;
  HDC dc_ = nullptr;
  std::optional<QPainter> window_painter_;
  QRect touched_;
};

}  // namespace standin
