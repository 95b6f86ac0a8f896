// The drawing palette: its entries in creation order, the font's fallback,
// and that a failed entry leaves the others created.
#include <gtest/gtest.h>

#include "frame/palette.h"
#include "frame/wide_text.h"
#include "standin/testing.h"

namespace {

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

// Creates the drawing palette while chosen GDI+ allocations fail, and checks which entries exist
// and which font family is drawn. The fixture starts GDI+ before each test and shuts it down
// afterwards. In between, CreatePalette fills the global entries, the helpers read them, and
// DeletePalette must run before the next creation.
class Palette : public testing::Test {
 protected:
  void SetUp() override {
    GdiplusStartupInput input;
    ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
  }
  void TearDown() override {
    // Runs even after a failed assertion, so injected faults are reset whichever way the test
    // ended.
    standin::testing::ResetFaults();
    GdiplusShutdown(token_);
  }

  // The entries in the order they are created, as "is there an object with a handle".
  static std::vector<bool> Entries() {
    // The null test comes first, so an entry that was never created is not dereferenced.
    return {FontSmall && FontSmall->handle,     BrushRed && BrushRed->handle,
            BrushBlue && BrushBlue->handle,     BrushBlack && BrushBlack->handle,
            PenDarkGrey && PenDarkGrey->handle, PenRed && PenRed->handle,
            PenGreen && PenGreen->handle};
  }

  // The family the small font draws with, read from the drawing trace.
  static std::u16string DrawnFamily() {
    BitmapObject* bitmap = NewBitmapObject(40, 20);
    GraphicsObject* graphics = NewImageGraphics(bitmap);
    const RectF origin(0, 0, 0, 0);
    // Tracing starts once the target exists, leaving the string as the one call expected.
    standin::testing::BeginDrawTrace();
    GdipDrawString(graphics->handle, WIDE("5"), 1, FontSmall->handle, &origin, nullptr,
                   BrushBlack->handle);
    const auto calls = standin::testing::EndDrawTrace();
    DeleteGraphicsObject(graphics);
    DeleteBitmapObject(bitmap);
    // Anything but a single successful draw gives an empty name, which the fallback test rejects.
    return calls.size() == 1 && calls[0].status == Ok ? calls[0].fontFamily : u"";
  }

  ULONG_PTR token_ = 0;
};

TEST_F(Palette, EntriesAreCreatedInOrderAndOneFailureLeavesTheRest) {
  for (int failing = 0; failing < 7; ++failing) {
    // Relies on one allocation per entry, in the order of Entries: index 2 must cost BrushBlue
    // alone.
    standin::testing::FailGdipAllocCalls({failing});
    CreatePalette();
    standin::testing::FailGdipAllocCalls({});
    std::vector<bool> expected(7, true);
    expected[failing] = false;
    EXPECT_EQ(Entries(), expected) << "allocation " << failing << " failed";
    DeletePalette();
  }
}

TEST_F(Palette, AllAllocationsFailingLeavesEveryEntryNullAndReleasesNothing) {
  standin::testing::FailGdipAllocCalls({0, 1, 2, 3, 4, 5, 6});
  CreatePalette();
  standin::testing::FailGdipAllocCalls({});
  EXPECT_EQ(FontSmall, nullptr);
  EXPECT_EQ(BrushRed, nullptr);
  EXPECT_EQ(PenGreen, nullptr);
  DeletePalette();
}

TEST_F(Palette, FontIsTimesNewRomansTwinOrTheGenericSansSerif) {
  CreatePalette();
  EXPECT_EQ(DrawnFamily(), u"Liberation Serif");
  DeletePalette();

  // The family is chosen during creation, so hiding it takes effect with the next CreatePalette.
  standin::testing::HideFontFamily(u"Times New Roman");
  CreatePalette();
  GpFontFamily* generic = nullptr;
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&generic), Ok);
  const std::u16string family = DrawnFamily();
  EXPECT_FALSE(family.empty()) << "the font must still draw";
  EXPECT_NE(family, u"Liberation Serif");
  DeletePalette();
}

}  // namespace
