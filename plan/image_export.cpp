// Exporting the plan drawing (rows and room, no panel) as "123.bmp".
#include <cmath>
#include <cstdlib>
#include <string>

#include "core/int32_range.h"
#include "core/replace_file.h"
#include "frame/message_box.h"
#include "frame/wide_text.h"
#include "plan/game.h"
#include "plan/russian_texts.h"

using namespace Gdiplus;
using namespace Gdiplus::DllExports;

namespace {

constexpr char kImageFile[] = "123.bmp";
constexpr int32_t kExportShiftX = 20;
constexpr int32_t kExportShiftY = 50;
constexpr double kMargin = 200.0;

// trunc(length * scale) + 200, or nothing when no bitmap can have that size:
// a side is at least one pixel and, an INT, at most kInt32Max.
std::optional<INT> ExportSize(int32_t length, double scale) {
  const double size = std::trunc(length * scale) + kMargin;
  if (!(size >= 1.0 && size <= kInt32Max)) return std::nullopt;
  return static_cast<INT>(size);
}

// The file code hands the writer ASCII paths (a /proc entry of the open file,
// or a name relative to the working folder), so that no folder name is
// converted: the path's bytes reach the system as they are.
std::basic_string<WCHAR> Widen(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

}  // namespace

int CGame::LookupEncoder(const WCHAR* mime_type, CLSID* clsid) {
  UINT count = 0;
  UINT size = 0;
  GdipGetImageEncodersSize(&count, &size);
  if (size == 0) return -1;
  auto* encoders = static_cast<ImageCodecInfo*>(std::malloc(size));
  if (!encoders) return -1;
  GdipGetImageEncoders(count, size, encoders);
  int found = -1;
  for (UINT i = 0; i < count && found < 0; ++i) {
    if (std::char_traits<WCHAR>::compare(encoders[i].MimeType, mime_type,
                                         std::char_traits<WCHAR>::length(mime_type) + 1) == 0) {
      *clsid = encoders[i].Clsid;
      found = static_cast<int>(i);
    }
  }
  std::free(encoders);
  return found;
}

void CGame::ExportImage() {
  const bool written = WriteImage();
  ShowMessageBox(g_mainWindow, kImageFile, written ? kSaved : kNotSaved, MB_OK);
}

bool CGame::WriteImage() {
  const int32_t saved_shift_X = shift_X;
  const int32_t saved_shift_Y = shift_Y;
  GraphicsObject* const saved_target = g_target;
  shift_X = kExportShiftX;
  shift_Y = kExportShiftY;

  const auto width = ExportSize(room_width, scale);
  const auto height = ExportSize(room_height, scale);
  BitmapObject* bitmap = width && height ? NewBitmapObject(*width, *height) : nullptr;
  bool written = false;
  if (bitmap && bitmap->handle) {
    g_target = NewImageGraphics(bitmap);
    Clear();
    DrawRows();
    DrawRoom();

    // The last of these types that has an encoder decides the file's format.
    CLSID encoder{};
    bool have_encoder = false;
    for (const WCHAR* type : {WIDE("image/bmp"), WIDE("image/jpeg"), WIDE("image/gif"),
                              WIDE("image/tiff"), WIDE("image/png")}) {
      have_encoder = LookupEncoder(type, &encoder) >= 0 || have_encoder;
    }
    written =
        have_encoder && ReplaceFileContents(kImageFile, [&](const std::string& path) {
          return GdipSaveImageToFile(bitmap->handle, Widen(path).c_str(), &encoder, nullptr) == Ok;
        });
    DeleteGraphicsObject(g_target);
  }
  DeleteBitmapObject(bitmap);

  g_target = saved_target;
  shift_X = saved_shift_X;
  shift_Y = saved_shift_Y;
  return written;
}
