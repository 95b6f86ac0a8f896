// The small objects that hold the GDI+ handles the frame and the plan keep:
// each is allocated with GdipAlloc and owns one handle. Graphics remember the
// last failure of a call made through them, a bitmap the status of its
// creation. Failures are recorded, never reported: drawing goes on.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <new>

struct GraphicsObject {
  Gdiplus::GpGraphics* handle;
  Gdiplus::Status last_status;
  // The pixels of the bitmap drawn into; 0 x 0 when they are not known.
  UINT width;
  UINT height;

  void Record(Gdiplus::Status status) {
    if (status != Gdiplus::Ok) last_status = status;
  }
};

struct BitmapObject {
  Gdiplus::GpBitmap* handle;
  Gdiplus::Status last_status;
};

struct FontObject {
  Gdiplus::GpFont* handle;
};

struct BrushObject {
  Gdiplus::GpSolidFill* handle;
};

struct PenObject {
  Gdiplus::GpPen* handle;
};

// Storage from the GDI+ allocator, value-initialised; null when memory is exhausted.
template <typename T>
T* AllocateObject() {
  void* memory = Gdiplus::DllExports::GdipAlloc(sizeof(T));
  return memory ? new (memory) T{} : nullptr;
}

// Graphics drawing into a window's device context; null when the object could not be allocated.
GraphicsObject* NewWindowGraphics(HDC dc);
// Graphics drawing into a bitmap; without a bitmap object the handle stays null and no status is
// kept.
GraphicsObject* NewImageGraphics(BitmapObject* bitmap);
void DeleteGraphicsObject(GraphicsObject* graphics);

// A width x height 32-bit ARGB bitmap; the handle is null and the status a failure when GDI+
// refuses the size.
BitmapObject* NewBitmapObject(INT width, INT height);
void DeleteBitmapObject(BitmapObject* bitmap);

// The image handle of a bitmap object, null for no object.
Gdiplus::GpImage* ImageOf(const BitmapObject* bitmap);
