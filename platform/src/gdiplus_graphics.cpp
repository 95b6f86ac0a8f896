// Graphics: what the drawing calls draw into.
#include "gdiplus_draw_target.h"
#include "gdiplus_objects.h"

namespace Gdiplus::DllExports {

// The window's surface is looked up by each drawing call, not here: it may not
// exist yet, or be replaced when the window is resized.
GpStatus WINGDIPAPI GdipCreateFromHDC(HDC dc, GpGraphics** graphics) {
  if (!dc || !graphics) return InvalidParameter;
  *graphics = new GpGraphics{nullptr, dc};
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageGraphicsContext(GpImage* image, GpGraphics** graphics) {
  if (!image || !graphics) return InvalidParameter;
  const std::shared_ptr<standin::BitmapPixels>& pixels = BitmapOf(image)->pixels;
  if (pixels->graphics == 0 && !standin::BeginPainting(pixels->painter, &pixels->image)) {
    return GenericError;
  }
  ++pixels->graphics;
  *graphics = new GpGraphics{pixels, nullptr};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteGraphics(GpGraphics* graphics) {
  if (!graphics) return InvalidParameter;
  Status drawn = Ok;
  if (graphics->bitmap) {
    drawn = graphics->bitmap->pending.FlushForReading();
    if (--graphics->bitmap->graphics == 0) graphics->bitmap->painter.end();
  }
  delete graphics;
  return drawn;
}

}  // namespace Gdiplus::DllExports
