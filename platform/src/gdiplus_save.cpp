// Saving a bitmap to a file.
#include <QFile>
#include <QImageWriter>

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
                                        const CLSID* clsid_encoder, const EncoderParameters*) {
  if (!image || !filename || !clsid_encoder) return InvalidParameter;
  const standin::Encoder* encoder = standin::EncoderOf(*clsid_encoder);
  if (!encoder) return UnknownImageFormat;
  // The named file itself is truncated and written, as on the platform: a
  // caller that wants the old file kept on failure writes a temporary one.
  QFile file(QString::fromUtf16(filename));
  if (!file.open(QIODevice::WriteOnly)) return Win32Error;
  QImageWriter writer(&file, encoder->format);
  if (encoder->format == "png") writer.setQuality(kPngQuality);
  standin::BitmapPixels& pixels = *BitmapOf(image)->pixels;
  if (const Status drawn = pixels.pending.FlushForReading(); drawn != Ok) return drawn;
  const bool written = writer.write(pixels.image);
  file.close();
  return written && file.error() == QFileDevice::NoError ? Ok : Win32Error;
}

}  // namespace Gdiplus::DllExports
