// Pens and solid brushes.
#include "gdiplus_objects.h"

namespace Gdiplus::DllExports {

// One-pixel pens only: the platform draws any width up to 1 as one aliased
// pixel; wider pens are refused with NotImplemented.
GpStatus WINGDIPAPI GdipCreatePen1(ARGB color, REAL width, GpUnit unit, GpPen** pen) {
  if (!pen || !(width >= 0)) return InvalidParameter;
  if (width > 1 || (unit != UnitWorld && unit != UnitPixel)) return NotImplemented;
  // Cosmetic with square caps: Qt's aliased stroker then colours both end pixels.
  QPen line(QColor::fromRgba(color), 1, Qt::SolidLine, Qt::SquareCap);
  line.setCosmetic(true);
  *pen = new GpPen{color, line};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeletePen(GpPen* pen) {
  if (!pen) return InvalidParameter;
  delete pen;
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateSolidFill(ARGB color, GpSolidFill** brush) {
  if (!brush) return InvalidParameter;
  auto* fill = new SolidFill;
  fill->color = color;
  *brush = fill;
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteBrush(GpBrush* brush) {
  if (!brush) return InvalidParameter;
  delete static_cast<SolidFill*>(brush);
  return Ok;
}

}  // namespace Gdiplus::DllExports
