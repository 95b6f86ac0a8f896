// Exporting the plan as "123.bmp": the picture's size and content, the
// encoder choice, and that the view and the frame are left as they were.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <QImage>
#include <QImageReader>
#include <filesystem>
#include <fstream>
#include <functional>

#include "frame/wide_text.h"
#include "plan/game.h"
#include "standin/testing.h"
#include "support/gdiplus_session.h"
#include "support/palette_colours.h"

using standin::testing::BoxAnswerer;

namespace {

// Each test gets a fresh game holding the default plan, changes its fields as needed, exports
// through ExportCaption and then reads 123.bmp back from the working folder.
class ImageExport : public GdiplusSession {
 protected:
  // Runs one export and returns the caption of the message box it shows, which is how the tests
  // tell success from failure. The BoxAnswerer has to exist before ExportImage so that it receives
  // the box. Exactly one box is expected; with none, the check fails and an empty caption comes
  // back, so that shown()[0] is not read from an empty list.
  std::string ExportCaption() {
    BoxAnswerer boxes;
    game.ExportImage();
    EXPECT_EQ(boxes.shown().size(), 1u);
    if (boxes.shown().empty()) return {};
    EXPECT_EQ(boxes.shown()[0].text, "123.bmp");
    return boxes.shown()[0].caption;
  }

  CGame game;
};

TEST_F(ImageExport, DefaultPlanWritesPngDataOfTheRoomAtScale) {
  UseTarget(640, 480);
  GraphicsObject* const screen_target = g_target;
  // Odd shifts, unlike the picture's own origin of (20, 50), so that a view left unrestored after
  // the export would show below.
  game.shift_X = 13;
  game.shift_Y = -7;
  standin::testing::BeginDrawTrace();
  EXPECT_EQ(ExportCaption(), "Сохранено");
  const auto calls = standin::testing::EndDrawTrace();
  EXPECT_EQ(g_target, screen_target);
  EXPECT_EQ(game.shift_X, 13);
  EXPECT_EQ(game.shift_Y, -7);
  EXPECT_EQ(game.scale, 0.5);
  // Each traced call must go to some graphics other than the one that was the target before the
  // export. Comparing g_target alone would miss a target that was drawn on and then put back.
  for (const auto& call : calls)
    EXPECT_NE(call.graphics, screen_target->handle) << "the frame is not touched";

  std::ifstream file("123.bmp", std::ios::binary);
  char signature[8] = {};
  file.read(signature, 8);
  EXPECT_EQ(std::string(signature, 8), "\x89PNG\r\n\x1A\n");
  // The file is named .bmp but holds PNG data, so the format is asked of the reader, as well as
  // checked by the signature above.
  QImageReader reader("123.bmp");
  EXPECT_EQ(reader.format(), "png");
  const QImage image = reader.read();
  ASSERT_FALSE(image.isNull());
  // The room at scale 0.5 plus 200 pixels each way: 3250 * 0.5 + 200 = 1825 and 2780 * 0.5 + 200 =
  // 1590.
  EXPECT_EQ(image.size(), QSize(1825, 1590));
  // The room's top left corner is at (20, 50) whatever the view's shift, so the opposite corner is
  // at 20 + 1625 = 1645 and 50 + 1390 = 1440. The next three points are that corner, one on the
  // left wall and one on the bottom wall.
  EXPECT_EQ(image.pixel(20, 50), kDarkGrey);
  EXPECT_EQ(image.pixel(1645, 1440), kDarkGrey);
  EXPECT_EQ(image.pixel(20, 800), kDarkGrey);
  EXPECT_EQ(image.pixel(900, 1440), kDarkGrey);
  EXPECT_EQ(image.pixel(10, 10), kWhite);
  EXPECT_EQ(image.pixel(1800, 30), kWhite) << "no panel in the picture";
  // A plank is 1215 * 0.5 = 607.5 pixels high, and the joint lies on pixel 607 below the room's
  // top. Row 0 covers x from 20 to 117, so 70 is well inside it.
  EXPECT_EQ(image.pixel(70, 50 + 607), kRed) << "the second joint of row 0";
}

TEST_F(ImageExport, ImpossibleBitmapWritesNothing) {
  std::ofstream("123.bmp") << "old picture";
  // With the 200 pixel margin, -0.1 gives a width of -325 + 200 = -125, and -1.0 gives -3050. No
  // bitmap has such a size, and the old file must keep its content.
  for (double scale : {-0.1, -1.0}) {
    game.scale = scale;
    EXPECT_EQ(ExportCaption(), "НЕ Сохранено");
    std::ifstream file("123.bmp");
    std::string content;
    std::getline(file, content);
    EXPECT_EQ(content, "old picture");
  }
}

TEST_F(ImageExport, ZeroScaleGivesTheMarginOnly) {
  game.scale = 0;
  EXPECT_EQ(ExportCaption(), "Сохранено");
  EXPECT_EQ(QImage("123.bmp").size(), QSize(200, 200));
}

TEST_F(ImageExport, LookupEncoderIsExactAndCaseSensitive) {
  // A recognisable pattern rather than zeros, so that the memcmp after the failed lookups shows
  // that none of them wrote to the output.
  CLSID untouched{0x12345678, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  CLSID clsid = untouched;
  EXPECT_EQ(game.LookupEncoder(WIDE("image/PNG"), &clsid), -1);
  EXPECT_EQ(game.LookupEncoder(WIDE("image/pn"), &clsid), -1);
  EXPECT_EQ(game.LookupEncoder(WIDE("image/gif"), &clsid), -1) << "Qt cannot write GIF";
  EXPECT_EQ(std::memcmp(&clsid, &untouched, sizeof clsid), 0);

  UINT count = 0, size = 0;
  Gdiplus::DllExports::GdipGetImageEncodersSize(&count, &size);
  // GDI+ reports the size in bytes, more than count * sizeof(ImageCodecInfo), because the strings
  // that the entries point to lie in the same block. The buffer must therefore outlive every use
  // of encoders.
  std::vector<char> buffer(size);
  auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
  Gdiplus::DllExports::GdipGetImageEncoders(count, size, encoders);
  for (const WCHAR* type :
       {WIDE("image/png"), WIDE("image/bmp"), WIDE("image/jpeg"), WIDE("image/tiff")}) {
    // The result is an index into the list GDI+ returns, so the entry at that index must carry
    // both the type asked for and the CLSID written.
    const int index = game.LookupEncoder(type, &clsid);
    ASSERT_GE(index, 0);
    ASSERT_LT(static_cast<UINT>(index), count);
    EXPECT_EQ(std::u16string(encoders[index].MimeType), std::u16string(type));
    EXPECT_EQ(std::memcmp(&clsid, &encoders[index].Clsid, sizeof clsid), 0);
  }
}

// The export in folders a user may have: the box it shows and the files it leaves.
struct ExportFolder {
  const char* name;
  const char* folder;  // the working folder, made fresh
  // Runs inside the new folder before the export; check runs there after it, once the size limit
  // is lifted.
  std::function<void()> arrange;
  const char* caption;
  std::function<void()> check;
  rlim_t file_size_limit = RLIM_INFINITY;
};

// googletest finds this by argument-dependent lookup and prints the name instead of the struct's
// raw bytes.
void PrintTo(const ExportFolder& condition, std::ostream* out) { *out << condition.name; }

// Returns at most the given number of bytes. A shorter file gives just what it has, so asking for
// 100 and getting "old picture" proves that nothing follows those 11 bytes; a file that cannot be
// opened gives an empty string.
std::string Head(const char* path, size_t bytes) {
  std::ifstream file(path, std::ios::binary);
  std::string head(bytes, '\0');
  file.read(head.data(), static_cast<std::streamsize>(bytes));
  head.resize(static_cast<size_t>(file.gcount()));
  return head;
}

// Counts what is in the working folder, a link as one entry, so a leftover temporary file shows as
// one too many.
size_t Entries() {
  return static_cast<size_t>(std::distance(std::filesystem::directory_iterator("."),
                                           std::filesystem::directory_iterator()));
}

const std::string kPng = "\x89PNG\r\n\x1A\n";

class ExportIn : public ImageExport, public testing::WithParamInterface<ExportFolder> {};

TEST_P(ExportIn, ShowsTheOutcomeAndLeavesTheFilesRight) {
  namespace fs = std::filesystem;
  const ExportFolder& condition = GetParam();
  const fs::path here = fs::current_path();
  fs::create_directory(condition.folder);
  ASSERT_EQ(chdir(condition.folder), 0);
  condition.arrange();
  rlimit old_limit{};
  getrlimit(RLIMIT_FSIZE, &old_limit);
  rlimit limit = old_limit;
  // Only the soft limit changes; the hard one stays, so the old value can be put back without
  // privileges.
  limit.rlim_cur = condition.file_size_limit;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  const std::string caption = ExportCaption();
  // Lifted straight after the export so that the limit does not bind later writes of the test
  // program.
  setrlimit(RLIMIT_FSIZE, &old_limit);
  EXPECT_EQ(caption, condition.caption);
  condition.check();
  // The folder's path is relative, so the test must step back out before removing it.
  ASSERT_EQ(chdir(here.c_str()), 0);
  fs::remove_all(condition.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ExportIn,
    testing::Values(ExportFolder{"FolderNameNotUtf8", "plans-\xFF\xFE", [] {}, "Сохранено",
                                 [] {
                                   EXPECT_EQ(Head("123.bmp", 8), kPng);
                                   EXPECT_EQ(Entries(), 1u);
                                 }},
                    ExportFolder{"ReadOnlyPicture", "read-only",
                                 [] {
                                   // The folder itself stays writable, so replacing the file by a
                                   // rename would work; the test requires the refusal all the
                                   // same.
                                   std::ofstream("123.bmp") << "old picture";
                                   std::filesystem::permissions("123.bmp",
                                                                std::filesystem::perms(0444));
                                 },
                                 "НЕ Сохранено",
                                 [] {
                                   EXPECT_EQ(Head("123.bmp", 100), "old picture");
                                   EXPECT_EQ(Entries(), 1u);
                                 }},
                    ExportFolder{"LinkedPicture", "linked",
                                 [] {
                                   std::ofstream("picture.png") << "old picture";
                                   std::filesystem::create_symlink("picture.png", "123.bmp");
                                 },
                                 "Сохранено",
                                 [] {
                                   // The export must write through the link: the link survives and
                                   // the file it names gets the picture. Renaming a new file over
                                   // 123.bmp would destroy the link.
                                   EXPECT_TRUE(std::filesystem::is_symlink("123.bmp"));
                                   EXPECT_EQ(Head("picture.png", 8), kPng);
                                   EXPECT_EQ(Entries(), 2u);
                                 }},
                    ExportFolder{"FileSizeLimit", "limited",
                                 [] { std::ofstream("123.bmp") << "old picture"; }, "НЕ Сохранено",
                                 [] {
                                   // The picture needs more than the 4096 bytes allowed, so
                                   // writing fails part way. The old picture must survive whole,
                                   // with no partial file beside it.
                                   EXPECT_EQ(Head("123.bmp", 100), "old picture");
                                   EXPECT_EQ(Entries(), 1u);
                                 },
                                 4096}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
