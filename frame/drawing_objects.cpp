/*
 * Each New function allocates the wrapper first and then asks GDI+ for the handle, keeping
 * whatever came back, so a non-null object can still hold a null handle. Each Delete function
 * accepts null and releases the handle before the storage that holds it.
 */
#include "frame/drawing_objects.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

GraphicsObject* NewWindowGraphics(HDC dc) {
  GraphicsObject* graphics = AllocateObject<GraphicsObject>();
  if (!graphics) return nullptr;
  GpGraphics* handle = nullptr;
  graphics->last_status = GdipCreateFromHDC(dc, &handle);
  graphics->handle = handle;
  return graphics;
}

GraphicsObject* NewImageGraphics(BitmapObject* bitmap) {
  GraphicsObject* graphics = AllocateObject<GraphicsObject>();
  if (!graphics) return nullptr;
  GpGraphics* handle = nullptr;
  if (bitmap) graphics->last_status = GdipGetImageGraphicsContext(bitmap->handle, &handle);
  graphics->handle = handle;
  // A non-null handle implies a non-null bitmap, so the dereference holds. If either query fails,
  // both sides go back to 0, so a half-known size such as 800 x 0 never remains.
  if (handle && (GdipGetImageWidth(bitmap->handle, &graphics->width) != Ok ||
                 GdipGetImageHeight(bitmap->handle, &graphics->height) != Ok)) {
    graphics->width = graphics->height = 0;
  }
  return graphics;
}

void DeleteGraphicsObject(GraphicsObject* graphics) {
  if (!graphics) return;
  GdipDeleteGraphics(graphics->handle);
  GdipFree(graphics);
}

BitmapObject* NewBitmapObject(INT width, INT height) {
  BitmapObject* bitmap = AllocateObject<BitmapObject>();
  if (!bitmap) return nullptr;
  GpBitmap* handle = nullptr;
  // With a stride of 0 and no scan data, GDI+ allocates the pixels itself.
  bitmap->last_status =
      GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &handle);
  bitmap->handle = handle;
  return bitmap;
}

void DeleteBitmapObject(BitmapObject* bitmap) {
  if (!bitmap) return;
  GdipDisposeImage(bitmap->handle);
  GdipFree(bitmap);
}

GpImage* ImageOf(const BitmapObject* bitmap) { return bitmap ? bitmap->handle : nullptr; }
