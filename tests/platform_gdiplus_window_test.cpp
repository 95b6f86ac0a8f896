// Graphics made from a window's device context draw into its client area.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QWidget>

#include "standin/testing.h"

#include "support/gdiplus_suite.h"
#include "support/palette_colours.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Draws through GDI+ graphics made from a window's device context and reads the result back from
// the Qt widget that shows the client area. The fixture registers one window class for the suite,
// then opens a window, a context, a graphics object and a red pen for each test. A test draws,
// lets Qt's event loop run so that the repaint happens, and compares pixels or repainted regions.
// The last three tests release the context, destroy the window or enlarge it while the graphics
// object lives on.
constexpr ARGB kBackground = 0xFF204060;

// The parts of a widget that Qt repainted.
class Repaints : public QObject {
 public:
  explicit Repaints(QWidget* widget) { widget->installEventFilter(this); }
  // Unites the regions of the paint events, so several repaints add up until a test empties the
  // field. Returning false lets the widget still handle the event.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
  QRegion painted;
};

class Window : public GdiplusSuite {
 protected:
  static void SetUpTestSuite() {
    GdiplusSuite::SetUpTestSuite();
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = DefWindowProcA;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = "GdiplusWindowTest";
    ASSERT_NE(RegisterClassA(&window_class), 0);
  }

  void SetUp() override {
    window = CreateWindowExA(0, "GdiplusWindowTest", "GDI+", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200,
                             nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(window, nullptr);
    ShowWindow(window, SW_SHOW);
    QApplication::processEvents();
    dc = GetDC(window);
    ASSERT_NE(dc, nullptr);
    ASSERT_EQ(GdipCreateFromHDC(dc, &graphics), Ok);
    ASSERT_EQ(GdipCreatePen1(kRed, 1, UnitWorld, &pen), Ok);
  }

  void TearDown() override {
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
    // A test that gave up the context sets the field to null, which keeps it from being released
    // twice.
    if (dc) ReleaseDC(window, dc);
    if (IsWindow(window)) DestroyWindow(window);
  }

  // The client area as it shows once Qt has repainted it.
  QImage Shown() {
    QApplication::processEvents();
    return standin::testing::ClientWidget(window)->grab().toImage();
  }

  HWND window = nullptr;
  HDC dc = nullptr;
  GpGraphics* graphics = nullptr;
  GpPen* pen = nullptr;
};

TEST_F(Window, DrawingShowsInTheClientArea) {
  ASSERT_EQ(GdipGraphicsClear(graphics, kBackground), Ok);
  ASSERT_EQ(GdipDrawLineI(graphics, pen, 10, 20, 60, 20), Ok);
  const QImage shown = Shown();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.pixel(5, 5), kBackground);
  EXPECT_EQ(shown.pixel(10, 20), kRed);
  EXPECT_EQ(shown.pixel(60, 20), kRed);
  EXPECT_EQ(shown.pixel(61, 20), kBackground);
  EXPECT_EQ(shown.pixel(35, 21), kBackground);
}

TEST_F(Window, EachDrawingRepaintsWhatItTouched) {
  ASSERT_EQ(GdipGraphicsClear(graphics, kBackground), Ok);
  // The clear's own repaint has to be over before the filter is installed; otherwise its region
  // would count too and the untouched pixel at (5, 150) would be reported.
  QApplication::processEvents();
  Repaints repaints(standin::testing::ClientWidget(window));
  ASSERT_EQ(GdipDrawLineI(graphics, pen, 10, 20, 60, 20), Ok);
  ASSERT_EQ(GdipDrawLineI(graphics, pen, 100, -50, 100, 30), Ok);
  QApplication::processEvents();
  // Both ends of a line are drawn: x from 10 to 60 makes 60 - 10 + 1 = 51 pixels. The second line
  // starts above the client area, so of y from -50 to 30 the rows 0 to 30 remain, 31 in number.
  EXPECT_TRUE(repaints.painted.contains(QRect(10, 20, 51, 1)));
  EXPECT_TRUE(repaints.painted.contains(QRect(100, 0, 1, 31)));
  EXPECT_FALSE(repaints.painted.contains(QRect(5, 150, 1, 1))) << "only the touched parts";

  repaints.painted = QRegion();
  ASSERT_EQ(GdipDrawLineI(graphics, pen, -50, 10, -10, 10), Ok);
  QApplication::processEvents();
  EXPECT_TRUE(repaints.painted.isEmpty()) << "nothing visible changed";
}

TEST_F(Window, ImageDrawnThroughTheDeviceContextShows) {
  GpBitmap* bitmap = nullptr;
  GpGraphics* back = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(20, 10, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &back), Ok);
  ASSERT_EQ(GdipGraphicsClear(back, kGreen), Ok);
  ASSERT_EQ(GdipGraphicsClear(graphics, kBackground), Ok);
  ASSERT_EQ(GdipDrawImageI(graphics, bitmap, 30, 40), Ok);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(30, 40), kGreen);
  // A 20 by 10 image at (30, 40) ends at column 49 and row 49.
  EXPECT_EQ(shown.pixel(49, 49), kGreen);
  EXPECT_EQ(shown.pixel(50, 49), kBackground);
  EXPECT_EQ(shown.pixel(29, 40), kBackground);
  GdipDeleteGraphics(back);
  GdipDisposeImage(bitmap);
}

TEST_F(Window, ReleasedDeviceContextFailsWithoutDrawing) {
  ASSERT_EQ(GdipGraphicsClear(graphics, kBackground), Ok);
  ReleaseDC(window, dc);
  dc = nullptr;
  EXPECT_NE(GdipGraphicsClear(graphics, kWhite), Ok);
  EXPECT_NE(GdipDrawLineI(graphics, pen, 0, 0, 50, 0), Ok);
  // Either call would have changed this pixel, to white or to red.
  EXPECT_EQ(Shown().pixel(5, 0), kBackground);
}

TEST_F(Window, DestroyedWindowFailsWithoutDrawing) {
  DestroyWindow(window);
  dc = nullptr;
  EXPECT_NE(GdipGraphicsClear(graphics, kWhite), Ok);
  EXPECT_NE(GdipDrawLineI(graphics, pen, 0, 0, 50, 0), Ok);
}

TEST_F(Window, DrawingFollowsTheSurfaceWhenTheWindowGrows) {
  QWidget* client = standin::testing::ClientWidget(window);
  client->window()->resize(client->window()->size() + QSize(200, 100));
  const QImage before = Shown();
  ASSERT_GT(before.width(), 320);
  ASSERT_EQ(GdipGraphicsClear(graphics, kBackground), Ok);
  // Columns 310 to 320 lie beyond the 300 the window was created with, so the line shows only if
  // graphics made before the resize reach the enlarged surface.
  ASSERT_EQ(GdipDrawLineI(graphics, pen, 310, 5, 320, 5), Ok);
  const QImage shown = Shown();
  EXPECT_EQ(shown.pixel(315, 5), kRed);
  EXPECT_EQ(shown.pixel(shown.width() - 1, shown.height() - 1), kBackground);
}

}  // namespace
