// The client-area surface behind a window's device contexts: white at first,
// kept at the top left when the window grows, shown by the client widget, and
// reachable only while the device context is live.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QApplication>
#include <QImage>
#include <QWidget>

#include "standin/testing.h"
#include "support/palette_colours.h"
#include "support/window_suite.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// The fixture starts GDI+, opens a window and gives the tests two ways to reach its surface:
// ClearThrough fills it by way of a device context, and Shown grabs what the client widget
// displays. Tests draw with the first and compare pixels from the second, so drawing and display
// are checked together. The window handle is shared by both and is reopened for each test.
class Surface : public WindowSuite {
 protected:
  Surface() : WindowSuite({"SurfaceTest", DefWindowProcA, CS_HREDRAW | CS_VREDRAW}) {}

  void SetUp() override {
    GdiplusStartupInput input;
    // GDI+ comes up before the base set-up and goes down after the base tear-down, so it is
    // running for as long as the base class has work to do.
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    WindowSuite::SetUp();
    window = Open();
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
  }
  void TearDown() override {
    WindowSuite::TearDown();
    GdiplusShutdown(token_);
  }

  // Clears the whole surface through graphics made from the device context.
  static Status ClearThrough(HDC dc, ARGB color) {
    GpGraphics* graphics = nullptr;
    // Any failure to make the graphics becomes GenericError, so callers can only compare the
    // result with Ok.
    if (GdipCreateFromHDC(dc, &graphics) != Ok) return GenericError;
    const Status status = GdipGraphicsClear(graphics, color);
    GdipDeleteGraphics(graphics);
    return status;
  }

  QImage Shown() {
    // Pending events run first, so a resize or repaint still in the queue reaches the widget
    // before the grab.
    QApplication::processEvents();
    return standin::testing::ClientWidget(window)->grab().toImage();
  }

  HWND window = nullptr;

 private:
  ULONG_PTR token_ = 0;
};

TEST_F(Surface, StartsWhiteAtTheClientSize) {
  const QImage shown = Shown();
  RECT client{};
  GetClientRect(window, &client);
  EXPECT_EQ(shown.size(), QSize(client.right, client.bottom));
  EXPECT_EQ(shown.pixel(0, 0), kWhite);
  // The right and bottom of a client rectangle are exclusive, hence the last pixel is one less on
  // each axis.
  EXPECT_EQ(shown.pixel(client.right - 1, client.bottom - 1), kWhite);
}

TEST_F(Surface, GrowingKeepsThePixelsAtTheTopLeftAndAddsWhite) {
  const HDC dc = GetDC(window);
  ASSERT_EQ(ClearThrough(dc, kRed), Ok);
  RECT before{};
  GetClientRect(window, &before);
  QWidget* top = standin::testing::TopLevelWidget(window);
  top->resize(top->width() + 40, top->height() + 30);
  RECT after{};
  GetClientRect(window, &after);
  // The probes below rely on the client area growing with the top-level widget: 5 pixels past the
  // old edge lies inside the added 40 columns or 30 rows.
  ASSERT_EQ(after.right, before.right + 40);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(before.right - 1, before.bottom - 1), kRed);
  EXPECT_EQ(shown.pixel(before.right + 5, 10), kWhite);
  EXPECT_EQ(shown.pixel(10, before.bottom + 5), kWhite);
  ReleaseDC(window, dc);
}

TEST_F(Surface, DeviceContextsDrawOnlyWhileLive) {
  const struct {
    const char* name;
    bool from_begin_paint;
  } cases[] = {{"GetDC", false}, {"BeginPaint", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PAINTSTRUCT paint{};
    const HDC dc = c.from_begin_paint ? BeginPaint(window, &paint) : GetDC(window);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(ClearThrough(dc, kRed), Ok);
    EXPECT_EQ(Shown().pixel(5, 5), kRed);
    if (c.from_begin_paint) {
      EndPaint(window, &paint);
    } else {
      EXPECT_EQ(ReleaseDC(window, dc), 1);
    }
    // The handle is used after its release on purpose. Blue differs from the red already there, so
    // a stray fill would show in the next check.
    EXPECT_NE(ClearThrough(dc, kBlue), Ok) << "the context is gone";
    EXPECT_EQ(Shown().pixel(5, 5), kRed) << "and drew nothing";
    // Back to white, so the second case cannot pass on red left by the first.
    const HDC reset = GetDC(window);
    ASSERT_EQ(ClearThrough(reset, kWhite), Ok);
    ReleaseDC(window, reset);
  }
}

}  // namespace

namespace {

TEST_F(Surface, MinimisedWindowHasNoClientArea) {
  RECT shown{};
  GetClientRect(window, &shown);
  ASSERT_GT(shown.right, 0);
  ShowWindow(window, SW_MINIMIZE);
  QApplication::processEvents();
  // Starting from ones proves that the zeros were written by the call.
  RECT minimised{1, 1, 1, 1};
  ASSERT_TRUE(GetClientRect(window, &minimised));
  EXPECT_EQ(minimised.right, 0);
  EXPECT_EQ(minimised.bottom, 0);
  ShowWindow(window, SW_RESTORE);
  QApplication::processEvents();
  RECT restored{};
  GetClientRect(window, &restored);
  EXPECT_EQ(restored.right, shown.right);
  EXPECT_EQ(restored.bottom, shown.bottom);
}

}  // namespace
