// The encoder list and saving bitmaps to files.
#include <gtest/gtest.h>

#include <windows.h>

#include <gdiplus.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QList>

#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "support/gdiplus_suite.h"
#include "support/palette_colours.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

// Exercises the flat GDI+ calls that list image encoders and save bitmaps, using Qt as the
// independent judge of what can be written and read back. One fixture fetches the encoder list
// into a heap block, and a second one built on it adds a drawn bitmap. A save test looks up a
// record by MIME type, hands that record's class identifier to the save call, then inspects the
// result through Qt. Saved names are relative, so files land in the current directory and tests
// that write one also remove it.
std::string Utf8(const WCHAR* text) { return QString::fromUtf16(text).toStdString(); }

class Encoders : public GdiplusSuite {
 protected:
  // Two calls in a fixed order: the first gives the record count and the byte size, the second
  // fills a block of that size. The size covers the strings as well as the records, so count *
  // sizeof(ImageCodecInfo) would be too small. GoogleTest's ASSERT macros cannot be used in a
  // constructor, so a failure is recorded by EXPECT and the test body still runs.
  Encoders() {
    EXPECT_EQ(GdipGetImageEncodersSize(&count, &size), Ok);
    buffer = static_cast<ImageCodecInfo*>(std::malloc(size));
    EXPECT_EQ(GdipGetImageEncoders(count, size, buffer), Ok);
  }
  // One free releases the strings too, since they lie in the same block; pointers obtained from
  // Find end here.
  ~Encoders() override { std::free(buffer); }

  // Scans the records for an exact, case-sensitive match. The result points into buffer, so the
  // caller must not free it, and it is null when nothing matches, which callers have to check
  // before using it.
  const ImageCodecInfo* Find(const std::string& mime) const {
    for (UINT i = 0; i < count; ++i) {
      if (Utf8(buffer[i].MimeType) == mime) return &buffer[i];
    }
    return nullptr;
  }

  UINT count = 0;
  UINT size = 0;
  ImageCodecInfo* buffer = nullptr;
};

TEST_F(Encoders, ListExactlyTheTypesQtCanWrite) {
  // Multisets keep duplicates: a type listed twice would count 2 here against 1 in the other set
  // and fail, where a plain set would hide it.
  std::multiset<std::string> listed;
  for (UINT i = 0; i < count; ++i) listed.insert(Utf8(buffer[i].MimeType));
  std::multiset<std::string> writable;
  for (const QByteArray& mime : QImageWriter::supportedMimeTypes())
    writable.insert(mime.toStdString());
  EXPECT_EQ(listed, writable);
  // The comparison above follows whatever Qt plugins are installed; these four types are demanded
  // on any machine.
  for (const char* mime : {"image/bmp", "image/jpeg", "image/png", "image/tiff"}) {
    EXPECT_EQ(listed.count(mime), 1u) << mime;
  }
  EXPECT_EQ(listed.count("image/gif"), 0u) << "Qt reads GIF but cannot write it";
}

TEST_F(Encoders, RecordsAndTheirStringsShareTheBuffer) {
  const auto* begin = reinterpret_cast<const char*>(buffer);
  const auto* end = begin + size;
  // buffer + count steps in whole records, so this is the first byte after the last record. A
  // string starting earlier would overlap the records.
  const auto* strings = reinterpret_cast<const char*>(buffer + count);
  for (UINT i = 0; i < count; ++i) {
    for (const WCHAR* text : {buffer[i].CodecName, buffer[i].FormatDescription,
                              buffer[i].FilenameExtension, buffer[i].MimeType}) {
      // Fatal on purpose: taking the length of a null string below would crash.
      ASSERT_NE(text, nullptr);
      const auto* first = reinterpret_cast<const char*>(text);
      // Address of the terminator itself, not one past it, hence the strict comparison with end.
      const auto* last =
          reinterpret_cast<const char*>(text + std::char_traits<WCHAR>::length(text));
      EXPECT_GE(first, strings);
      EXPECT_LT(last, end) << "the terminator is inside the buffer too";
      EXPECT_GT(std::char_traits<WCHAR>::length(text), 0u);
    }
    EXPECT_GE(reinterpret_cast<const char*>(&buffer[i]), begin);
  }
}

TEST_F(Encoders, NameTheirFilesAndFormats) {
  const ImageCodecInfo* png = Find("image/png");
  const ImageCodecInfo* jpeg = Find("image/jpeg");
  ASSERT_TRUE(png && jpeg);
  EXPECT_EQ(Utf8(png->FilenameExtension), "*.PNG");
  // PNG must have exactly one pattern, but for JPEG it is enough that *.JPG occurs somewhere in
  // the text.
  EXPECT_NE(Utf8(jpeg->FilenameExtension).find("*.JPG"), std::string::npos);
  EXPECT_EQ(Utf8(png->FormatDescription), "PNG");
  EXPECT_EQ(Utf8(jpeg->FormatDescription), "JPEG");
}

TEST_F(Encoders, IdentifiersAreDistinct) {
  std::set<std::string> ids;
  for (UINT i = 0; i < count; ++i) {
    // Class and format identifiers go into one set, so a clash between the two kinds shows up as
    // well: 5 encoders must give 10 entries. The explicit length keeps zero bytes inside an
    // identifier from cutting the string short.
    ids.insert(std::string(reinterpret_cast<const char*>(&buffer[i].Clsid), sizeof(CLSID)));
    ids.insert(std::string(reinterpret_cast<const char*>(&buffer[i].FormatID), sizeof(GUID)));
  }
  EXPECT_EQ(ids.size(), 2u * count);
}

TEST_F(Encoders, AnotherCopyHasTheSameRecords) {
  std::vector<char> copy(size);
  auto* again = reinterpret_cast<ImageCodecInfo*>(copy.data());
  ASSERT_EQ(GdipGetImageEncoders(count, size, again), Ok);
  for (UINT i = 0; i < count; ++i) {
    EXPECT_EQ(std::memcmp(&again[i].Clsid, &buffer[i].Clsid, sizeof(CLSID)), 0);
    // Compared as text, because each copy's strings live in its own buffer and the pointers
    // differ.
    EXPECT_EQ(Utf8(again[i].MimeType), Utf8(buffer[i].MimeType));
  }
}

TEST_F(Encoders, WrongSizesAreRefused) {
  std::vector<char> copy(size);
  auto* again = reinterpret_cast<ImageCodecInfo*>(copy.data());
  // One byte short of the required size is already too little.
  EXPECT_EQ(GdipGetImageEncoders(count, size - 1, again), InsufficientBuffer);
  // Room for the records but none for their strings.
  EXPECT_EQ(GdipGetImageEncoders(count, count * sizeof(ImageCodecInfo), again), InsufficientBuffer);
  // With the right size, a count that is off by one either way is a different error from a short
  // buffer.
  EXPECT_EQ(GdipGetImageEncoders(count + 1, size, again), InvalidParameter);
  EXPECT_EQ(GdipGetImageEncoders(count - 1, size, again), InvalidParameter);
}

// A 30 x 20 bitmap: white with one red line.
class Saving : public Encoders {
 protected:
  // The base constructor has already fetched the encoder list. The line runs from x 0 to x 29 on
  // row 7, so (12, 7) is red and (12, 8) stays white, which the read-back test relies on. Pen and
  // graphics are released here; the bitmap alone is kept for saving.
  Saving() {
    GdipCreateBitmapFromScan0(30, 20, 0, PixelFormat32bppARGB, nullptr, &bitmap);
    GpGraphics* graphics = nullptr;
    GdipGetImageGraphicsContext(bitmap, &graphics);
    GdipGraphicsClear(graphics, kWhite);
    GpPen* pen = nullptr;
    GdipCreatePen1(kRed, 1, UnitWorld, &pen);
    GdipDrawLineI(graphics, pen, 0, 7, 29, 7);
    GdipDeletePen(pen);
    GdipDeleteGraphics(graphics);
  }
  ~Saving() override { GdipDisposeImage(bitmap); }

  GpBitmap* bitmap = nullptr;
};

struct Saved {
  const char* mime;
  const char16_t* file;
  const char* format;  // as QImageReader names it
  // JPEG compression alters colours, so exact pixel values are compared only where this is true.
  bool lossless;
};

class SavesAs : public Saving, public ::testing::WithParamInterface<Saved> {};

TEST_P(SavesAs, AFileQtReadsBackInThatFormat) {
  const Saved& saved = GetParam();
  const ImageCodecInfo* encoder = Find(saved.mime);
  ASSERT_NE(encoder, nullptr);
  ASSERT_EQ(GdipSaveImageToFile(bitmap, saved.file, &encoder->Clsid, nullptr), Ok);
  // The save received the bare relative name; reading through the current directory also proves
  // that it was resolved there.
  const QString path = QDir::current().filePath(QString::fromUtf16(saved.file));
  QImageReader reader(path);
  // Makes Qt ignore the extension, so PNG data stored under a .bmp name would be reported as png
  // and fail.
  reader.setDecideFormatFromContent(true);
  EXPECT_EQ(reader.format().toStdString(), saved.format);
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
  EXPECT_EQ(image.size(), QSize(30, 20));
  if (saved.lossless) {
    EXPECT_EQ(image.pixel(12, 7), kRed);
    EXPECT_EQ(image.pixel(12, 8), kWhite);
  }
  EXPECT_TRUE(QFile::remove(path));
}

// The last row repeats PNG under a Cyrillic name, so it differs from the first only in how the
// path is converted.
INSTANTIATE_TEST_SUITE_P(Formats, SavesAs,
                         ::testing::Values(Saved{"image/png", u"plan.png", "png", true},
                                           Saved{"image/bmp", u"123.bmp", "bmp", true},
                                           Saved{"image/jpeg", u"plan.jpg", "jpeg", false},
                                           Saved{"image/tiff", u"plan.tif", "tiff", true},
                                           Saved{"image/png", u"план.png", "png", true}));

TEST_F(Saving, OverwritesAnExistingFile) {
  const ImageCodecInfo* png = Find("image/png");
  ASSERT_NE(png, nullptr);
  {
    // The inner scope closes the file before the save, so the text is on disk and no handle is
    // open.
    QFile old(QStringLiteral("old.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not an image");
  }
  ASSERT_EQ(GdipSaveImageToFile(bitmap, u"old.png", &png->Clsid, nullptr), Ok);
  // The old text does not decode as an image, so a 30 x 20 result proves that it was replaced.
  EXPECT_EQ(QImage(QStringLiteral("old.png")).size(), QSize(30, 20));
  QFile::remove(QStringLiteral("old.png"));
}

// Files that cannot be written fail and leave nothing behind.
class Unwritable : public Saving, public ::testing::WithParamInterface<const char16_t*> {};

TEST_P(Unwritable, FailsAndLeavesNoFile) {
  // mkdir fails if the folder already exists, so leftovers from an earlier run stop the test here.
  ASSERT_TRUE(QDir::current().mkdir(QStringLiteral("folder")));
  {
    QFile plain(QStringLiteral("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  }
  // Taken after both obstacles exist, so the save is the only thing that can change the listings.
  const auto before = QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
  const auto in_folder = QDir(QStringLiteral("folder")).entryList(QDir::AllEntries | QDir::Hidden);
  const ImageCodecInfo* png = Find("image/png");
  ASSERT_NE(png, nullptr);
  const Status status = GdipSaveImageToFile(bitmap, GetParam(), &png->Clsid, nullptr);
  // Not fatal, so the listings are still compared and the obstacles still removed after a wrong
  // status.
  EXPECT_EQ(status, Win32Error);
  EXPECT_EQ(QDir::current().entryList(QDir::AllEntries | QDir::Hidden | QDir::System), before);
  EXPECT_EQ(QDir(QStringLiteral("folder")).entryList(QDir::AllEntries | QDir::Hidden), in_folder);
  QDir(QStringLiteral("folder")).removeRecursively();
  QFile::remove(QStringLiteral("plain"));
}

// The first path lacks its parent directory, the second uses the regular file plain as a
// directory, and the third names an existing directory.
INSTANTIATE_TEST_SUITE_P(Places, Unwritable,
                         ::testing::Values(u"missing/plan.png", u"plain/plan.png", u"folder", u""));

TEST_F(Saving, UnknownEncoderFailsAndLeavesNoFile) {
  const CLSID unknown{};
  // Proves first that no listed encoder has this identifier, so the refusal below can only come
  // from the failed lookup.
  for (UINT i = 0; i < count; ++i)
    ASSERT_NE(std::memcmp(&buffer[i].Clsid, &unknown, sizeof unknown), 0);
  EXPECT_EQ(GdipSaveImageToFile(bitmap, u"unknown.png", &unknown, nullptr), UnknownImageFormat);
  EXPECT_FALSE(QFile::exists(QStringLiteral("unknown.png")));
  // A format identifier is not an encoder's class identifier.
  const ImageCodecInfo* png = Find("image/png");
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(GdipSaveImageToFile(bitmap, u"unknown.png", &png->FormatID, nullptr),
            UnknownImageFormat);
  EXPECT_FALSE(QFile::exists(QStringLiteral("unknown.png")));
}

}  // namespace
