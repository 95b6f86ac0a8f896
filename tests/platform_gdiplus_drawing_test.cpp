// Clearing, lines and images, pixel by pixel.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "support/canvas.h"

#include "support/gdiplus_suite.h"
#include "support/palette_colours.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

using Pixel = std::pair<int, int>;  // x, y

// The pixels that are not the background colour; fails the test on any third colour.
std::set<Pixel> Drawn(const Canvas& canvas, ARGB background, ARGB ink) {
  // A pixel of a third colour is reported and still added, so the size and shape checks of the
  // callers see it as well.
  std::set<Pixel> drawn;
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      const ARGB color = canvas.At(x, y);
      if (color == background) continue;
      EXPECT_EQ(color, ink) << "at " << x << "," << y;
      drawn.insert({x, y});
    }
  }
  return drawn;
}

// Owns one GpPen and deletes it at the end of the scope, so it must not be copied. Inside this
// namespace the name hides Gdiplus::Pen, which the using directive would otherwise supply.
class Pen {
 public:
  explicit Pen(ARGB color) { EXPECT_EQ(GdipCreatePen1(color, 1.0f, UnitWorld, &pen), Ok); }
  ~Pen() { GdipDeletePen(pen); }
  GpPen* pen = nullptr;
};

class Drawing : public GdiplusSuite {};

// Clearing replaces pixels instead of blending: 0x00000000 must wipe out the colour before it,
// alpha included. The canvas starts green, a colour not in the list, so even the first clear has
// to change something.
TEST_F(Drawing, ClearSetsEveryPixelToExactlyThatColour) {
  Canvas canvas(23, 17, kGreen);
  for (const ARGB color : {kRed, 0xFF123456u, 0x00000000u, kWhite, 0xFF000000u}) {
    ASSERT_EQ(GdipGraphicsClear(canvas.graphics, color), Ok);
    for (int y = 0; y < 17; ++y) {
      for (int x = 0; x < 23; ++x) ASSERT_EQ(canvas.At(x, y), color) << x << "," << y;
    }
  }
}

// The pixels the platform colours for a line between two pixels whose
// directions differ by at most 45 degrees: one per step along the longer axis.
struct LineCase {
  const char* name;
  int x1, y1, x2, y2;
};

class Line : public Drawing, public ::testing::WithParamInterface<LineCase> {};

// Both ends belong to the line, so the count is steps + 1: Shallow runs from x 1 to 37, which is
// 36 steps and 37 pixels. With its slope of 1/4 the ideal y at x = 3 is 4.5, and either 4 or 5 is
// accepted.
TEST_P(Line, ColoursOnePixelPerStepFromEndToEnd) {
  const LineCase line = GetParam();
  Canvas canvas(40, 30);
  Pen pen(kDarkGrey);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, line.x1, line.y1, line.x2, line.y2), Ok);
  const std::set<Pixel> drawn = Drawn(canvas, kWhite, kDarkGrey);

  const int dx = line.x2 - line.x1, dy = line.y2 - line.y1;
  const int steps = std::max(std::abs(dx), std::abs(dy));
  EXPECT_EQ(drawn.size(), static_cast<size_t>(steps + 1));
  EXPECT_TRUE(drawn.count({line.x1, line.y1})) << "first end";
  EXPECT_TRUE(drawn.count({line.x2, line.y2})) << "last end";
  for (const auto& [x, y] : drawn) {
    // Along the longer axis each position is met once; across it the pixel is within one of the
    // line.
    if (std::abs(dx) >= std::abs(dy)) {
      // For the Point case dx and dy are both 0, and the test on dx avoids dividing by zero. The
      // other branch needs no such test, as it is reached only when dy is the larger and so not 0.
      const double ideal = dx ? line.y1 + double(x - line.x1) * dy / dx : line.y1;
      EXPECT_LT(std::abs(y - ideal), 1.0) << x << "," << y;
    } else {
      const double ideal = line.x1 + double(y - line.y1) * dx / dy;
      EXPECT_LT(std::abs(x - ideal), 1.0) << x << "," << y;
    }
  }
}

// Matters where the ideal line passes midway between two pixels, as Shallow does at x = 3, y =
// 4.5: the tie must go to the same pixel from both directions.
TEST_P(Line, IsTheSameWhicheverEndComesFirst) {
  const LineCase line = GetParam();
  Canvas forward(40, 30), backward(40, 30);
  Pen pen(kDarkGrey);
  GdipDrawLineI(forward.graphics, pen.pen, line.x1, line.y1, line.x2, line.y2);
  GdipDrawLineI(backward.graphics, pen.pen, line.x2, line.y2, line.x1, line.y1);
  EXPECT_EQ(Drawn(forward, kWhite, kDarkGrey), Drawn(backward, kWhite, kDarkGrey));
}

// The generator makes each case's name the end of its test name, so names must be unique and hold
// only letters, digits and underscores. AlongTheEdge uses the last row, 29, and all 40 columns of
// the canvas.
INSTANTIATE_TEST_SUITE_P(
    Lines, Line,
    ::testing::Values(LineCase{"Horizontal", 3, 7, 30, 7}, LineCase{"Vertical", 12, 2, 12, 25},
                      LineCase{"Diagonal", 2, 3, 22, 23}, LineCase{"AntiDiagonal", 30, 2, 5, 27},
                      LineCase{"Shallow", 1, 4, 37, 13}, LineCase{"Steep", 20, 1, 26, 28},
                      LineCase{"Point", 9, 9, 9, 9}, LineCase{"AlongTheEdge", 0, 29, 39, 29}),
    [](const auto& info) { return info.param.name; });

TEST_F(Drawing, StraightLinesColourExactlyTheirPixels) {
  Canvas canvas(40, 30);
  Pen pen(kDarkGrey);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, 4, 6, 11, 6), Ok);
  // Drawn upwards, from y 25 to 21, so the end with the larger coordinate comes first.
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, 20, 25, 20, 21), Ok);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, 30, 10, 33, 13), Ok);
  std::set<Pixel> expected;
  for (int x = 4; x <= 11; ++x) expected.insert({x, 6});
  for (int y = 21; y <= 25; ++y) expected.insert({20, y});
  for (int i = 0; i <= 3; ++i) expected.insert({30 + i, 10 + i});
  EXPECT_EQ(Drawn(canvas, kWhite, kDarkGrey), expected);
}

// Uses the raw call because the Pen helper expects success and fixes width and unit. A refused
// call must leave the pointer null, so there is nothing to delete until the width 0 pen is made.
TEST_F(Drawing, OnlyOnePixelPensAreMade) {
  GpPen* pen = nullptr;
  EXPECT_EQ(GdipCreatePen1(kDarkGrey, 2.0f, UnitWorld, &pen), NotImplemented);
  EXPECT_EQ(GdipCreatePen1(kDarkGrey, 1.0f, UnitPoint, &pen), NotImplemented);
  EXPECT_EQ(GdipCreatePen1(kDarkGrey, -1.0f, UnitWorld, &pen), InvalidParameter);
  EXPECT_EQ(pen, nullptr);
  // Thinner pens draw one pixel wide, as on the platform.
  Canvas canvas(10, 5);
  ASSERT_EQ(GdipCreatePen1(kDarkGrey, 0.0f, UnitPixel, &pen), Ok);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen, 1, 2, 8, 2), Ok);
  // x from 1 to 8, both ends included, is 8 pixels in a single row.
  EXPECT_EQ(Drawn(canvas, kWhite, kDarkGrey).size(), 8u);
  GdipDeletePen(pen);
}

// Alpha 0x80 is 128 of 255, so red comes to about 128 and the blue beneath keeps about 127; the
// tolerance of 1 allows for rounding. The lines share no pixel, so none is blended twice.
TEST_F(Drawing, TranslucentPenBlendsOverTheTarget) {
  Canvas canvas(10, 10, kBlue);
  Pen pen(0x80FF0000);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, 0, 5, 9, 5), Ok);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, 0, 0, 3, 3), Ok);
  const ARGB blended = canvas.At(4, 5);
  EXPECT_EQ(blended >> 24, 0xFFu);
  EXPECT_NEAR(int(blended >> 16 & 0xFF), 0x80, 1);
  EXPECT_NEAR(int(blended & 0xFF), 0x7F, 1);
  EXPECT_EQ(canvas.At(2, 2), blended) << "straight and slanted lines blend alike";
  // The slanted line ends at 3,3, so the next pixel on its diagonal must keep the background.
  EXPECT_EQ(canvas.At(4, 4), kBlue);
}

// Lines with end points anywhere in the int range draw only their visible part.
struct FarCase {
  const char* name;
  int x1, y1, x2, y2;
  std::vector<Pixel> visible;  // on a 64 x 64 target
};

std::vector<Pixel> Row(int y, int from = 0) {
  std::vector<Pixel> row;
  for (int x = from; x < 64; ++x) row.push_back({x, y});
  return row;
}
std::vector<Pixel> Column(int x) {
  std::vector<Pixel> column;
  for (int y = 0; y < 64; ++y) column.push_back({x, y});
  return column;
}
// Pixels where y = x + shift, cut to the target: a shift of 5 gives x from 0 to 58, which is 59
// pixels.
std::vector<Pixel> Diagonal(int shift) {
  std::vector<Pixel> diagonal;
  for (int x = 0; x < 64; ++x) {
    if (x + shift >= 0 && x + shift < 64) diagonal.push_back({x, x + shift});
  }
  return diagonal;
}

class FarLine : public Drawing, public ::testing::WithParamInterface<FarCase> {};

// From INT_MIN to INT_MAX is 2^32 - 1 steps, more than an int can hold, so these cases fail if a
// length is worked out in int.
TEST_P(FarLine, DrawsItsVisiblePart) {
  const FarCase& line = GetParam();
  Canvas canvas(64, 64);
  Pen pen(kDarkGrey);
  ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen.pen, line.x1, line.y1, line.x2, line.y2), Ok);
  EXPECT_EQ(Drawn(canvas, kWhite, kDarkGrey),
            std::set<Pixel>(line.visible.begin(), line.visible.end()));
}

// PastTheCorner keeps x + y at -950 and so never enters the target, though the box around its ends
// overlaps it; comparing ranges alone would not rule it out. Coordinate 64 is the first one
// outside, and NearCornerOutside stops one step short of pixel 0,0.
INSTANTIATE_TEST_SUITE_P(
    Lines, FarLine,
    ::testing::Values(FarCase{"WholeRow", INT_MIN, 9, INT_MAX, 9, Row(9)},
                      FarCase{"WholeColumn", 40, INT_MAX, 40, INT_MIN, Column(40)},
                      FarCase{"FromFarLeft", INT_MIN, 63, 0, 63, {{0, 63}}},
                      FarCase{"IntoTheTarget", 30, 12, INT_MAX, 12, Row(12, 30)},
                      FarCase{"LongDiagonal", -(1 << 30), -(1 << 30) + 5, 1 << 30, (1 << 30) + 5,
                              Diagonal(5)},
                      FarCase{"CornerToCorner", INT_MIN, INT_MIN, INT_MAX, INT_MAX, Diagonal(0)},
                      FarCase{"FarCorner", INT_MAX - 3, INT_MAX - 3, INT_MAX, INT_MAX, {}},
                      FarCase{"NearCornerOutside", INT_MIN, INT_MIN, -1, -1, {}},
                      FarCase{"PastTheCorner", -1000, 50, 50, -1000, {}},
                      FarCase{"BelowTheTarget", INT_MIN, 64, INT_MAX, 64, {}},
                      FarCase{"RightOfTheTarget", 64, INT_MIN, 64, INT_MAX, {}}),
    [](const auto& info) { return info.param.name; });

// A line reaching far beyond the target colours the same pixels as a shorter
// piece of it that still crosses the target from edge to edge.
struct SameLine {
  const char* name;
  // Both arrays hold x1, y1, x2, y2. The two pieces must lie on exactly the same line: in Shallow,
  // x = -40 gives y = 20 - 10 = 10 and x = 296 gives 20 + 74 = 94.
  int far[4];
  int near[4];
};

class FarPiece : public Drawing, public ::testing::WithParamInterface<SameLine> {};

TEST_P(FarPiece, ColoursTheSamePixelsAsANearPiece) {
  const SameLine& line = GetParam();
  Canvas far_canvas(64, 64), near_canvas(64, 64);
  Pen pen(kDarkGrey);
  GdipDrawLineI(far_canvas.graphics, pen.pen, line.far[0], line.far[1], line.far[2], line.far[3]);
  GdipDrawLineI(near_canvas.graphics, pen.pen, line.near[0], line.near[1], line.near[2],
                line.near[3]);
  const std::set<Pixel> drawn = Drawn(far_canvas, kWhite, kDarkGrey);
  // In Shallow, x runs over 0 to 63 while y stays between 20 and 36, so the line leaves by the
  // sides of the target and no column is lost.
  EXPECT_EQ(drawn.size(), 64u) << "one pixel per step across the whole target";
  EXPECT_EQ(drawn, Drawn(near_canvas, kWhite, kDarkGrey));
}

// y = 20 + x / 4 and x = 20 + y / 4.
INSTANTIATE_TEST_SUITE_P(
    Lines, FarPiece,
    ::testing::Values(SameLine{"Shallow",
                               {-(1 << 30), 20 - (1 << 28), 1 << 30, 20 + (1 << 28)},
                               {-40, 10, 296, 94}},
                      SameLine{"Steep",
                               {20 - (1 << 28), -(1 << 30), 20 + (1 << 28), 1 << 30},
                               {10, -40, 94, 296}}),
    [](const auto& info) { return info.param.name; });

// The first line of each pass crosses the target and is about 2^32 steps long, so visiting each
// step 20000 times could not finish within the limit. The second lies wholly outside. Only the
// time is checked here.
TEST_F(Drawing, ThousandsOfFarLinesTakeNoTime) {
  Canvas canvas(64, 64);
  Pen pen(kDarkGrey);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 20000; ++i) {
    // Starting from INT_MAX and going down keeps -far, far - i and the other sums within int.
    const int far = INT_MAX - i;
    GdipDrawLineI(canvas.graphics, pen.pen, -far, -far + i % 64, far, far - i % 64);
    GdipDrawLineI(canvas.graphics, pen.pen, far, far, far - i, far);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

class Image : public Drawing {
 protected:
  // 3 x 2: a red row over a row of blue, green and blue.
  Image() : source(3, 2, kBlue) {
    Pen red(kRed), green(kGreen);
    GdipDrawLineI(source.graphics, red.pen, 0, 0, 2, 0);
    GdipDrawLineI(source.graphics, green.pen, 1, 1, 1, 1);
  }
  Canvas source;
};

struct Placement {
  const char* name;
  int x, y;
};

class ImagePlacement : public Image, public ::testing::WithParamInterface<Placement> {};

// Works out for each target pixel which image pixel should land there, and expects white
// elsewhere. At -1,-1 the target's 0,0 shows the image's 1,1, which is green.
TEST_P(ImagePlacement, CopiesTheImageAtItsSizeWithTheTopLeftThere) {
  const Placement& at = GetParam();
  Canvas target(8, 6);
  ASSERT_EQ(GdipDrawImageI(target.graphics, source.bitmap, at.x, at.y), Ok);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Widened before subtracting, because 0 - INT_MIN is 2^31 and does not fit in an int.
      const long long sx = static_cast<long long>(x) - at.x, sy = static_cast<long long>(y) - at.y;
      const bool inside = sx >= 0 && sx < 3 && sy >= 0 && sy < 2;
      EXPECT_EQ(target.At(x, y), inside ? source.At(sx, sy) : kWhite) << x << "," << y;
    }
  }
}

// At 6,5 just two pixels of the image's top row fit. At INT_MAX, adding the image's width or
// height would overflow an int, and 8 is the first column past the target.
INSTANTIATE_TEST_SUITE_P(Images, ImagePlacement,
                         ::testing::Values(Placement{"Inside", 2, 3}, Placement{"TopLeft", 0, 0},
                                           Placement{"OverTheLeftTop", -1, -1},
                                           Placement{"OverTheRightBottom", 6, 5},
                                           Placement{"FarLeft", INT_MIN, 0},
                                           Placement{"FarRightBottom", INT_MAX, INT_MAX},
                                           Placement{"JustOutside", 8, 0}),
                         [](const auto& info) { return info.param.name; });

// A plain copy would leave 0x00000000 in the second pixel; blending a fully transparent pixel
// keeps the green.
TEST_F(Drawing, ImageBlendsItsTransparentPixelsOverTheTarget) {
  Canvas source(2, 1, 0x00000000), target(2, 1, kGreen);
  Pen red(kRed);
  GdipDrawLineI(source.graphics, red.pen, 0, 0, 0, 0);
  ASSERT_EQ(GdipDrawImageI(target.graphics, source.bitmap, 0, 0), Ok);
  EXPECT_EQ(target.At(0, 0), kRed);
  EXPECT_EQ(target.At(1, 0), kGreen);
}

// The last pixel is the telling one. Red, red, white, white moved by one gives red, red, red,
// white; copying left to right without a snapshot would read pixels already overwritten and carry
// red to the end.
TEST_F(Drawing, ImageDrawnOntoItselfMovesACopy) {
  Canvas canvas(4, 1, kWhite);
  Pen red(kRed);
  GdipDrawLineI(canvas.graphics, red.pen, 0, 0, 1, 0);
  ASSERT_EQ(GdipDrawImageI(canvas.graphics, canvas.bitmap, 1, 0), Ok);
  EXPECT_EQ(canvas.At(0, 0), kRed);
  EXPECT_EQ(canvas.At(1, 0), kRed);
  EXPECT_EQ(canvas.At(2, 0), kRed);
  EXPECT_EQ(canvas.At(3, 0), kWhite);
}

// The bitmap goes first on purpose: clearing through the graphics and deleting it must still
// return Ok after that. Raw handles are used so the test decides the order of release.
TEST_F(Drawing, GraphicsOutliveTheirDisposedBitmapHarmlessly) {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  ASSERT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipGraphicsClear(graphics, kWhite), Ok);
  EXPECT_EQ(GdipDeleteGraphics(graphics), Ok);
}

// Deleting the second graphics must leave the bitmap and the first graphics usable, so the first
// draws once more afterwards and both pixels are read from the same bitmap.
TEST_F(Drawing, TwoGraphicsDrawIntoOneBitmap) {
  Canvas canvas(4, 1, kWhite);
  GpGraphics* second = nullptr;
  ASSERT_EQ(GdipGetImageGraphicsContext(canvas.bitmap, &second), Ok);
  Pen red(kRed);
  EXPECT_EQ(GdipDrawLineI(second, red.pen, 0, 0, 0, 0), Ok);
  EXPECT_EQ(GdipDeleteGraphics(second), Ok);
  EXPECT_EQ(GdipDrawLineI(canvas.graphics, red.pen, 3, 0, 3, 0), Ok);
  EXPECT_EQ(canvas.At(0, 0), kRed);
  EXPECT_EQ(canvas.At(3, 0), kRed);
}

}  // namespace
