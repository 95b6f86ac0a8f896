// A band of an image's rows, the part of it one thread may change while
// others change bands of their own.
#pragma once

#include <QImage>
#include <QRect>

#include <algorithm>
#include <cstdint>

namespace standin {

// The rows from `top` to before `bottom` of a target of `width` pixels,
// `stride` pixels apart from line to line.
struct PixelRows {
  uint32_t* pixels;
  qsizetype stride;
  int width;
  int top;
  int bottom;
};

inline PixelRows AllRowsOf(QImage& target) {
  return {reinterpret_cast<uint32_t*>(target.bits()), target.bytesPerLine() / 4, target.width(), 0,
          target.height()};
}

// An opaque colour replaces the pixels whatever they held: stored directly,
// without the painter's per-call cost, which is most of a short joint's.
// `area` lies within the target's width; only its part within the rows changes.
inline void FillOpaque(const PixelRows& rows, const QRect& area, uint32_t color) {
  const int top = std::max(area.top(), rows.top);
  const int bottom = std::min(area.bottom(), rows.bottom - 1);
  uint32_t* line = rows.pixels + top * rows.stride + area.left();
  if (area.width() == 1) {  // a vertical line: one pixel per row, without a fill per row
    for (int y = top; y <= bottom; ++y, line += rows.stride) *line = color;
    return;
  }
  for (int y = top; y <= bottom; ++y, line += rows.stride) std::fill_n(line, area.width(), color);
}

}  // namespace standin
