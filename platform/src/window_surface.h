// Where GDI+ graphics made from a window's device context draw.
#pragma once

#include <windows.h>

class QImage;
class QRect;

namespace standin {
// The client-area pixels of the window behind a device context from GetDC or
// BeginPaint: graphics made from that DC draw here. Null when the DC is not live
// (released, or its window destroyed).
QImage* WindowSurfaceOf(HDC dc);
// Tells the window that rect of its surface changed, so that Qt repaints it.
void SurfaceChanged(HDC dc, const QRect& rect);
}  // namespace standin
