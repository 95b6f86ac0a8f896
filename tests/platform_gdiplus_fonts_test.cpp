// Font families: the platform's names, missing families, the generic sans face.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QFontDatabase>
#include <QStringList>

#include <limits>
#include <string>
#include <vector>

#include "standin/testing.h"

#include "support/gdiplus_suite.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;
using standin::testing::DrawCall;

namespace {

// Checks how font families are looked up by name and how fonts made from them behave. The central
// helper draws one fixed string in a family's 8 point regular font and returns both the family
// name recorded by the draw trace and the bitmap's pixels, so tests can compare families by name
// and by look. Other tests hide families through testing hooks, whose effect lasts across lookups
// until it is lifted, or pass arguments that font creation must refuse.
class Fonts : public GdiplusSuite {};

// What text drawn in that family's font says it resolved to, and the pixels it drew.
struct Drawn {
  std::u16string family;
  std::vector<ARGB> pixels;
};

// Borrows the family: everything created here is deleted here, but the caller still owns the
// handle passed in.
Drawn DrawWith(GpFontFamily* family) {
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GpFont* font = nullptr;
  GpSolidFill* brush = nullptr;
  GdipCreateBitmapFromScan0(60, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GdipGetImageGraphicsContext(bitmap, &graphics);
  // Opaque white matters beyond looks: a test below decides whether text was drawn by comparing
  // with an all-white image.
  GdipGraphicsClear(graphics, 0xFFFFFFFF);
  EXPECT_EQ(GdipCreateFont(family, 8, FontStyleRegular, UnitPoint, &font), Ok);
  GdipCreateSolidFill(0xFF000000, &brush);
  // GDI+ treats a zero width and height as no layout limits, so the text is neither wrapped nor
  // cut to a box.
  const RectF origin(2, 2, 0, 0);
  // The trace encloses just this one draw, so it should hold a single call.
  standin::testing::BeginDrawTrace();
  EXPECT_EQ(GdipDrawString(graphics, u"Rag 42", -1, font, &origin, nullptr, brush), Ok);
  const std::vector<DrawCall> calls = standin::testing::EndDrawTrace();
  Drawn drawn;
  // With no call, or several, the name stays empty and the comparison with an expected family
  // fails instead of reading a missing element.
  if (calls.size() == 1) drawn.family = calls[0].fontFamily;
  // Stored row by row, 60 * 20 = 1200 values in total; pixel (x, y) is at y * 60 + x.
  for (INT y = 0; y < 20; ++y) {
    for (INT x = 0; x < 60; ++x) {
      ARGB color = 0;
      GdipBitmapGetPixel(bitmap, x, y, &color);
      drawn.pixels.push_back(color);
    }
  }
  GdipDeleteBrush(brush);
  GdipDeleteFont(font);
  // The graphics draws into the bitmap, so it goes first.
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
  return drawn;
}

// Looks the name up, draws, and deletes the family. The result holds its own copies of the name
// and pixels, so it stays valid afterwards.
Drawn DrawWith(const std::u16string& name) {
  GpFontFamily* family = nullptr;
  EXPECT_EQ(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family), Ok);
  Drawn drawn = DrawWith(family);
  GdipDeleteFontFamily(family);
  return drawn;
}

Status FamilyStatus(const std::u16string& name) {
  GpFontFamily* family = nullptr;
  const Status status = GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family);
  // A failed lookup yields no handle, so there is something to delete only on Ok.
  if (status == Ok) GdipDeleteFontFamily(family);
  return status;
}

struct Twin {
  std::u16string requested, resolved;
};

class Resolves : public Fonts, public ::testing::WithParamInterface<Twin> {};

// Draws once by each name. For Arial the trace must report Liberation Sans, and the pixels must
// equal those drawn by asking for Liberation Sans directly, so size and glyphs match as well as
// the name.
TEST_P(Resolves, ToTheInstalledFamilyWithTheSameMetrics) {
  const Drawn requested = DrawWith(GetParam().requested);
  const Drawn resolved = DrawWith(GetParam().resolved);
  EXPECT_EQ(requested.family, GetParam().resolved);
  EXPECT_EQ(requested.pixels, resolved.pixels);
}

// Two rows vary the letter case: the lookup ignores it, and the reported name keeps the installed
// spelling. DejaVu Sans resolves to itself.
INSTANTIATE_TEST_SUITE_P(Families, Resolves,
                         ::testing::Values(Twin{u"Times New Roman", u"Liberation Serif"},
                                           Twin{u"times new ROMAN", u"Liberation Serif"},
                                           Twin{u"Arial", u"Liberation Sans"},
                                           Twin{u"Courier New", u"Liberation Mono"},
                                           Twin{u"liberation serif", u"Liberation Serif"},
                                           Twin{u"DejaVu Sans", u"DejaVu Sans"}));

// Gives the pixel comparisons above their meaning: if every family drew alike, they would pass
// whatever the lookup chose.
TEST_F(Fonts, FamiliesLookDifferent) {
  EXPECT_NE(DrawWith(u"Liberation Serif").pixels, DrawWith(u"Liberation Mono").pixels);
}

TEST_F(Fonts, UnknownFamilyIsNotFoundAndLeavesTheHandleNull) {
  // "Times New Roman Bold" adds a style to a known family; a lookup that matched only the
  // beginning of the name would wrongly accept it.
  for (const std::u16string name : {u"No Such Family Here", u"", u"Times New Roman Bold"}) {
    GpFontFamily* family = nullptr;
    EXPECT_EQ(GdipCreateFontFamilyFromName(name.c_str(), nullptr, &family), FontFamilyNotFound);
    EXPECT_EQ(family, nullptr);
  }
}

TEST_F(Fonts, HiddenFamilyCountsAsMissing) {
  // Hiding the requested name does not touch the installed family behind it.
  standin::testing::HideFontFamily(u"Times New Roman");
  EXPECT_EQ(FamilyStatus(u"Times New Roman"), FontFamilyNotFound);
  EXPECT_EQ(FamilyStatus(u"Liberation Serif"), Ok);

  // Without its twin the platform's family is missing too.
  standin::testing::HideFontFamily(u"liberation serif");
  EXPECT_EQ(FamilyStatus(u"Times New Roman"), FontFamilyNotFound);
  EXPECT_EQ(FamilyStatus(u"Liberation Serif"), FontFamilyNotFound);
  EXPECT_EQ(FamilyStatus(u"Arial"), Ok);

  standin::testing::HideFontFamily(u"");
  // Ok here means that neither this name nor its twin is still hidden.
  EXPECT_EQ(FamilyStatus(u"Times New Roman"), Ok);
  standin::testing::HideFontFamily(u"Arial");
  // Must lift the hiding made on the previous line, or Arial would be missing below.
  standin::testing::ResetFaults();
  EXPECT_EQ(FamilyStatus(u"Arial"), Ok);
}

TEST_F(Fonts, GenericSansIsOneSharedInstalledFamily) {
  GpFontFamily* sans = nullptr;
  GpFontFamily* again = nullptr;
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&sans), Ok);
  ASSERT_NE(sans, nullptr);
  // Deleted between the two requests on purpose: the second must return the same pointer, and
  // drawing with it below must still work.
  EXPECT_EQ(GdipDeleteFontFamily(sans), Ok) << "deleting the shared family is harmless";
  ASSERT_EQ(GdipGetGenericFontFamilySansSerif(&again), Ok);
  EXPECT_EQ(again, sans);

  const Drawn drawn = DrawWith(sans);
  // Which family it is depends on the machine, so it only has to be one that Qt knows as
  // installed.
  EXPECT_TRUE(QFontDatabase::families().contains(QString::fromStdU16String(drawn.family)))
      << QString::fromStdU16String(drawn.family).toStdString();
  EXPECT_NE(drawn.pixels, std::vector<ARGB>(drawn.pixels.size(), 0xFFFFFFFF)) << "it draws text";
}

TEST_F(Fonts, FontOutlivesItsFamily) {
  GpFontFamily* family = nullptr;
  GpFont* font = nullptr;
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Times New Roman", nullptr, &family), Ok);
  ASSERT_EQ(GdipCreateFont(family, 8, FontStyleRegular, UnitPoint, &font), Ok);
  // The font must keep what it needs from the family, because it first draws after the family is
  // gone.
  ASSERT_EQ(GdipDeleteFontFamily(family), Ok);
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
  GpSolidFill* brush = nullptr;
  GdipCreateBitmapFromScan0(30, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GdipGetImageGraphicsContext(bitmap, &graphics);
  GdipCreateSolidFill(0xFF000000, &brush);
  const RectF origin(2, 2, 0, 0);
  EXPECT_EQ(GdipDrawString(graphics, u"7", -1, font, &origin, nullptr, brush), Ok);
  GdipDeleteBrush(brush);
  GdipDeleteGraphics(graphics);
  GdipDisposeImage(bitmap);
  EXPECT_EQ(GdipDeleteFont(font), Ok);
}

struct BadFont {
  // Used as the test's name suffix, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  REAL size;
  Unit unit;
};

class FontArguments : public Fonts, public ::testing::WithParamInterface<BadFont> {};

TEST_P(FontArguments, AreRefusedAndLeaveTheHandleNull) {
  GpFontFamily* family = nullptr;
  // A valid family leaves the size or the unit as the only reason for the refusal.
  ASSERT_EQ(GdipCreateFontFamilyFromName(u"Arial", nullptr, &family), Ok);
  GpFont* font = nullptr;
  EXPECT_EQ(GdipCreateFont(family, GetParam().size, FontStyleRegular, GetParam().unit, &font),
            InvalidParameter);
  EXPECT_EQ(font, nullptr);
  GdipDeleteFontFamily(family);
}

// A Unit holds 0 .. 7 only (its enumerators end at 6): 7 is the one value that names no unit.
INSTANTIATE_TEST_SUITE_P(
    Fonts, FontArguments,
    ::testing::Values(BadFont{"ZeroSize", 0, UnitPoint}, BadFont{"NegativeSize", -8, UnitPoint},
                      BadFont{"NotANumber", std::numeric_limits<REAL>::quiet_NaN(), UnitPixel},
                      BadFont{"Enormous", 1e30f, UnitPixel}, BadFont{"DisplayUnit", 8, UnitDisplay},
                      BadFont{"NoSuchUnit", 8, static_cast<Unit>(7)}),
    [](const auto& info) { return info.param.name; });

}  // namespace
