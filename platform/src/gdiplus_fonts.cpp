// Font families and fonts, resolved through Qt's font database.
#include <QFontDatabase>
#include <QFontInfo>

#include <utility>

#include "application.h"
#include "gdiplus_faults.h"
#include "gdiplus_objects.h"

namespace Gdiplus::DllExports {

namespace {

// Faces with the same metrics as the platform's own, so that text takes the
// same room everywhere, whether or not the platform's faces are installed.
QString MetricTwin(const QString& name) {
  static const std::pair<QLatin1StringView, QLatin1StringView> kTwins[] = {
      {QLatin1StringView("Times New Roman"), QLatin1StringView("Liberation Serif")},
      {QLatin1StringView("Arial"), QLatin1StringView("Liberation Sans")},
      {QLatin1StringView("Courier New"), QLatin1StringView("Liberation Mono")},
  };
  for (const auto& [family, twin] : kTwins) {
    if (name.compare(family, Qt::CaseInsensitive) == 0) return twin;
  }
  return name;
}

// The installed family of that name as the font database spells it; empty when there is none.
QString InstalledFamily(const QString& name) {
  for (const QString& family : QFontDatabase::families()) {
    // "Nimbus Roman [urw]": the foundry in brackets is no part of the name.
    const QString bare = family.section(QLatin1StringView(" ["), 0, 0);
    if (bare.compare(name, Qt::CaseInsensitive) == 0) return bare;
  }
  return {};
}

// Pixels per unit at 96 dpi, world units being pixels; 0 for a unit fonts cannot use.
qreal PixelsPer(INT unit) {
  switch (unit) {
    case UnitWorld:
    case UnitPixel:
      return 1;
    case UnitPoint:
      return 96.0 / 72.0;
    case UnitInch:
      return 96;
    case UnitDocument:
      return 96.0 / 300.0;
    case UnitMillimeter:
      return 96.0 / 25.4;
    default:
      return 0;
  }
}

// Far beyond any text on a screen, and small enough for Qt's whole-pixel sizes.
constexpr qreal kLargestPixels = 1 << 15;

}  // namespace

GpStatus WINGDIPAPI GdipCreateFontFamilyFromName(const WCHAR* name, GpFontCollection* collection,
                                                 GpFontFamily** family) {
  // Only the system's collection exists here.
  if (!name || collection || !family) return InvalidParameter;
  standin::EnsureQtApplication();
  const QString requested = QString::fromUtf16(name);
  const QString installed = InstalledFamily(MetricTwin(requested));
  if (installed.isEmpty() || standin::IsFamilyHidden(requested) ||
      standin::IsFamilyHidden(installed)) {
    return FontFamilyNotFound;
  }
  *family = new GpFontFamily{installed};
  return Ok;
}

GpStatus WINGDIPAPI GdipGetGenericFontFamilySansSerif(GpFontFamily** family) {
  if (!family) return InvalidParameter;
  standin::EnsureQtApplication();
  // The face fontconfig picks for "sans-serif".
  static GpFontFamily sans{QFontInfo(QFont(QStringLiteral("sans-serif"))).family(), true};
  *family = &sans;
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteFontFamily(GpFontFamily* family) {
  if (!family) return InvalidParameter;
  if (!family->shared) delete family;
  return Ok;
}

GpStatus WINGDIPAPI GdipCreateFont(const GpFontFamily* family, REAL em_size, INT style, Unit unit,
                                   GpFont** font) {
  if (!family || !font) return InvalidParameter;
  const qreal pixels = em_size * PixelsPer(unit);
  if (!(pixels > 0 && pixels <= kLargestPixels)) return InvalidParameter;
  standin::EnsureQtApplication();
  QFont face(family->name);
  face.setBold(style & FontStyleBold);
  face.setItalic(style & FontStyleItalic);
  face.setUnderline(style & FontStyleUnderline);
  face.setStrikeOut(style & FontStyleStrikeout);
  *font = new GpFont{family->name, standin::TextLayouts(face, pixels)};
  return Ok;
}

GpStatus WINGDIPAPI GdipDeleteFont(GpFont* font) {
  if (!font) return InvalidParameter;
  standin::PendingDrawing::FlushAll();  // pending text may be drawn in it
  delete font;
  return Ok;
}

}  // namespace Gdiplus::DllExports
