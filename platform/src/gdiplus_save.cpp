// Saving a bitmap to a file.
#include <QImageWriter>
#include <QSaveFile>

#include "gdiplus_encoders.h"
#include "gdiplus_objects.h"

namespace Gdiplus::DllExports {

namespace {

// Qt's PNG writer maps this to zlib's fastest level: a plan's picture, flat
// colours mostly, is written a third faster than at the default level, in a
// file that is still small.
constexpr int kPngQuality = 80;

}  // namespace

// Encoder parameters (JPEG quality and the like) are ignored: each format
// keeps Qt's defaults, but for PNG's compression level.
GpStatus WINGDIPAPI GdipSaveImageToFile(GpImage* image, const WCHAR* filename,
                                        const CLSID* clsidEncoder, const EncoderParameters*) {
  if (!image || !filename || !clsidEncoder) return InvalidParameter;
  const standin::Encoder* encoder = standin::EncoderOf(*clsidEncoder);
  if (!encoder) return UnknownImageFormat;
  // Written beside the target and renamed over it on success, so that a
  // failed save leaves no partial file; the destructor discards the rest.
  QSaveFile file(QString::fromUtf16(filename));
  if (!file.open(QIODevice::WriteOnly)) return Win32Error;
  QImageWriter writer(&file, encoder->format);
  if (encoder->format == "png") writer.setQuality(kPngQuality);
  if (!writer.write(BitmapOf(image)->pixels->image)) return Win32Error;
  return file.commit() ? Ok : Win32Error;
}

}  // namespace Gdiplus::DllExports
