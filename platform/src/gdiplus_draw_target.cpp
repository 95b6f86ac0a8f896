/*
 * Resolves a graphics object to the pixels of one drawing call. A bitmap lends its own painter and
 * pending drawing; a window surface gets a painter that lives only as long as the target. Callers
 * check status() first, because a window failure leaves the painter and image null.
 */
#include "gdiplus_draw_target.h"

#include "gdiplus_objects.h"
#include "window_surface.h"

namespace standin {

bool BeginPainting(QPainter& painter, QImage* image) {
  if (!painter.begin(image)) return false;
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  return true;
}

DrawTarget::DrawTarget(const Gdiplus::GpGraphics& graphics) {
  if (BitmapPixels* bitmap = graphics.bitmap.get()) {
    painter_ = &bitmap->painter;
    image_ = &bitmap->image;
    pending_ = &bitmap->pending;
    rect_ = bitmap->area;
    status_ = pending_->TakeFailure();  // kept drawing that failed is reported by the next call
    return;
  }
  QImage* surface = WindowSurfaceOf(graphics.dc);
  if (!surface || surface->isNull()) {
    status_ = Gdiplus::Win32Error;
    return;
  }
  window_painter_.emplace();
  if (!BeginPainting(*window_painter_, surface)) {
    window_painter_.reset();
    status_ = Gdiplus::ObjectBusy;
    return;
  }
  painter_ = &*window_painter_;
  image_ = surface;
  rect_ = surface->rect();
  dc_ = graphics.dc;
}

DrawTarget::~DrawTarget() {
  // Bitmap painters stay open between calls; a failed window target has none left to end.
  if (!window_painter_) return;
  window_painter_->end();
  if (!touched_.isEmpty()) SurfaceChanged(dc_, touched_);
}

}  // namespace standin
