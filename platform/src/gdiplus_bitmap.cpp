// Bitmaps: 32-bit ARGB images kept premultiplied, the format Qt draws fastest.
#include <climits>
#include <cstdint>

#include "gdiplus_objects.h"
#include "premultiplied_image.h"

namespace Gdiplus::DllExports {

// Only new bitmaps in the format the application draws into: other formats and
// bitmaps over the caller's memory are refused with NotImplemented.
GpStatus WINGDIPAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, PixelFormat format,
                                              BYTE* scan0, GpBitmap** bitmap) {
  if (!bitmap || width <= 0 || height <= 0) return InvalidParameter;
  if (format != PixelFormat32bppARGB || stride != 0 || scan0) return NotImplemented;
  // The platform addresses a bitmap's bytes with 32-bit offsets.
  if (static_cast<std::int64_t>(width) * height > INT_MAX / 4) return OutOfMemory;
  QImage image = standin::NewPremultipliedImage(QSize(width, height));
  if (image.isNull()) return OutOfMemory;
  image.fill(Qt::transparent);
  auto* created = new Bitmap;
  created->pixels = std::make_shared<standin::BitmapPixels>(std::move(image));
  *bitmap = created;
  return Ok;
}

GpStatus WINGDIPAPI GdipDisposeImage(GpImage* image) {
  if (!image) return InvalidParameter;
  delete BitmapOf(image);
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageWidth(GpImage* image, UINT* width) {
  if (!image || !width) return InvalidParameter;
  *width = BitmapOf(image)->pixels->image.width();
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageHeight(GpImage* image, UINT* height) {
  if (!image || !height) return InvalidParameter;
  *height = BitmapOf(image)->pixels->image.height();
  return Ok;
}

GpStatus WINGDIPAPI GdipBitmapGetPixel(GpBitmap* bitmap, INT x, INT y, ARGB* color) {
  if (!bitmap || !color) return InvalidParameter;
  standin::BitmapPixels& pixels = *BitmapOf(bitmap)->pixels;
  if (const Status drawn = pixels.pending.FlushForReading(); drawn != Ok) return drawn;
  const QImage& image = pixels.image;
  if (!image.valid(x, y)) return InvalidParameter;
  *color = image.pixel(x, y);  // un-premultiplied by Qt
  return Ok;
}

}  // namespace Gdiplus::DllExports
