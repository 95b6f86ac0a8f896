// A GDI+ session with the palette and an off-screen target, as the frame has
// them while it runs, for tests that draw the plan without a window.
#pragma once

#include <gtest/gtest.h>

#include "frame/palette.h"

class GdiplusSession : public testing::Test {
 protected:
  void SetUp() override {
    Gdiplus::GdiplusStartupInput input;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token_, &input, nullptr), Gdiplus::Ok);
    CreatePalette();
  }

  void TearDown() override {
    UseTarget(0, 0);
    DeletePalette();
    Gdiplus::GdiplusShutdown(token_);
  }

  // Makes g_target a fresh width x height bitmap (none for 0 x 0).
  void UseTarget(INT width, INT height) {
    DeleteGraphicsObject(g_target);
    g_target = nullptr;
    DeleteBitmapObject(bitmap_);
    bitmap_ = nullptr;
    if (width == 0) return;
    bitmap_ = NewBitmapObject(width, height);
    g_target = NewImageGraphics(bitmap_);
  }

  Gdiplus::ARGB Pixel(INT x, INT y) const {
    Gdiplus::ARGB color = 0;
    Gdiplus::DllExports::GdipBitmapGetPixel(bitmap_->handle, x, y, &color);
    return color;
  }

  BitmapObject* bitmap_ = nullptr;

 private:
  ULONG_PTR token_ = 0;
};
