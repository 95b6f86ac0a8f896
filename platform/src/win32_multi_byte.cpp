// MultiByteToWideChar: Windows-1251 bytes to UTF-16, the one code page the
// program's texts are written in.
#include <windows.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "win32_codepage.h"

namespace {

constexpr UINT kRussianCodePage = 1251;

}  // namespace

int WINAPI MultiByteToWideChar(UINT codePage, DWORD flags, LPCCH multiByte, int multiByteLength,
                               LPWSTR wide, int wideLength) {
  if (codePage != kRussianCodePage || flags != 0 || !multiByte || multiByteLength == 0 ||
      multiByteLength < -1 || wideLength < 0 || (wideLength > 0 && !wide)) {
    return 0;
  }
  // -1 takes the terminator along, so that the result is terminated too.
  const std::string_view bytes(multiByte, multiByteLength == -1
                                              ? std::strlen(multiByte) + 1
                                              : static_cast<size_t>(multiByteLength));
  const QString text = standin::FromWindows1251(bytes);
  const int needed = static_cast<int>(text.size());
  if (wideLength == 0) return needed;
  if (wideLength < needed) return 0;
  std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), needed, wide);
  return needed;
}
