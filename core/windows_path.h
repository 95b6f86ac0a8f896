// File names on Windows: the program's narrow paths are in the ANSI code page,
// as the narrow file calls take them; the file code uses the wide calls.
#pragma once

#include <windows.h>

#include <string>

inline std::wstring WidePath(const std::string& path) {
  const int size =
      MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), nullptr, 0);
  std::wstring wide(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_ACP, 0, path.data(), static_cast<int>(path.size()), wide.data(), size);
  return wide;
}

// A narrow path as UTF-8, for a text that shows it.
inline std::string Utf8Path(const std::string& path) {
  const std::wstring wide = WidePath(path);
  const int length = static_cast<int>(wide.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, utf8.data(), size, nullptr, nullptr);
  return utf8;
}
