// The drawing trace: every drawing call with its arguments and status.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <climits>
#include <vector>

#include "standin/testing.h"

#include "support/gdiplus_objects.h"
#include "support/gdiplus_suite.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using standin::testing::DrawCall;

namespace {

// Checks the trace that records drawing calls between BeginDrawTrace and EndDrawTrace, which hands
// back one DrawCall per call in the order they were made. The fixture supplies a 20 by 20 bitmap
// with its graphics, a pen, a brush, a font and a vertical format; the tests draw with these, or
// pass null in their place to get failing calls. Whether recording is on is state held outside the
// fixture, so a test must begin the trace before the calls it wants to see, and the destructor
// ends it for the next test.
class Trace : public GdiplusSuite, protected GdiplusObjects {
 protected:
  Trace() {
    GdipCreateBitmapFromScan0(20, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipCreatePen1(0xFF112233, 1, UnitWorld, &pen);
    GdipCreateSolidFill(0xFF445566, &brush);
    GpFontFamily* family = nullptr;
    // The traced family is not the name asked for here: text drawn with this font is expected to
    // report Liberation Serif.
    GdipCreateFontFamilyFromName(u"Times New Roman", nullptr, &family);
    GdipCreateFont(family, 8, FontStyleRegular, UnitPoint, &font);
    // The font is used after its family is deleted, and its traced calls must still carry the
    // family name.
    GdipDeleteFontFamily(family);
    GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &vertical);
  }
  ~Trace() override {
    // After a test that has already ended its trace this is a second call, which just returns an
    // empty record.
    standin::testing::EndDrawTrace();
    GdipDeleteStringFormat(vertical);
  }

  GpStringFormat* vertical = nullptr;
};

TEST_F(Trace, RecordsEveryDrawingCallWithItsArgumentsAndStatus) {
  // Both fractions are exact in binary, so the traced coordinates can be compared with plain
  // equality.
  const RectF origin(3.5f, -7.25f, 0, 0);
  const RectF box(1, 1, 5, 5);
  standin::testing::BeginDrawTrace();
  GdipGraphicsClear(graphics, 0xFF010203);
  GdipGraphicsClear(nullptr, 0xFF040506);
  // The ends lie as far apart as int allows, so y2 - y1 would overflow; the trace must hold the
  // arguments as passed, not clipped or turned into a length.
  GdipDrawLineI(graphics, pen, -1, INT_MAX, 4, INT_MIN);
  GdipDrawLineI(graphics, nullptr, 1, 2, 3, 4);
  // A length of 3 cuts the text, so the record holds 123; the -1 in the next calls means up to the
  // terminating null.
  GdipDrawString(graphics, u"12345", 3, font, &origin, vertical, brush);
  GdipDrawString(graphics, u"67", -1, nullptr, &origin, nullptr, brush);
  // A box with a size is refused as NotImplemented when all else is valid, but the null brush is
  // reported first, as InvalidParameter.
  GdipDrawString(graphics, u"89", -1, font, &box, nullptr, nullptr);
  GdipDrawImageI(graphics, bitmap, 9, -9);
  GdipDrawImageI(nullptr, bitmap, 1, 2);
  const std::vector<DrawCall> calls = standin::testing::EndDrawTrace();
  // Stops the test on a wrong count, as the indexing below would run past the end.
  ASSERT_EQ(calls.size(), 9u);

  EXPECT_EQ(calls[0].kind, DrawCall::Kind::Clear);
  EXPECT_EQ(calls[0].graphics, graphics);
  EXPECT_EQ(calls[0].status, Ok);
  EXPECT_EQ(calls[0].color, 0xFF010203u);

  EXPECT_EQ(calls[1].kind, DrawCall::Kind::Clear);
  EXPECT_EQ(calls[1].graphics, nullptr);
  EXPECT_EQ(calls[1].status, InvalidParameter);
  EXPECT_EQ(calls[1].color, 0xFF040506u);

  EXPECT_EQ(calls[2].kind, DrawCall::Kind::Line);
  EXPECT_EQ(calls[2].status, Ok);
  EXPECT_EQ(calls[2].color, 0xFF112233u);
  EXPECT_EQ(calls[2].x1, -1);
  EXPECT_EQ(calls[2].y1, INT_MAX);
  EXPECT_EQ(calls[2].x2, 4);
  EXPECT_EQ(calls[2].y2, INT_MIN);

  EXPECT_EQ(calls[3].kind, DrawCall::Kind::Line);
  EXPECT_EQ(calls[3].status, InvalidParameter);
  EXPECT_EQ(calls[3].color, 0u) << "no pen, no colour";
  EXPECT_EQ(calls[3].x1, 1);
  EXPECT_EQ(calls[3].y2, 4);

  EXPECT_EQ(calls[4].kind, DrawCall::Kind::Text);
  EXPECT_EQ(calls[4].status, Ok);
  EXPECT_EQ(calls[4].color, 0xFF445566u);
  EXPECT_EQ(calls[4].x, 3.5f);
  EXPECT_EQ(calls[4].y, -7.25f);
  EXPECT_EQ(calls[4].text, u"123");
  EXPECT_TRUE(calls[4].vertical);
  EXPECT_EQ(calls[4].fontFamily, u"Liberation Serif");

  EXPECT_EQ(calls[5].status, InvalidParameter);
  EXPECT_EQ(calls[5].text, u"67");
  EXPECT_FALSE(calls[5].vertical);
  EXPECT_EQ(calls[5].fontFamily, u"") << "no font, no family";

  EXPECT_EQ(calls[6].status, InvalidParameter);
  EXPECT_EQ(calls[6].color, 0u) << "no brush, no colour";
  EXPECT_EQ(calls[6].x, 1.0f);
  EXPECT_EQ(calls[6].fontFamily, u"Liberation Serif");

  EXPECT_EQ(calls[7].kind, DrawCall::Kind::Image);
  EXPECT_EQ(calls[7].status, Ok);
  EXPECT_EQ(calls[7].x1, 9);
  EXPECT_EQ(calls[7].y1, -9);

  EXPECT_EQ(calls[8].kind, DrawCall::Kind::Image);
  EXPECT_EQ(calls[8].status, InvalidParameter);
  EXPECT_EQ(calls[8].x1, 1);
  EXPECT_EQ(calls[8].y1, 2);
}

TEST_F(Trace, RecordsNothingWhileOff) {
  GdipGraphicsClear(graphics, 0xFF000000);
  GdipDrawLineI(graphics, pen, 0, 0, 5, 5);
  EXPECT_TRUE(standin::testing::EndDrawTrace().empty());

  standin::testing::BeginDrawTrace();
  GdipDrawLineI(graphics, pen, 0, 0, 5, 5);
  EXPECT_EQ(standin::testing::EndDrawTrace().size(), 1u);
  GdipDrawLineI(graphics, pen, 0, 0, 5, 5);
  EXPECT_TRUE(standin::testing::EndDrawTrace().empty()) << "ending the trace stops it";
}

TEST_F(Trace, BeginningAgainStartsAFreshRecord) {
  standin::testing::BeginDrawTrace();
  GdipGraphicsClear(graphics, 0xFF000000);
  // Drops the clear recorded above, so only the image call is left.
  standin::testing::BeginDrawTrace();
  GdipDrawImageI(graphics, bitmap, 0, 0);
  const std::vector<DrawCall> calls = standin::testing::EndDrawTrace();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].kind, DrawCall::Kind::Image);
}

TEST_F(Trace, LeavesThePixelsAsUntracedCallsDo) {
  GpBitmap* untraced = nullptr;
  GpGraphics* plain = nullptr;
  GdipCreateBitmapFromScan0(20, 20, 0, PixelFormat32bppARGB, nullptr, &untraced);
  GdipGetImageGraphicsContext(untraced, &plain);
  const RectF origin(2, 2, 0, 0);
  auto draw = [&](GpGraphics* target) {
    GdipGraphicsClear(target, 0xFFFFFFFF);
    GdipDrawLineI(target, pen, 0, 19, 19, 0);
    GdipDrawString(target, u"42", -1, font, &origin, nullptr, brush);
  };
  standin::testing::BeginDrawTrace();
  draw(graphics);
  EXPECT_EQ(standin::testing::EndDrawTrace().size(), 3u);
  // The trace has ended by now, so the same three calls run unrecorded on a second bitmap of equal
  // size and format.
  draw(plain);
  for (INT y = 0; y < 20; ++y) {
    for (INT x = 0; x < 20; ++x) {
      ARGB traced = 0, not_traced = 0;
      GdipBitmapGetPixel(bitmap, x, y, &traced);
      GdipBitmapGetPixel(untraced, x, y, &not_traced);
      ASSERT_EQ(traced, not_traced) << x << "," << y;
    }
  }
  GdipDeleteGraphics(plain);
  GdipDisposeImage(untraced);
}

}  // namespace
