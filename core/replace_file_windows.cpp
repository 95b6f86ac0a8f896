#include <windows.h>

#include "core/replace_file.h"
#include "core/windows_path.h"

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool FlushToDisk(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  const bool flushed = FlushFileBuffers(file);
  CloseHandle(file);
  return flushed;
}

bool HasOtherLinks(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION information{};
  const bool linked =
      GetFileInformationByHandle(file, &information) && information.nNumberOfLinks > 1;
  CloseHandle(file);
  return linked;
}

// Made empty here so that the writer's failure to create it is told apart
// from its failure to write.
bool CreateEmpty(const std::wstring& path) {
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, kShareAll, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  CloseHandle(file);
  return true;
}

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write) {
  const std::wstring target = WidePath(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  constexpr DWORD kRefused =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  if (exists && (attributes & kRefused)) return false;
  const auto write_in_place = [&] { return write(path) && FlushToDisk(target); };
  // A link is written through to its target, and a file with other names
  // keeps them, both in place.
  if (exists && ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || HasOtherLinks(target))) {
    return write_in_place();
  }

  // One fixed name, which the next save removes when a killed one left it.
  const std::string temporary = path + ".tmp";
  const std::wstring wide_temporary = WidePath(temporary);
  DeleteFileW(wide_temporary.c_str());
  if (!CreateEmpty(wide_temporary)) return exists && write_in_place();
  const bool replaced = write(temporary) &&
                        (!exists || SetFileAttributesW(wide_temporary.c_str(), attributes)) &&
                        FlushToDisk(wide_temporary) &&
                        MoveFileExW(wide_temporary.c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) DeleteFileW(wide_temporary.c_str());
  return replaced;
}
