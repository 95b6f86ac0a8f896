// The GDI+ objects a test makes through the flat API, deleted together when
// it ends; each test creates the ones it needs.
#pragma once

#include <windows.h>

#include <gdiplus.h>

struct GdiplusObjects {
  GdiplusObjects() = default;
  GdiplusObjects(const GdiplusObjects&) = delete;
  GdiplusObjects& operator=(const GdiplusObjects&) = delete;
  ~GdiplusObjects() {
    using namespace Gdiplus::DllExports;
    if (font) GdipDeleteFont(font);
    if (brush) GdipDeleteBrush(brush);
    if (pen) GdipDeletePen(pen);
    if (graphics) GdipDeleteGraphics(graphics);
    if (bitmap) GdipDisposeImage(bitmap);
  }

  Gdiplus::GpBitmap* bitmap = nullptr;
  Gdiplus::GpGraphics* graphics = nullptr;
  Gdiplus::GpPen* pen = nullptr;
  Gdiplus::GpSolidFill* brush = nullptr;
  Gdiplus::GpFont* font = nullptr;
};
