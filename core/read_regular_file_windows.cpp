/*
 * Reads a file through one Win32 handle into a buffer of the full limit, then cuts it to the bytes
 * received. Failures write through reason, which must not be null.
 */
#include <windows.h>

#include "core/read_regular_file.h"
#include "core/user_text.h"
#include "core/windows_path.h"

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           std::string* reason) {
  // Sharing all three ways lets other programs go on writing, renaming or deleting the file
  // meanwhile.
  const HANDLE file = CreateFileW(WidePath(path).c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    *reason = Say("cannot be opened");
    return std::nullopt;
  }
  std::optional<std::string> content;
  // A pipe or a console would wait for input.
  if (GetFileType(file) != FILE_TYPE_DISK) {
    *reason = Say("not a regular file");
  } else {
    content.emplace(limit, '\0');
    size_t filled = 0;
    // Starting got at 1 lets the first pass run; a successful read of 0 bytes then marks the end.
    for (DWORD got = 1; filled < limit && got > 0; filled += got) {
      if (!ReadFile(file, content->data() + filled, static_cast<DWORD>(limit - filled), &got,
                    nullptr)) {
        *reason = Say("cannot be read");
        content.reset();
        break;
      }
    }
    if (content) content->resize(filled);
  }
  CloseHandle(file);
  return content;
}
