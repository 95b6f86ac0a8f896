// Lines and labels kept until the pixels are read, then drawn by bands of
// rows on several threads, batch by batch: the pixels must be those of
// drawing each call at once, in turn, whoever reads them and however. (That
// stamped labels are QPainter's is the text test's to show.)
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QImage>
#include <QString>

#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "support/canvas.h"

#include "standin/testing.h"
#include "support/gdiplus_suite.h"
#include "support/palette_colours.h"
#include "support/process_memory.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr int kWidth = 300, kHeight = 200;

class Pending : public GdiplusSuite {
 protected:
  Pending() {
    EXPECT_EQ(GdipCreateFontFamilyFromName(u"Liberation Serif", nullptr, &family), Ok);
    font = NewFont();
    for (const ARGB color : {kRed, kBlue, kBlack}) {
      GpSolidFill* brush = nullptr;
      EXPECT_EQ(GdipCreateSolidFill(color, &brush), Ok);
      brushes.push_back(brush);
    }
    for (const ARGB color : {kGreen, 0xFF404040u, kRed}) {
      GpPen* pen = nullptr;
      EXPECT_EQ(GdipCreatePen1(color, 1, UnitPixel, &pen), Ok);
      pens.push_back(pen);
    }
    EXPECT_EQ(GdipCreateStringFormat(StringFormatFlagsDirectionVertical, 0, &vertical), Ok);
  }
  ~Pending() override {
    for (GpFont* created : fonts) GdipDeleteFont(created);
    GdipDeleteFontFamily(family);
    for (GpSolidFill* brush : brushes) GdipDeleteBrush(brush);
    for (GpPen* pen : pens) GdipDeletePen(pen);
    GdipDeleteStringFormat(vertical);
  }

  GpFont* NewFont(REAL size = 8) {
    GpFont* created = nullptr;
    EXPECT_EQ(GdipCreateFont(family, size, FontStyleRegular, UnitPoint, &created), Ok);
    fonts.push_back(created);
    return created;
  }

  // A big plan's frame in small: `items` opaque lines and labels in many
  // colours, over each other and across every band's edge, some cut by the
  // target's edges, numbers of every length and a few other texts. Reading
  // a pixel after each call leaves nothing to keep: each is drawn at once.
  void DrawScene(Canvas& canvas, GpFont* with, int items, const std::vector<GpSolidFill*>& colours,
                 bool read_after_each = false) {
    std::mt19937 random(20261224);
    auto pick = [&](int low, int high) {
      return std::uniform_int_distribution<int>(low, high)(random);
    };
    for (int i = 0; i < items; ++i) {
      if (read_after_each) canvas.At(0, 0);
      const int kind = pick(0, 9);
      if (kind < 4) {
        GpPen* pen = pens[pick(0, 2)];
        const int x = pick(-20, kWidth + 20), y = pick(-20, kHeight + 20);
        const Status status =
            kind == 0   ? GdipDrawLineI(canvas.graphics, pen, x, y, x + pick(0, 60), y)
            : kind == 1 ? GdipDrawLineI(canvas.graphics, pen, x, y, x, y + pick(0, 60))
                        : GdipDrawLineI(canvas.graphics, pen, x, -5, x, kHeight + 5);
        ASSERT_EQ(status, Ok);
        continue;
      }
      std::u16string text;
      if (i % 997 == 0) {
        text =
            u"\u0421\u043C\u0435\u0449\u0435\u043D\u0438\u0435 " + std::u16string(1, u'a' + i % 26);
      } else if (i % 331 == 0) {
        // Short texts with units past a byte, and texts just past and just
        // within the length a label's item holds.
        static const std::u16string kEdges[] = {
            u"\u01007", u"4\u00FF12", u"-2147483648", u"123456789", u"12345678", u"4\u0141", u"-"};
        text = kEdges[i / 331 % std::size(kEdges)];
      } else {
        const int value = pick(-3, 7) < 0 ? -pick(0, 99999)
                          : pick(0, 1)    ? pick(0, 99)
                                          : pick(0, 9999999);
        for (const char c : std::to_string(value)) text.push_back(static_cast<char16_t>(c));
      }
      const RectF origin(static_cast<REAL>(pick(-30, kWidth + 10)),
                         static_cast<REAL>(pick(-30, kHeight + 10)), 0, 0);
      ASSERT_EQ(GdipDrawString(canvas.graphics, text.c_str(), -1, with, &origin,
                               kind < 7 ? nullptr : vertical, colours[i % colours.size()]),
                Ok);
    }
  }

  // The scene with every call drawn at once, in turn.
  std::vector<ARGB> DrawnOneByOne(int items, const std::vector<GpSolidFill*>& colours) {
    Canvas canvas(kWidth, kHeight);
    DrawScene(canvas, font, items, colours, true);
    return canvas.Pixels();
  }

  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  std::vector<GpFont*> fonts;
  std::vector<GpSolidFill*> brushes;
  std::vector<GpPen*> pens;
  GpStringFormat* vertical = nullptr;
};

// Batches drawn each way since the start.
struct Drawn {
  size_t in_order = standin::testing::BatchesDrawnInOrder();
  size_t in_bands = standin::testing::BatchesDrawnInBands();
  size_t behind = standin::testing::BatchesDrawnBehind();
  Drawn Since(const Drawn& before) const {
    Drawn since = *this;
    since.in_order -= before.in_order, since.in_bands -= before.in_bands;
    since.behind -= before.behind;
    return since;
  }
};

// A scene of so many calls that its kept items take one way of drawing them,
// from the sizes that decide it. About 9 calls in 10 keep an item.
struct Way {
  const char* name;
  int (*calls)(const standin::testing::KeptDrawingSizes&);
  bool (*took)(const Drawn&);
};

class PendingScene : public Pending, public ::testing::WithParamInterface<Way> {};

TEST_P(PendingScene, LeavesThePixelsOfDrawingEachCallInTurn) {
  const int calls = GetParam().calls(standin::testing::KeptDrawingThresholds());
  const Drawn before;
  Canvas canvas(kWidth, kHeight);
  DrawScene(canvas, font, calls, brushes);
  const std::vector<ARGB> kept = canvas.Pixels();
  const Drawn drawn = Drawn().Since(before);
  EXPECT_EQ(kept, DrawnOneByOne(calls, brushes));
  if (standin::testing::DrawingThreads() > 1) {
    EXPECT_TRUE(GetParam().took(drawn))
        << calls << " calls: " << drawn.in_order << " in order, " << drawn.in_bands << " in bands, "
        << drawn.behind << " behind";
  }
}

// Drawn at once; kept and drawn in order; a batch and a short rest after it;
// and past the first, smaller batches, while they are drawn behind the
// calls, glyphs never seen before keep coming, so those batches wait to be
// learnt.
INSTANTIATE_TEST_SUITE_P(
    Ways, PendingScene,
    ::testing::Values(
        Way{"DrawnAtOnce", [](const auto& sizes) { return sizes.drawn_at_once * 3 / 10; },
            [](const Drawn& drawn) { return drawn.in_order + drawn.in_bands + drawn.behind == 0; }},
        Way{"KeptAndDrawnInOrder",
            [](const auto& sizes) {
              return sizes.drawn_at_once + sizes.first_batch_items * 9 / 10;
            },
            [](const Drawn& drawn) { return drawn.in_order == 1 && drawn.in_bands == 0; }},
        Way{"ABatchAndAShortRest",
            [](const auto& sizes) {
              return sizes.drawn_at_once +
                     (sizes.first_batch_items + 4 * sizes.in_bands_after_batches_from) * 6 / 5;
            },
            [](const Drawn& drawn) {
              return drawn.in_bands + drawn.behind == 2 && drawn.in_order == 0;
            }},
        Way{"BatchesBehindTheCalls",
            [](const auto& sizes) {
              return sizes.first_batches * sizes.first_batch_items + sizes.batch_items * 2;
            },
            [](const Drawn& drawn) { return drawn.in_bands + drawn.behind >= 6; }}),
    [](const auto& info) { return std::string(info.param.name); });

// Kept drawing that fails: sharing a batch out (behind the calls or on the
// drawing thread) falls back to drawing it in order, with the same pixels;
// when drawing in order fails as well, the read that drew it reports
// OutOfMemory, and the bitmap goes on drawing after it.
struct Failure {
  const char* name;
  int calls;
  int failing_shares, failing_orders;
  size_t in_order;  // batches drawn in order
  Status read;      // what reading the pixels returns
};

class PendingFailure : public Pending, public ::testing::WithParamInterface<Failure> {
 protected:
  ~PendingFailure() override { standin::testing::ResetFaults(); }
};

TEST_P(PendingFailure, FallsBackToDrawingInOrderOrReportsOutOfMemory) {
  if (standin::testing::DrawingThreads() == 1) GTEST_SKIP() << "one thread keeps nothing";
  const Failure& failure = GetParam();
  const int calls =
      failure.calls * standin::testing::KeptDrawingThresholds().first_batch_items / 10;
  Canvas canvas(kWidth, kHeight);
  standin::testing::FailKeptDrawing(failure.failing_shares, failure.failing_orders);
  const Drawn before;
  DrawScene(canvas, font, calls, brushes);
  ARGB pixel = 0;
  EXPECT_EQ(GdipBitmapGetPixel(canvas.bitmap, 0, 0, &pixel), failure.read);
  const Drawn drawn = Drawn().Since(before);
  standin::testing::ResetFaults();
  if (standin::testing::DrawingThreads() > 1) {
    EXPECT_EQ(drawn.in_order, failure.in_order);
  }
  if (failure.read == Ok) {
    EXPECT_EQ(canvas.Pixels(), DrawnOneByOne(calls, brushes));
  }
  ASSERT_EQ(GdipGraphicsClear(canvas.graphics, kWhite), Ok);
  DrawScene(canvas, font, calls, brushes);
  EXPECT_EQ(canvas.Pixels(), DrawnOneByOne(calls, brushes));
}

// Calls in tenths of a first batch.
INSTANTIATE_TEST_SUITE_P(Failures, PendingFailure,
                         ::testing::Values(Failure{"OneRunOfABatch", 14, 1, 0, 0, Ok},
                                           Failure{"EverySharingOut", 50, 1 << 20, 0, 5, Ok},
                                           Failure{"DrawingInOrder", 2, 0, 1, 1, OutOfMemory},
                                           Failure{"SharingOutThenInOrder", 14, 1 << 20, 1 << 20, 2,
                                                   OutOfMemory}),
                         [](const auto& info) { return std::string(info.param.name); });

// A frame again, as a drag draws it: its glyphs are known, so its full
// batches are drawn behind the calls, but for one label in a colour not seen
// before. The batch it is in waits to be learnt, and so must every batch
// after it, known or not. Dots and few labels on a wide canvas, so that most
// of every batch still shows at the end and the order of batches tells.
TEST_F(Pending, ABatchThatMustLearnHoldsBackTheBatchesAfterIt) {
  if (standin::testing::DrawingThreads() == 1) GTEST_SKIP() << "one thread keeps nothing";
  constexpr int kWide = 1000, kHigh = 600, kItems = 160000, kUnseenAt = 60000;
  GpSolidFill* unseen = nullptr;
  ASSERT_EQ(GdipCreateSolidFill(0xFF00A0A0u, &unseen), Ok);
  auto frame = [&](Canvas& canvas, bool with_unseen, bool read_after_each) {
    std::mt19937 random(7);
    for (int i = 0; i < kItems; ++i) {
      if (read_after_each) canvas.At(0, 0);
      const int x = static_cast<int>(random() % kWide), y = static_cast<int>(random() % kHigh);
      if (i % 100 != 0) {
        ASSERT_EQ(GdipDrawLineI(canvas.graphics, pens[i % 3], x, y, x, y), Ok);
        continue;
      }
      const char16_t* text = i % 300 == 0 ? u"1024" : i % 300 == 100 ? u"-77" : u"365";
      GpSolidFill* brush = with_unseen && i == kUnseenAt ? unseen : brushes[i / 100 % 3];
      const RectF origin(static_cast<REAL>(x), static_cast<REAL>(y), 0, 0);
      ASSERT_EQ(GdipDrawString(canvas.graphics, text, -1, font, &origin, nullptr, brush), Ok);
    }
  };
  Canvas canvas(kWide, kHigh);
  frame(canvas, false, false);
  canvas.At(0, 0);
  ASSERT_EQ(GdipGraphicsClear(canvas.graphics, kWhite), Ok);
  const size_t behind_before = standin::testing::BatchesDrawnBehind();
  frame(canvas, true, false);
  const std::vector<ARGB> kept = canvas.Pixels();
  EXPECT_GE(standin::testing::BatchesDrawnBehind() - behind_before, 1u);

  Canvas one_by_one(kWide, kHigh);
  frame(one_by_one, true, true);
  EXPECT_EQ(kept, one_by_one.Pixels());
  GdipDeleteBrush(unseen);
}

// Labels in runs of two fonts of different sizes, in one batch: each is
// kept with its own font, whether it follows its own font or the other.
TEST_F(Pending, LabelsInTwoFontsInTurnAreEachDrawnInTheirOwn) {
  GpFont* big = NewFont(14);
  auto frame = [&](Canvas& canvas, bool read_after_each) {
    for (int i = 0; i < 6000; ++i) {
      if (read_after_each) canvas.At(0, 0);
      std::u16string text;
      for (const char c : std::to_string(i)) text.push_back(static_cast<char16_t>(c));
      const RectF origin(static_cast<REAL>(i * 37 % kWidth), static_cast<REAL>(i * 53 % kHeight), 0,
                         0);
      ASSERT_EQ(GdipDrawString(canvas.graphics, text.c_str(), -1, i / 3 % 2 ? big : font, &origin,
                               nullptr, brushes[i % 3]),
                Ok);
    }
  };
  Canvas kept(kWidth, kHeight), one_by_one(kWidth, kHeight);
  frame(kept, false);
  frame(one_by_one, true);
  EXPECT_EQ(kept.Pixels(), one_by_one.Pixels());
}

TEST_F(Pending, EveryWayOfReadingThePixelsSeesAllThatWasDrawn) {
  constexpr int kItems = 20000;
  const std::vector<ARGB> expected = DrawnOneByOne(kItems, brushes);
  UINT count = 0, size = 0;
  ASSERT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
  std::vector<char> buffer(size);
  auto* encoders = reinterpret_cast<ImageCodecInfo*>(buffer.data());
  ASSERT_EQ(GdipGetImageEncoders(count, size, encoders), Ok);
  const CLSID* png = nullptr;
  for (UINT i = 0; i < count; ++i) {
    if (QString::fromUtf16(encoders[i].MimeType) == "image/png") png = &encoders[i].Clsid;
  }
  ASSERT_TRUE(png);

  struct Reader {
    const char* name;
    std::function<std::vector<ARGB>(Canvas&, GpFont*)> read;
  };
  const Reader readers[] = {
      {"pixel by pixel", [](Canvas& canvas, GpFont*) { return canvas.Pixels(); }},
      {"drawn into another bitmap",
       [](Canvas& canvas, GpFont*) {
         Canvas copy(kWidth, kHeight, kGreen);
         EXPECT_EQ(GdipDrawImageI(copy.graphics, canvas.bitmap, 0, 0), Ok);
         return copy.Pixels();
       }},
      {"saved to a file",
       [png](Canvas& canvas, GpFont*) {
         EXPECT_EQ(GdipSaveImageToFile(canvas.bitmap, u"pending.png", png, nullptr), Ok);
         const QImage saved = QImage("pending.png").convertToFormat(QImage::Format_ARGB32);
         std::vector<ARGB> pixels;
         for (int y = 0; y < saved.height(); ++y) {
           for (int x = 0; x < saved.width(); ++x) pixels.push_back(saved.pixel(x, y));
         }
         return pixels;
       }},
      {"after its graphics are deleted",
       [](Canvas& canvas, GpFont*) {
         EXPECT_EQ(GdipDeleteGraphics(canvas.graphics), Ok);
         EXPECT_EQ(GdipGetImageGraphicsContext(canvas.bitmap, &canvas.graphics), Ok);
         return canvas.Pixels();
       }},
      {"after the font is deleted",
       [this](Canvas& canvas, GpFont* used) {
         std::erase(fonts, used);
         EXPECT_EQ(GdipDeleteFont(used), Ok);
         return canvas.Pixels();
       }},
  };
  for (const Reader& reader : readers) {
    SCOPED_TRACE(reader.name);
    Canvas canvas(kWidth, kHeight);
    GpFont* own = NewFont();
    DrawScene(canvas, own, kItems, brushes);
    EXPECT_EQ(reader.read(canvas, own), expected);
  }
}

TEST_F(Pending, AClearCoversWhatWasPendingAndWhatFollowsIsDrawn) {
  Canvas canvas(kWidth, kHeight);
  DrawScene(canvas, font, 20000, brushes);
  ASSERT_EQ(GdipGraphicsClear(canvas.graphics, kWhite), Ok);
  DrawScene(canvas, font, 300, brushes);
  EXPECT_EQ(canvas.Pixels(), DrawnOneByOne(300, brushes));
}

// A drag over a big hall: every frame kept, shared out and read again in
// the memory the first frames took.
TEST_F(Pending, FrameAfterFrameTakesNoMoreMemory) {
  Canvas canvas(kWidth, kHeight);
  long warm_kib = 0;
  for (int frame = 0; frame < 30; ++frame) {
    DrawScene(canvas, font, 30000, brushes);
    canvas.At(0, 0);
    if (frame == 4) warm_kib = MemoryKiB();
  }
  EXPECT_LE(MemoryKiB() - warm_kib, 512);
}

// More colours than the glyph caches hold: they start again while the
// threads' share is worked out, which must not leave any label out.
TEST_F(Pending, LabelsInMoreColoursThanTheCachesHoldAreAllDrawn) {
  std::vector<GpSolidFill*> colours;
  for (int i = 0; i < 600; ++i) {
    GpSolidFill* brush = nullptr;
    ASSERT_EQ(GdipCreateSolidFill(0xFF000000u | (i * 0x0B3D71u & 0xFFFFFF), &brush), Ok);
    colours.push_back(brush);
  }
  Canvas canvas(kWidth, kHeight);
  DrawScene(canvas, font, 20000, colours);
  EXPECT_EQ(canvas.Pixels(), DrawnOneByOne(20000, colours));
  for (GpSolidFill* brush : colours) GdipDeleteBrush(brush);
}

}  // namespace
