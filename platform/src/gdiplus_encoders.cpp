/*
 * Presents the image formats Qt can write as GDI+ codecs. The list is built on first use and then
 * kept unchanged, so pointers from EncoderOf stay valid and the count agrees between the two
 * exported calls. A caller gets the count and byte size from GdipGetImageEncodersSize, allocates
 * one block, and passes all three to GdipGetImageEncoders.
 */
#include "gdiplus_encoders.h"

#include <QImageWriter>
#include <QMimeDatabase>
#include <QUuid>

#include <algorithm>
#include <cstring>

#include "application.h"

namespace standin {

namespace {

// Identifiers are name-based on the MIME type, so each format keeps its own across runs and
// machines.
const QUuid kCodecNamespace(QStringLiteral("{38f94de7-dd66-407b-97f1-c9459536a86c}"));
// A second namespace, so that a format's identifier differs from its codec's although both derive
// from the same MIME name.
const QUuid kFormatNamespace(QStringLiteral("{dda92787-4357-40d3-bfc2-40765ff40903}"));

GUID GuidOf(const QUuid& uuid) {
  GUID guid{uuid.data1, uuid.data2, uuid.data3, {}};
  std::copy(std::begin(uuid.data4), std::end(uuid.data4), guid.Data4);
  return guid;
}

// Suffixes jpg and jpeg give "*.JPG;*.JPEG"; a type without suffixes falls back on the format's
// name.
QString Extensions(const QMimeType& type, const QByteArray& format) {
  QStringList suffixes = type.suffixes();
  if (suffixes.isEmpty()) suffixes.append(QString::fromLatin1(format));
  for (QString& suffix : suffixes) suffix = QStringLiteral("*.") + suffix.toUpper();
  return suffixes.join(QLatin1Char(';'));
}

std::vector<Encoder> FindEncoders() {
  EnsureQtApplication();
  const QMimeDatabase types;
  std::vector<Encoder> encoders;
  for (const QByteArray& mime : QImageWriter::supportedMimeTypes()) {
    const QList<QByteArray> formats = QImageWriter::imageFormatsForMimeType(mime);
    if (formats.isEmpty()) continue;
    // "jpeg" rather than "jpg": the longest name reads best.
    const QByteArray format =
        *std::max_element(formats.begin(), formats.end(),
                          [](const auto& a, const auto& b) { return a.size() < b.size(); });
    const QString name = QString::fromLatin1(mime);
    const QString description = QString::fromLatin1(format).toUpper();
    encoders.push_back({format, name, QStringLiteral("Qt %1 Codec").arg(description), description,
                        Extensions(types.mimeTypeForName(name), format),
                        GuidOf(QUuid::createUuidV5(kCodecNamespace, name)),
                        GuidOf(QUuid::createUuidV5(kFormatNamespace, name))});
  }
  return encoders;
}

}  // namespace

const std::vector<Encoder>& Encoders() {
  static const std::vector<Encoder> encoders = FindEncoders();
  return encoders;
}

const Encoder* EncoderOf(const CLSID& clsid) {
  for (const Encoder& encoder : Encoders()) {
    // A byte comparison is enough: a GUID's fields fill its 16 bytes without padding.
    if (std::memcmp(&encoder.clsid, &clsid, sizeof clsid) == 0) return &encoder;
  }
  return nullptr;
}

}  // namespace standin

namespace Gdiplus::DllExports {

namespace {

// The platform's codec flags.
constexpr DWORD kCodecEncoder = 0x1;
constexpr DWORD kCodecSupportBitmap = 0x4;
constexpr DWORD kCodecBuiltin = 0x10000;

// Counts the terminating null too: "PNG" takes (3 + 1) * 2 = 8 bytes.
UINT StringBytes(const QString& text) { return (text.size() + 1) * sizeof(WCHAR); }

// The records followed by their strings, in one block.
UINT EncodersBytes() {
  // This sum must cover exactly the strings GdipGetImageEncoders stores, or its size check would
  // let the copying run past the block.
  UINT bytes = 0;
  for (const standin::Encoder& encoder : standin::Encoders()) {
    bytes += sizeof(ImageCodecInfo) + StringBytes(encoder.codec_name) +
             StringBytes(encoder.description) + StringBytes(encoder.extensions) +
             StringBytes(encoder.mime_type);
  }
  return bytes;
}

}  // namespace

GpStatus WINGDIPAPI GdipGetImageEncodersSize(UINT* num_encoders, UINT* size) {
  if (!num_encoders || !size) return InvalidParameter;
  *num_encoders = standin::Encoders().size();
  *size = EncodersBytes();
  return Ok;
}

GpStatus WINGDIPAPI GdipGetImageEncoders(UINT num_encoders, UINT size, ImageCodecInfo* encoders) {
  const std::vector<standin::Encoder>& list = standin::Encoders();
  // The count must match exactly, while a block larger than needed is accepted.
  if (!encoders || num_encoders != list.size()) return InvalidParameter;
  if (size < EncodersBytes()) return InsufficientBuffer;
  // Strings start right behind the last record. The address is taken before the loop below
  // advances `encoders`.
  auto* strings = reinterpret_cast<WCHAR*>(encoders + list.size());
  // Copies one string with its null, moves the write position past it and returns where the copy
  // starts. The records point into the caller's own block, so the strings last as long as it does.
  auto store = [&strings](const QString& text) {
    WCHAR* stored = strings;
    std::memcpy(strings, text.constData(), text.size() * sizeof(WCHAR));
    strings += text.size();
    *strings++ = u'\0';
    return stored;
  };
  for (const standin::Encoder& encoder : list) {
    ImageCodecInfo& info = *encoders++;
    // Fields not set below, such as DllName, stay null or zero.
    info = {};
    info.Clsid = encoder.clsid;
    info.FormatID = encoder.format_id;
    info.CodecName = store(encoder.codec_name);
    info.FormatDescription = store(encoder.description);
    info.FilenameExtension = store(encoder.extensions);
    info.MimeType = store(encoder.mime_type);
    info.Flags = kCodecEncoder | kCodecSupportBitmap | kCodecBuiltin;
    info.Version = 1;
  }
  return Ok;
}

}  // namespace Gdiplus::DllExports
