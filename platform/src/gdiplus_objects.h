// What stands behind the GDI+ handles.
#pragma once

#include <windows.h>

#include <gdiplus.h>

#include <QImage>
#include <QPainter>
#include <QPen>
#include <QString>

#include <memory>
#include <utility>

#include "gdiplus_pending_drawing.h"
#include "gdiplus_text_layout.h"

namespace standin {

// The pixels of a bitmap, shared with the graphics that draw into it so that
// disposing the bitmap first leaves no graphics pointing at freed memory.
struct BitmapPixels {
  explicit BitmapPixels(QImage created)
      : image(std::move(created)), area(image.rect()), width(area.width()), height(area.height()) {}

  QImage image;
  const QRect area;           // the image's: a bitmap keeps its size
  const float width, height;  // the area's, to compare with a text's origin
  // Open while any graphics draws into the image: opening a painter per call
  // costs more than the small items the plan draws.
  QPainter painter;
  int graphics = 0;
  // Drawn when the pixels are read: a frame's items are shared out to threads.
  PendingDrawing pending{image, painter};
};

}  // namespace standin

namespace Gdiplus {

class Bitmap : public GpBitmap {
 public:
  std::shared_ptr<standin::BitmapPixels> pixels;
};

class SolidFill : public GpSolidFill {
 public:
  ARGB color;
};

class GpPen {
 public:
  ARGB color;
  QPen pen;
};

class GpGraphics {
 public:
  std::shared_ptr<standin::BitmapPixels> bitmap;  // drawing into a bitmap,
  HDC dc = nullptr;                               // or into the window surface behind dc
};

class GpFontFamily {
 public:
  QString name;
  bool shared = false;  // the generic family, which callers never delete
};

class GpFont {
 public:
  QString family;
  mutable standin::TextLayouts layouts;  // a cache: drawing with a const font fills it
};

class GpStringFormat {
 public:
  INT flags;
};

// Every image is a bitmap and every brush a solid fill.
inline Bitmap* BitmapOf(GpImage* image) { return static_cast<Bitmap*>(image); }
inline const SolidFill* FillOf(const GpBrush* brush) {
  return static_cast<const SolidFill*>(brush);
}

}  // namespace Gdiplus
