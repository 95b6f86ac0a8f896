// A bitmap with graphics drawing into it, cleared to a background colour, for
// tests that check the pixels GDI+ calls leave.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <vector>

#include "palette_colours.h"

// Owns a 32-bit ARGB bitmap and the graphics that draws into it, from construction to destruction.
// Tests draw through the public graphics handle, then read colours back with At or Pixels.
class Canvas {
 public:
  Canvas(int width, int height, Gdiplus::ARGB background = kWhite)
      : width_(width), height_(height) {
    using namespace Gdiplus::DllExports;
    // With a zero stride and no pixel pointer, GDI+ allocates the memory itself.
    EXPECT_EQ(GdipCreateBitmapFromScan0(width, height, 0, PixelFormat32bppARGB, nullptr, &bitmap),
              Gdiplus::Ok);
    EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Gdiplus::Ok);
    EXPECT_EQ(GdipGraphicsClear(graphics, background), Gdiplus::Ok);
  }
  ~Canvas() {
    // The graphics goes first, while the bitmap it draws into still exists.
    Gdiplus::DllExports::GdipDeleteGraphics(graphics);
    Gdiplus::DllExports::GdipDisposeImage(bitmap);
  }
  // A copy would release the same two handles again.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }

  Gdiplus::ARGB At(int x, int y) const {
    Gdiplus::ARGB color = 0;
    EXPECT_EQ(Gdiplus::DllExports::GdipBitmapGetPixel(bitmap, x, y, &color), Gdiplus::Ok);
    return color;
  }

  // Row by row from the top: pixel (x, y) is at y * width + x, so (3, 2) on a canvas 10 wide is
  // element 23.
  std::vector<Gdiplus::ARGB> Pixels() const {
    std::vector<Gdiplus::ARGB> pixels;
    for (int y = 0; y < height_; ++y) {
      for (int x = 0; x < width_; ++x) pixels.push_back(At(x, y));
    }
    return pixels;
  }

  Gdiplus::GpBitmap* bitmap = nullptr;
  Gdiplus::GpGraphics* graphics = nullptr;

 private:
  int width_, height_;
};
