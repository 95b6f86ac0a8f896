/*
 * Builds the shared font, brushes and pens, and frees them again. CreatePalette fills the globals
 * through helpers that allocate a wrapper and then its GDI+ handle; a failure leaves a null behind
 * and the remaining entries are still made. DeletePalette frees handles before wrappers and does
 * not clear the globals, so nothing may draw with them afterwards.
 */
#include "frame/palette.h"

#include "frame/wide_text.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

FontObject* FontSmall = nullptr;
BrushObject* BrushRed = nullptr;
BrushObject* BrushBlue = nullptr;
BrushObject* BrushBlack = nullptr;
PenObject* PenDarkGrey = nullptr;
PenObject* PenRed = nullptr;
PenObject* PenGreen = nullptr;
GraphicsObject* g_target = nullptr;

namespace {

constexpr REAL kFontPoints = 8.0f;

// Fetched the first time a font needs it and kept for the whole run; never deleted.
GpFontFamily* GenericSansSerif() {
  static GpFontFamily* family = nullptr;
  // A failed fetch leaves the pointer null, so the next call tries again.
  if (!family) GdipGetGenericFontFamilySansSerif(&family);
  return family;
}

GpFont* CreateSmallFont() {
  GpFontFamily* named = nullptr;
  GpFontFamily* family = nullptr;
  if (GdipCreateFontFamilyFromName(WIDE("Times New Roman"), nullptr, &named) == Ok) {
    family = named;
  } else {
    family = GenericSansSerif();
  }
  GpFont* font = nullptr;
  // A family that was found can still refuse the regular style, so the generic family gets a
  // second chance here.
  if (family && GdipCreateFont(family, kFontPoints, FontStyleRegular, UnitPoint, &font) != Ok) {
    font = nullptr;
    GpFontFamily* fallback = GenericSansSerif();
    if (fallback) GdipCreateFont(fallback, kFontPoints, FontStyleRegular, UnitPoint, &font);
  }
  // Only the family opened by name belongs to this call; the generic one is shared through the
  // static and must survive.
  if (named) GdipDeleteFontFamily(named);
  return font;
}

BrushObject* CreateBrush(ARGB color) {
  BrushObject* brush = AllocateObject<BrushObject>();
  if (brush) GdipCreateSolidFill(color, &brush->handle);
  return brush;
}

PenObject* CreatePen(ARGB color) {
  PenObject* pen = AllocateObject<PenObject>();
  if (pen) GdipCreatePen1(color, 1.0f, UnitWorld, &pen->handle);
  return pen;
}

void DeleteBrush(BrushObject* brush) {
  if (!brush) return;
  GdipDeleteBrush(brush->handle);
  GdipFree(brush);
}

void DeletePen(PenObject* pen) {
  if (!pen) return;
  GdipDeletePen(pen->handle);
  GdipFree(pen);
}

}  // namespace

void CreatePalette() {
  FontSmall = AllocateObject<FontObject>();
  if (FontSmall) FontSmall->handle = CreateSmallFont();
  // Colours are 0xAARRGGBB: the leading FF makes each opaque, and 0xFF3C3C3C has all three
  // channels at 60.
  BrushRed = CreateBrush(0xFFFF0000);
  BrushBlue = CreateBrush(0xFF0000FF);
  BrushBlack = CreateBrush(0xFF000000);
  PenDarkGrey = CreatePen(0xFF3C3C3C);
  PenRed = CreatePen(0xFFFF0000);
  PenGreen = CreatePen(0xFF00FF00);
}

void DeletePalette() {
  if (FontSmall) {
    GdipDeleteFont(FontSmall->handle);
    GdipFree(FontSmall);
  }
  DeleteBrush(BrushRed);
  DeleteBrush(BrushBlue);
  DeleteBrush(BrushBlack);
  DeletePen(PenDarkGrey);
  DeletePen(PenRed);
  DeletePen(PenGreen);
}
