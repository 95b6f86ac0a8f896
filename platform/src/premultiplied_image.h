// The pixels behind every bitmap and window surface: premultiplied ARGB, the
// format Qt draws fastest, at 96 dpi, the resolution Windows reports for them.
#pragma once

#include <QImage>

namespace standin {

// 96 dots per inch in the dots per metre Qt keeps (96 / 0.0254, rounded).
inline constexpr int kDotsPerMeterAt96Dpi = 3780;

// Null when the memory could not be had.
inline QImage NewPremultipliedImage(QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
  image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
  return image;
}

}  // namespace standin
