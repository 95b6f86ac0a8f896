// Start-up, the allocator, bitmap sizes, and calls given no object.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <climits>
#include <functional>
#include <string>

#include "standin/testing.h"

#include "support/gdiplus_objects.h"
#include "support/gdiplus_suite.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Covers the edges of the flat GDI+ interface: start-up and its token, allocation, bitmap
// dimensions, and calls given a null argument. The null tests are a table of small functions run
// by a single test body that expects InvalidParameter from each. Entries that need a valid object
// beside the null one borrow it from one shared set, built on first use and reused by later tests.
// Testing hooks make start-up or chosen allocations fail on demand.
class Handles : public GdiplusSuite {};

TEST_F(Handles, StartupChecksItsInputAndGivesAToken) {
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  EXPECT_EQ(GdiplusStartup(&token, nullptr, nullptr), InvalidParameter);
  // Two refusals in a row, first for a missing input and then for version 2; the single check
  // below proves that neither wrote a token.
  input.GdiplusVersion = 2;
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), UnsupportedGdiplusVersion);
  EXPECT_EQ(token, 0u);
  input.GdiplusVersion = 1;
  ASSERT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
  EXPECT_NE(token, 0u);
  // Ends the session that the token stands for.
  GdiplusShutdown(token);
}

TEST_F(Handles, InjectedStartupFailureHitsTheNextStartupOnly) {
  GdiplusStartupInput input;
  ULONG_PTR token = 0;
  // The default input already asks for version 1, so the injected failure is the only cause of the
  // error. The second call is identical and succeeds, which shows that the failure is used up by
  // one start-up.
  standin::testing::FailNextGdiplusStartup();
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), GenericError);
  EXPECT_EQ(GdiplusStartup(&token, &input, nullptr), Ok);
}

TEST_F(Handles, AllocFailsExactlyTheListedCalls) {
  // Indices start at 0 and count allocations from this point: calls 0, 2 and 3 return null while
  // 1, 4 and 5 succeed.
  standin::testing::FailGdipAllocCalls({0, 2, 3});
  for (int call = 0; call < 6; ++call) {
    void* memory = GdipAlloc(16);
    EXPECT_EQ(memory == nullptr, call == 0 || call == 2 || call == 3) << "call " << call;
    GdipFree(memory);
  }
  // An empty list ends the injection, so that later allocations succeed again.
  standin::testing::FailGdipAllocCalls({});
  void* memory = GdipAlloc(16);
  EXPECT_NE(memory, nullptr);
  GdipFree(memory);
}

// With a pointer returned even for 0 bytes, a null result can be read as failure and nothing else.
TEST_F(Handles, AllocOfNothingIsStillAPointer) {
  void* memory = GdipAlloc(0);
  EXPECT_NE(memory, nullptr);
  GdipFree(memory);
}

struct BadSize {
  INT width, height;
  // Differs by cause: a zero or negative side is a bad argument, while a positive size too big to
  // hold is a lack of memory.
  Status expected;
};

class BitmapSize : public Handles, public ::testing::WithParamInterface<BadSize> {};

TEST_P(BitmapSize, FailsAndLeavesTheHandleNull) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(GetParam().width, GetParam().height, 0, PixelFormat32bppARGB,
                                      nullptr, &bitmap),
            GetParam().expected);
  EXPECT_EQ(bitmap, nullptr);
}

// Each side has to be checked by itself, since INT_MIN times INT_MIN is positive. 100000 x 100000
// at 4 bytes a pixel is 40,000,000,000 bytes, too many for 32 bits, and INT_MAX x INT_MAX needs
// just under 2^64 bytes, more than a signed 64-bit size can hold.
INSTANTIATE_TEST_SUITE_P(Sizes, BitmapSize,
                         ::testing::Values(BadSize{0, 0, InvalidParameter},
                                           BadSize{0, 10, InvalidParameter},
                                           BadSize{10, 0, InvalidParameter},
                                           BadSize{-1, 10, InvalidParameter},
                                           BadSize{10, -1, InvalidParameter},
                                           BadSize{INT_MIN, INT_MIN, InvalidParameter},
                                           BadSize{100000, 100000, OutOfMemory},
                                           BadSize{INT_MAX, INT_MAX, OutOfMemory}));

TEST_F(Handles, NewBitmapIsTransparentBlackOfItsSize) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(7, 5, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  ASSERT_NE(bitmap, nullptr);
  UINT width = 0, height = 0;
  EXPECT_EQ(GdipGetImageWidth(bitmap, &width), Ok);
  EXPECT_EQ(GdipGetImageHeight(bitmap, &height), Ok);
  EXPECT_EQ(width, 7u);
  EXPECT_EQ(height, 5u);
  for (INT y = 0; y < 5; ++y) {
    for (INT x = 0; x < 7; ++x) {
      // Starts at 1 so that a call which returns Ok without writing cannot pass for transparent
      // black.
      ARGB color = 1;
      ASSERT_EQ(GdipBitmapGetPixel(bitmap, x, y, &color), Ok);
      EXPECT_EQ(color, 0u) << x << "," << y;
    }
  }
  ARGB color = 1;
  // Valid columns are 0 to 6, so 7 is the first one outside; the next call tries a negative row.
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 7, 0, &color), InvalidParameter);
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 0, -1, &color), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
}

TEST_F(Handles, RefusedBitmapKindsLeaveTheHandleNull) {
  BYTE memory[64] = {};
  GpBitmap* bitmap = nullptr;
  // The stride fits, as 4 pixels of 4 bytes make 16 and 4 rows make 64, so it is the caller's own
  // pixel memory that gets refused.
  EXPECT_NE(GdipCreateBitmapFromScan0(4, 4, 16, PixelFormat32bppARGB, memory, &bitmap), Ok);
  // Clearing the alpha flag leaves a format value other than PixelFormat32bppARGB. Both cases ask
  // only for some failure, not a particular status.
  EXPECT_NE(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB & ~PixelFormatAlpha, nullptr,
                                      &bitmap),
            Ok);
  // One check serves both calls, because neither may set the handle.
  EXPECT_EQ(bitmap, nullptr);
}

// Every call kind, given a null object (or a null place for its result) where
// it needs one, fails with InvalidParameter and leaves its result untouched.
struct NullCase {
  // Becomes the test's name suffix, so each must be unique and free of spaces and punctuation.
  std::string name;
  // Runs inside the test body, not while the table is built, so the shared objects are not created
  // until a test needs them.
  std::function<Status()> call;
};

class NullHandle : public Handles, public ::testing::WithParamInterface<NullCase> {};

TEST_P(NullHandle, IsAnInvalidParameter) { EXPECT_EQ(GetParam().call(), InvalidParameter); }

// Live objects for the calls that need one valid argument beside the null one.
struct Objects : GdiplusObjects {
  // Order matters: the graphics is made from the bitmap and the font from the family, so each
  // source comes first.
  Objects() {
    GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipGetGenericFontFamilySansSerif(&family);
    GdipCreateFont(family, 8, FontStyleRegular, UnitPoint, &font);
    GdipCreatePen1(0xFF000000, 1, UnitWorld, &pen);
    GdipCreateSolidFill(0xFF000000, &brush);
  }
  // Needed to create the font, and kept because the table also wants a valid family beside a null
  // font result.
  GpFontFamily* family = nullptr;
};

// Built by the first caller and handed to all later ones, so whatever a test draws on the bitmap
// remains for the next. A test that looks at pixels has to clear it first.
Objects& Live() {
  static Objects* objects = new Objects;  // kept to the end, like the application's palette
  return *objects;
}

// A call that also reports whether it wrote its result.
template <typename T>
Status Untouched(std::function<Status(T**)> call) {
  // An invented address that is compared but never dereferenced. Starting from null instead would
  // miss a call that wrote null into its result.
  T* sentinel = reinterpret_cast<T*>(0x10);
  T* result = sentinel;
  const Status status = call(&result);
  EXPECT_EQ(result, sentinel) << "the result was written";
  return status;
}

// A valid origin for the text calls, so that the null beside it is the only thing wrong.
const RectF kOrigin(1, 1, 0, 0);
// Gives the save calls a non-null class identifier. The null image or file name must be reported
// as InvalidParameter, not as the UnknownImageFormat that a failed encoder lookup gives.
const CLSID kNoClsid{};

INSTANTIATE_TEST_SUITE_P(
    Calls, NullHandle,
    ::testing::Values(
        NullCase{"StartupToken",
                 [] {
                   // A default input is valid by itself, which leaves the null token pointer as
                   // the only fault.
                   GdiplusStartupInput input;
                   return GdiplusStartup(nullptr, &input, nullptr);
                 }},
        NullCase{"CreateFromHDC",
                 [] {
                   // Passes through Untouched, which also fails the test if the refused call
                   // changed its result pointer.
                   return Untouched<GpGraphics>(
                       [](GpGraphics** g) { return GdipCreateFromHDC(nullptr, g); });
                 }},
        NullCase{"CreateFromHDCOut",
                 [] { return GdipCreateFromHDC(reinterpret_cast<HDC>(0x10), nullptr); }},
        NullCase{"ImageGraphicsContext",
                 [] {
                   return Untouched<GpGraphics>(
                       [](GpGraphics** g) { return GdipGetImageGraphicsContext(nullptr, g); });
                 }},
        NullCase{"ImageGraphicsContextOut",
                 [] { return GdipGetImageGraphicsContext(Live().bitmap, nullptr); }},
        NullCase{"DeleteGraphics", [] { return GdipDeleteGraphics(nullptr); }},
        NullCase{"CreateBitmapOut",
                 [] {
                   // Size and format are the ones the shared bitmap uses successfully, so only the
                   // missing result place can be refused.
                   return GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr,
                                                    nullptr);
                 }},
        NullCase{"DisposeImage", [] { return GdipDisposeImage(nullptr); }},
        NullCase{"ImageWidth",
                 [] {
                   // A real variable takes the result, so the null image is what the call objects
                   // to.
                   UINT width = 0;
                   return GdipGetImageWidth(nullptr, &width);
                 }},
        NullCase{"ImageWidthOut", [] { return GdipGetImageWidth(Live().bitmap, nullptr); }},
        NullCase{"ImageHeight",
                 [] {
                   UINT height = 0;
                   return GdipGetImageHeight(nullptr, &height);
                 }},
        NullCase{"ImageHeightOut", [] { return GdipGetImageHeight(Live().bitmap, nullptr); }},
        NullCase{"GetPixel",
                 [] {
                   ARGB color = 0;
                   return GdipBitmapGetPixel(nullptr, 0, 0, &color);
                 }},
        NullCase{"GetPixelOut", [] { return GdipBitmapGetPixel(Live().bitmap, 0, 0, nullptr); }},
        NullCase{"Clear", [] { return GdipGraphicsClear(nullptr, 0xFF000000); }},
        NullCase{"DrawImageGraphics", [] { return GdipDrawImageI(nullptr, Live().bitmap, 0, 0); }},
        NullCase{"DrawImageImage", [] { return GdipDrawImageI(Live().graphics, nullptr, 0, 0); }},
        NullCase{"DrawLineGraphics", [] { return GdipDrawLineI(nullptr, Live().pen, 0, 0, 3, 3); }},
        NullCase{"DrawLinePen", [] { return GdipDrawLineI(Live().graphics, nullptr, 0, 0, 3, 3); }},
        NullCase{"DrawStringGraphics",
                 [] {
                   return GdipDrawString(nullptr, u"1", -1, Live().font, &kOrigin, nullptr,
                                         Live().brush);
                 }},
        NullCase{"DrawStringText",
                 [] {
                   // Length -1 means that the text ends at its terminator, which cannot be looked
                   // for in a null string.
                   return GdipDrawString(Live().graphics, nullptr, -1, Live().font, &kOrigin,
                                         nullptr, Live().brush);
                 }},
        NullCase{"DrawStringFont",
                 [] {
                   return GdipDrawString(Live().graphics, u"1", -1, nullptr, &kOrigin, nullptr,
                                         Live().brush);
                 }},
        NullCase{"DrawStringRect",
                 [] {
                   // The rectangle is required even though it may be empty, while the null string
                   // format after it is allowed and used by successful draws too.
                   return GdipDrawString(Live().graphics, u"1", -1, Live().font, nullptr, nullptr,
                                         Live().brush);
                 }},
        NullCase{"DrawStringBrush",
                 [] {
                   return GdipDrawString(Live().graphics, u"1", -1, Live().font, &kOrigin, nullptr,
                                         nullptr);
                 }},
        NullCase{"CreateStringFormatOut", [] { return GdipCreateStringFormat(0, 0, nullptr); }},
        NullCase{"DeleteStringFormat", [] { return GdipDeleteStringFormat(nullptr); }},
        NullCase{"FamilyFromNameName",
                 [] {
                   // The second null is the font collection, which ordinary successful lookups
                   // leave null as well; the name is the one at fault.
                   return Untouched<GpFontFamily>([](GpFontFamily** family) {
                     return GdipCreateFontFamilyFromName(nullptr, nullptr, family);
                   });
                 }},
        NullCase{"FamilyFromNameOut",
                 [] { return GdipCreateFontFamilyFromName(u"Arial", nullptr, nullptr); }},
        NullCase{"GenericSansOut", [] { return GdipGetGenericFontFamilySansSerif(nullptr); }},
        NullCase{"DeleteFontFamily", [] { return GdipDeleteFontFamily(nullptr); }},
        NullCase{"CreateFontFamily",
                 [] {
                   return Untouched<GpFont>([](GpFont** font) {
                     // Size, style and unit are valid, so the refusal has to come from the null
                     // family.
                     return GdipCreateFont(nullptr, 8, FontStyleRegular, UnitPoint, font);
                   });
                 }},
        NullCase{
            "CreateFontOut",
            [] { return GdipCreateFont(Live().family, 8, FontStyleRegular, UnitPoint, nullptr); }},
        NullCase{"DeleteFont", [] { return GdipDeleteFont(nullptr); }},
        NullCase{"CreateSolidFillOut", [] { return GdipCreateSolidFill(0xFF000000, nullptr); }},
        NullCase{"DeleteBrush", [] { return GdipDeleteBrush(nullptr); }},
        NullCase{"CreatePenOut", [] { return GdipCreatePen1(0xFF000000, 1, UnitWorld, nullptr); }},
        NullCase{"DeletePen", [] { return GdipDeletePen(nullptr); }},
        NullCase{"EncodersSizeCount",
                 [] {
                   UINT size = 0;
                   return GdipGetImageEncodersSize(nullptr, &size);
                 }},
        NullCase{"EncodersSizeSize",
                 [] {
                   UINT count = 0;
                   return GdipGetImageEncodersSize(&count, nullptr);
                 }},
        NullCase{"EncodersBuffer",
                 [] {
                   UINT count = 0, size = 0;
                   // Real values are fetched first because a wrong count also gives
                   // InvalidParameter and would let the test pass without the buffer ever being
                   // checked.
                   GdipGetImageEncodersSize(&count, &size);
                   return GdipGetImageEncoders(count, size, nullptr);
                 }},
        NullCase{"SaveImage",
                 [] { return GdipSaveImageToFile(nullptr, u"null.png", &kNoClsid, nullptr); }},
        NullCase{"SaveFileName",
                 [] { return GdipSaveImageToFile(Live().bitmap, nullptr, &kNoClsid, nullptr); }},
        NullCase{"SaveClsid",
                 [] { return GdipSaveImageToFile(Live().bitmap, u"null.png", nullptr, nullptr); }}),
    [](const auto& info) { return info.param.name; });

TEST_F(Handles, NullCallsLeaveTheTargetAlone) {
  // The bitmap is shared, so it is set to a known state first. The colour is neither the black of
  // the shared pen and brush nor transparent, so any stray drawing would show.
  ASSERT_EQ(GdipGraphicsClear(Live().graphics, 0xFF204060), Ok);
  // Statuses are ignored, as the table above checks them; here only the pixels count. If drawn,
  // this line would cross the diagonal from (0, 0) to (3, 3).
  GdipDrawLineI(Live().graphics, nullptr, 0, 0, 3, 3);
  GdipDrawImageI(Live().graphics, nullptr, 0, 0);
  GdipDrawString(Live().graphics, u"8", -1, Live().font, &kOrigin, nullptr, nullptr);
  // The previous call lacks the brush and this one the font, so each draw has just one argument
  // missing.
  GdipDrawString(Live().graphics, u"8", -1, nullptr, &kOrigin, nullptr, Live().brush);
  for (INT y = 0; y < 4; ++y) {
    for (INT x = 0; x < 4; ++x) {
      // Starts at a value other than the expected colour, so a failed read is caught too.
      ARGB color = 0;
      GdipBitmapGetPixel(Live().bitmap, x, y, &color);
      EXPECT_EQ(color, 0xFF204060u) << x << "," << y;
    }
  }
}

}  // namespace
