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

int WINAPI MultiByteToWideChar(UINT code_page, DWORD flags, LPCCH multi_byte, int multi_byte_length,
                               LPWSTR wide, int wide_length) {
  if (code_page != kRussianCodePage || flags != 0 || !multi_byte || multi_byte_length == 0 ||
      multi_byte_length < -1 || wide_length < 0 || (wide_length > 0 && !wide)) {
    return 0;
  }
  // -1 takes the terminator along, so that the result is terminated too.
  const std::string_view bytes(multi_byte, multi_byte_length == -1
                                               ? std::strlen(multi_byte) + 1
                                               : static_cast<size_t>(multi_byte_length));
  const QString text = standin::FromWindows1251(bytes);
  const int needed = static_cast<int>(text.size());
  if (wide_length == 0) return needed;
  if (wide_length < needed) return 0;
  std::copy_n(reinterpret_cast<const WCHAR*>(text.utf16()), needed, wide);
  return needed;
}
