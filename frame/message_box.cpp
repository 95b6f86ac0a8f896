#include "frame/message_box.h"

#include <string>

namespace {

constexpr UINT kRussianCodePage = 1251;

// Terminated; empty if the system cannot convert.
std::basic_string<WCHAR> Widen(LPCSTR text) {
  const int length = MultiByteToWideChar(kRussianCodePage, 0, text, -1, nullptr, 0);
  if (length <= 0) return {};
  std::basic_string<WCHAR> wide(static_cast<size_t>(length), WCHAR{});
  MultiByteToWideChar(kRussianCodePage, 0, text, -1, wide.data(), length);
  wide.pop_back();  // the string keeps its own terminator
  return wide;
}

}  // namespace

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), type);
}
