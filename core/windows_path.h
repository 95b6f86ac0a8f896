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
