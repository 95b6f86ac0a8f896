// Starts GDI+ once for a suite of the stand-in's GDI+ tests and undoes any
// injected fault after each test.
#pragma once

#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include "standin/testing.h"

class GdiplusSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Gdiplus::GdiplusStartupInput input;
    ULONG_PTR token = 0;
    ASSERT_EQ(Gdiplus::GdiplusStartup(&token, &input, nullptr), Gdiplus::Ok);
  }
  void TearDown() override { standin::testing::ResetFaults(); }
};
