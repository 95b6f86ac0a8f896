// Drawing text: where it lands, how it turns, and that it lands the same way every time.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "support/canvas.h"

#include "standin/testing.h"
#include "support/gdiplus_suite.h"
#include "support/palette_colours.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

struct Box {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
  bool empty() const { return right < left; }
};

// The box around every pixel that is no longer white.
Box Ink(const Canvas& canvas) {
  Box box{canvas.width(), canvas.height(), -1, -1};
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      if (canvas.At(x, y) == kWhite) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x),
             std::max(box.bottom, y)};
    }
  }
  return box.right < 0 ? Box{} : box;
}

class Text : public GdiplusSuite {
 protected:
  Text() {
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Liberation Serif", nullptr, &family), Ok);
    font = NewFont(8, FontStyleRegular, UnitPoint);
    EXPECT_EQ(GdipCreateSolidFill(kRed, &red), Ok);
    EXPECT_EQ(GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &vertical), Ok);
  }
  ~Text() override {
    for (GpFont* created : fonts) GdipDeleteFont(created);
    GdipDeleteFontFamily(family);
    GdipDeleteBrush(red);
    GdipDeleteStringFormat(vertical);
  }

  GpFont* NewFont(REAL size, INT style, Unit unit) {
    GpFont* created = nullptr;
    EXPECT_EQ(GdipCreateFont(family, size, style, unit, &created), Ok);
    fonts.push_back(created);
    return created;
  }

  Status Draw(Canvas& canvas, const std::u16string& text, REAL x, REAL y, bool down = false,
              GpFont* with = nullptr, GpBrush* brush = nullptr) {
    const RectF origin(x, y, 0, 0);
    return GdipDrawString(canvas.graphics, text.c_str(), -1, with ? with : font, &origin,
                          down ? vertical : nullptr, brush ? brush : red);
  }

  // A translucent ground with opaque columns of many colours over its left
  // half and translucent rows across everything.
  static void PaintPatchwork(Canvas& canvas) {
    ASSERT_EQ(GdipGraphicsClear(canvas.graphics, 0x80336699), Ok);
    auto line = [&](ARGB color, int x1, int y1, int x2, int y2) {
      GpPen* pen = nullptr;
      ASSERT_EQ(GdipCreatePen1(color, 1, UnitPixel, &pen), Ok);
      ASSERT_EQ(GdipDrawLineI(canvas.graphics, pen, x1, y1, x2, y2), Ok);
      GdipDeletePen(pen);
    };
    for (int x = 0; x < canvas.width() / 2; ++x)
      line(0xFF000000 | (x * 0x0B3D71u & 0xFFFFFF), x, 0, x, canvas.height() - 1);
    for (int y = 0; y < canvas.height(); y += 3)
      line(0x60000000 | (y * 0x2F1B05u & 0xFFFFFF), 0, y, canvas.width() - 1, y);
  }

  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  std::vector<GpFont*> fonts;
  GpSolidFill* red = nullptr;
  GpStringFormat* vertical = nullptr;
};

TEST_F(Text, HorizontalTextIsAWideLineRightOfAndBelowItsOrigin) {
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{31, 4}}) {
    Canvas canvas(100, 40);
    ASSERT_EQ(Draw(canvas, u"12345", x, y), Ok);
    const Box ink = Ink(canvas);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, x - 1);
    EXPECT_LE(ink.left, x + 3);
    EXPECT_GE(ink.top, y) << "the top of the line is at the origin, not the baseline";
    EXPECT_LE(ink.top, y + 5);
    EXPECT_LE(ink.bottom, y + 14);
    EXPECT_GT(ink.width(), 2 * ink.height());
  }
}

TEST_F(Text, VerticalTextIsATallColumnRightOfAndBelowItsOrigin) {
  for (const auto& [x, y] : {std::pair{10, 10}, std::pair{4, 31}}) {
    Canvas canvas(40, 100);
    ASSERT_EQ(Draw(canvas, u"12345", x, y, true), Ok);
    const Box ink = Ink(canvas);
    ASSERT_FALSE(ink.empty());
    EXPECT_GE(ink.left, x - 1);
    EXPECT_LE(ink.right, x + 14);
    EXPECT_GE(ink.top, y - 1);
    EXPECT_LE(ink.top, y + 3);
    EXPECT_GT(ink.height(), 2 * ink.width());
  }
}

TEST_F(Text, VerticalTextIsHorizontalTextTurnedClockwise) {
  Canvas across(100, 40), down(40, 100);
  Draw(across, u"12345", 10, 10);
  Draw(down, u"12345", 10, 10, true);
  EXPECT_NEAR(Ink(down).width(), Ink(across).height(), 2);
  EXPECT_NEAR(Ink(down).height(), Ink(across).width(), 2);
  EXPECT_NEAR(Ink(down).top - 10, Ink(across).left - 10, 2) << "the text starts at the origin";

  // Descenders hang below the line across and reach left, towards the origin, when turned
  // clockwise.
  Canvas g_across(100, 40), a_across(100, 40), g_down(40, 100), a_down(40, 100);
  Draw(g_across, u"gggg", 10, 10);
  Draw(a_across, u"AAAA", 10, 10);
  Draw(g_down, u"gggg", 10, 10, true);
  Draw(a_down, u"AAAA", 10, 10, true);
  EXPECT_GT(Ink(g_across).bottom, Ink(a_across).bottom + 1);
  EXPECT_LT(Ink(g_down).left, Ink(a_down).left - 1);
}

TEST_F(Text, InkIsTheBrushColourOverTheBackground) {
  GpSolidFill* blue = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(kBlue, &blue), Ok);
  for (const bool down : {false, true}) {
    Canvas reds(60, 60), blues(60, 60);
    Draw(reds, u"12345", 5, 5, down);
    Draw(blues, u"12345", 5, 5, down, nullptr, blue);
    int inked = 0;
    for (int y = 0; y < 60; ++y) {
      for (int x = 0; x < 60; ++x) {
        const ARGB r = reds.At(x, y), b = blues.At(x, y);
        if (r == kWhite && b == kWhite) continue;
        ++inked;
        // Red over white keeps red full and green equal to blue; blue over white the other way
        // round.
        EXPECT_EQ(r >> 16 & 0xFF, 0xFFu) << x << "," << y;
        EXPECT_EQ(r >> 8 & 0xFF, r & 0xFF) << x << "," << y;
        EXPECT_EQ(b & 0xFF, 0xFFu) << x << "," << y;
        EXPECT_EQ(b >> 16 & 0xFF, b >> 8 & 0xFF) << x << "," << y;
      }
    }
    EXPECT_GT(inked, 30) << (down ? "vertical" : "horizontal");
  }
  GdipDeleteBrush(blue);
}

class Direction : public Text, public ::testing::WithParamInterface<bool> {};

TEST_P(Direction, SameCallGivesTheSamePixelsEveryTime) {
  Canvas first(80, 80), again(80, 80);
  Draw(first, u"4711", 7, 9, GetParam());
  for (int i = 0; i < 300; ++i)
    Draw(again, std::u16string(1, u'0' + i % 10) + u"5", i % 70, i % 60);
  ASSERT_EQ(GdipGraphicsClear(again.graphics, kWhite), Ok);
  Draw(again, u"4711", 7, 9, GetParam());
  EXPECT_EQ(first.Pixels(), again.Pixels());
  EXPECT_FALSE(Ink(first).empty());
}

// Past some tens of thousands of different texts the cached layouts and glyph
// masks start again; texts drawn after that still come out the same.
TEST_P(Direction, TextsAfterTheCachesStartAgainAreTheSame) {
  Canvas first(80, 80), later(80, 80);
  Draw(first, u"4711", 7, 9, GetParam());
  for (int i = 0; i < 70000; ++i) {
    const std::string number = std::to_string(i);
    // The first few thousand at fractions of their own: masks for each glyph.
    Draw(later, std::u16string(number.begin(), number.end()), i % 70 + (i < 3000 ? i / 3000.0f : 0),
         i % 60, GetParam());
  }
  ASSERT_EQ(GdipGraphicsClear(later.graphics, kWhite), Ok);
  Draw(later, u"4711", 7, 9, GetParam());
  EXPECT_EQ(first.Pixels(), later.Pixels());
}

// The glyph masks fill and start again long before the texts do; a text or
// number drawn before that finds its glyphs anew, not the masks that are gone.
TEST_P(Direction, TextsAfterTheMasksStartAgainAreTheSame) {
  Canvas first(80, 80), later(80, 80);
  Draw(first, u"4711", 7, 9, GetParam());
  Draw(first, u"Tile", 30, 40, GetParam());
  Draw(later, u"4711", 7, 9, GetParam());
  Draw(later, u"Tile", 30, 40, GetParam());
  // Words, each at a fraction of its own: masks for each glyph.
  for (int i = 0; i < 3000; ++i) {
    const std::string word = "x" + std::to_string(i);
    Draw(later, std::u16string(word.begin(), word.end()), i % 70 + i / 3000.0f, i % 60, GetParam());
  }
  ASSERT_EQ(GdipGraphicsClear(later.graphics, kWhite), Ok);
  Draw(later, u"4711", 7, 9, GetParam());
  Draw(later, u"Tile", 30, 40, GetParam());
  EXPECT_EQ(first.Pixels(), later.Pixels());
}

// Text cut by the edge of the target, down to its last row or column of ink,
// shows the same pixels as the same text drawn whole on a larger target.
TEST_P(Direction, PartlyVisibleTextShowsTheSamePixels) {
  constexpr int kWidth = 40, kHeight = 20, kShift = 100;
  Canvas reference(140, 140);
  Draw(reference, u"98765", kShift, kShift, GetParam());
  const Box ink =
      Ink(reference);  // ink reaches from (ink.left - kShift, ink.top - kShift) of the origin
  ASSERT_FALSE(ink.empty());
  const std::vector<std::pair<int, int>> origins = {
      {-6, -4},
      {30, 14},
      {kShift - ink.right, 5},               // only the last column shows, at the left edge
      {kWidth - 1 + kShift - ink.left, 2},   // only the first column, at the right edge
      {3, kShift - ink.bottom},              // only the last row, at the top
      {3, kHeight - 1 + kShift - ink.top}};  // only the first row, at the bottom
  for (const auto& [x, y] : origins) {
    Canvas part(kWidth, kHeight), whole(140 + kWidth, 140 + kHeight);
    ASSERT_EQ(Draw(part, u"98765", x, y, GetParam()), Ok);
    ASSERT_EQ(Draw(whole, u"98765", x + kShift, y + kShift, GetParam()), Ok);
    bool inked = false;
    for (int py = 0; py < kHeight; ++py) {
      for (int px = 0; px < kWidth; ++px) {
        ASSERT_EQ(part.At(px, py), whole.At(px + kShift, py + kShift)) << px << "," << py;
        inked = inked || part.At(px, py) != kWhite;
      }
    }
    EXPECT_TRUE(inked) << x << "," << y;
  }
}

TEST_P(Direction, TextOutsideTheTargetDrawsNothing) {
  Canvas canvas(40, 30);
  const std::vector<std::pair<REAL, REAL>> outside = {{1e9f, 5}, {-1e9f, -1e9f}, {5, 1e9f}, {45, 5},
                                                      {-60, 5},  {5, -60},       {5, 35}};
  for (const auto& [x, y] : outside) EXPECT_EQ(Draw(canvas, u"12345", x, y, GetParam()), Ok);
  EXPECT_TRUE(Ink(canvas).empty());
}

TEST_P(Direction, AMillionFarOffLabelsTakeNoTime) {
  Canvas canvas(40, 30);
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < 1000000; ++i) {
    const std::string number = std::to_string(i);
    const RectF origin(i % 2 ? 500.0f + i : 40, i % 2 ? 5 : -200.0f - i, 0, 0);
    GdipDrawString(canvas.graphics, std::u16string(number.begin(), number.end()).c_str(), -1, font,
                   &origin, GetParam() ? vertical : nullptr, red);
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_TRUE(Ink(canvas).empty());
}

INSTANTIATE_TEST_SUITE_P(Texts, Direction, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Vertical" : "Horizontal"; });

// Opaque text is stamped from captured glyph coverage rather than drawn by
// QPainter; both must leave the same pixels over any background, translucent
// ones included, at any fraction of the origin, cut by any edge.
TEST_F(Text, StampedTextIsQPaintersTextPixelForPixel) {
  struct Case {
    const char16_t* text;
    REAL x, y;
    bool down;
    ARGB color;
    bool big = false;
  };
  const Case cases[] = {
      {u"0123456789", 3, 20, false, kBlue},
      {u"865", 10.25f, 7.5f, true, kRed},
      {u"\u041F\u043B\u043E\u0449\u0430\u0434\u044C 12,5", 0.7f, 30.33f, false, 0xFF202020},
      {u"x\u221A\u221E\u0436", 20.5f, 44.875f, false, 0xFF10C040},
      {u"17", -3.5f, 40, false, kBlue},        // cut at the left
      {u"40961", 60.9f, 2.2f, false, kRed},    // cut at the right
      {u"31415", 30.01f, 50.6f, true, kBlue},  // cut at the bottom
      {u"27", 5, -6.3f, true, kBlack},         // cut at the top
      {u"8", 12.4f, 1.6f, false, kWhite, true},
      {u"i=j:%", 6.5f, 12.75f, false, kBlack},  // narrow glyphs with blank rows
      // Numbers are composed from their characters: kerned pairs and the minus sign.
      {u"-2147483648", 1, 10, false, kBlue},
      {u"2111171", 2.5f, 30, false, kBlack},
      {u"-1101", 30, 1.25f, true, kRed},
      {u"11-1", 50.75f, 3, true, kBlue},
      {u"1-11", 4, 40.5f, false, 0xFF123456, true},
  };
  GpFont* big = NewFont(40, FontStyleRegular, UnitPixel);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)) +
                 (c.down ? " down" : " across"));
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(c.color, &brush), Ok);
    Canvas background(72, 64), stamped(72, 64), stamped_base(72, 64), painted(72, 64);
    for (Canvas* canvas : {&background, &stamped, &stamped_base, &painted}) PaintPatchwork(*canvas);
    ASSERT_EQ(Draw(stamped, c.text, c.x, c.y, c.down, c.big ? big : font, brush), Ok);
    standin::testing::StampTextWithBaseInstructions(true);
    ASSERT_EQ(Draw(stamped_base, c.text, c.x, c.y, c.down, c.big ? big : font, brush), Ok);
    standin::testing::StampTextWithBaseInstructions(false);
    standin::testing::DrawTextThroughQPainter(true);
    ASSERT_EQ(Draw(painted, c.text, c.x, c.y, c.down, c.big ? big : font, brush), Ok);
    standin::testing::DrawTextThroughQPainter(false);
    EXPECT_NE(painted.Pixels(), background.Pixels()) << "no text drawn";
    const std::vector<ARGB> expected = painted.Pixels();
    for (const Canvas* canvas : {&stamped, &stamped_base}) {
      const std::vector<ARGB> actual = canvas->Pixels();
      for (size_t i = 0, differing = 0; i < expected.size() && differing < 5; ++i) {
        if (actual[i] == expected[i]) continue;
        ++differing;
        ADD_FAILURE() << (canvas == &stamped ? "" : "base instructions: ") << "pixel (" << i % 72
                      << ", " << i / 72 << ") is " << std::hex << actual[i] << ", QPainter left "
                      << expected[i];
      }
    }
    GdipDeleteBrush(brush);
  }
}

TEST_F(Text, LengthLimitsTheText) {
  Canvas counted(60, 20), whole(60, 20), none(60, 20);
  const RectF origin(3, 3, 0, 0);
  ASSERT_EQ(GdipDrawString(counted.graphics, u"12345", 2, font, &origin, nullptr, red), Ok);
  ASSERT_EQ(Draw(whole, u"12", 3, 3), Ok);
  ASSERT_EQ(GdipDrawString(none.graphics, u"12345", 0, font, &origin, nullptr, red), Ok);
  EXPECT_EQ(counted.Pixels(), whole.Pixels());
  EXPECT_FALSE(Ink(whole).empty());
  EXPECT_TRUE(Ink(none).empty());
  EXPECT_EQ(GdipDrawString(none.graphics, u"12345", -2, font, &origin, nullptr, red),
            InvalidParameter);
}

TEST_F(Text, SizesInPointsArePixelsAt96Dpi) {
  Canvas points(60, 30), pixels(60, 30);
  Draw(points, u"12345", 2, 2, false, NewFont(12, FontStyleRegular, UnitPoint));
  Draw(pixels, u"12345", 2, 2, false, NewFont(16, FontStyleRegular, UnitPixel));
  EXPECT_EQ(points.Pixels(), pixels.Pixels());

  // 8 points is 10 2/3 pixels: not rounded to a whole pixel size either way.
  const std::u16string digits = u"1234567890123";
  Canvas eight_points(120, 30), ten(120, 30), eleven(120, 30);
  Draw(eight_points, digits, 2, 2);
  Draw(ten, digits, 2, 2, false, NewFont(10, FontStyleRegular, UnitPixel));
  Draw(eleven, digits, 2, 2, false, NewFont(11, FontStyleRegular, UnitPixel));
  EXPECT_GT(Ink(eight_points).width(), Ink(ten).width() + 1);
  EXPECT_LT(Ink(eight_points).width(), Ink(eleven).width() - 1);
}

TEST_F(Text, EveryStyleBitChangesTheText) {
  Canvas regular(80, 30);
  Draw(regular, u"Hxg4", 4, 4);
  for (const INT style : {FontStyleBold, FontStyleItalic, FontStyleUnderline, FontStyleStrikeout}) {
    Canvas styled(80, 30);
    ASSERT_EQ(Draw(styled, u"Hxg4", 4, 4, false, NewFont(8, style, UnitPoint)), Ok);
    EXPECT_NE(styled.Pixels(), regular.Pixels()) << "style " << style;
  }
}

TEST_F(Text, RefusedLayoutsDrawNothing) {
  Canvas canvas(60, 20);
  const RectF box(3, 3, 40, 12);
  EXPECT_EQ(GdipDrawString(canvas.graphics, u"12", -1, font, &box, nullptr, red), NotImplemented);
  GpStringFormat* right_to_left = nullptr;
  EXPECT_EQ(GdipCreateStringFormat(StringFormatFlagsDirectionRightToLeft, 0, &right_to_left),
            NotImplemented);
  EXPECT_EQ(right_to_left, nullptr);
  EXPECT_TRUE(Ink(canvas).empty());
}

}  // namespace
