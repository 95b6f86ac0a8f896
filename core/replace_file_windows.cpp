/*
 * Fills a temporary file beside the target, flushes it and renames it over the target. The
 * target's attributes are read first and decide between refusing, writing in place and replacing.
 * Whichever way is taken, the caller's writer runs at most once.
 */
#include <windows.h>

#include "core/replace_file.h"
#include "core/windows_file.h"
#include "core/windows_path.h"
#include "core/write_in_place.h"

namespace {

bool FlushToDisk(const std::wstring& path) {
  // FlushFileBuffers needs a handle with write access.
  const Handle file = OpenFile(path, GENERIC_WRITE, OPEN_EXISTING);
  return file.valid() && FlushFileBuffers(file.get());
}

bool HasOtherLinks(const std::wstring& path) {
  // Access 0 is enough to query the link count, even where reading is denied.
  const Handle file = OpenFile(path, 0, OPEN_EXISTING);
  BY_HANDLE_FILE_INFORMATION information{};
  return file.valid() && GetFileInformationByHandle(file.get(), &information) &&
         information.nNumberOfLinks > 1;
}

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write) {
  const std::wstring target = WidePath(path);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool exists = attributes != INVALID_FILE_ATTRIBUTES;
  // Only a missing file counts as new; a missing folder, ERROR_PATH_NOT_FOUND, fails here before
  // write runs.
  if (!exists && GetLastError() != ERROR_FILE_NOT_FOUND) return false;
  constexpr DWORD kRefused =
      FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE;
  if (exists && (attributes & kRefused)) return false;
  const auto write_in_place = [&] { return WriteInPlace(path, write); };
  // A link is written through to its target, and a file with other names
  // keeps them, both in place.
  if (exists && ((attributes & FILE_ATTRIBUTE_REPARSE_POINT) || HasOtherLinks(target))) {
    return write_in_place();
  }

  // One fixed name, which the next save removes when a killed one left it.
  const std::string temporary = path + ".tmp";
  const std::wstring wide_temporary = WidePath(temporary);
  DeleteFileW(wide_temporary.c_str());
  // CREATE_NEW fails if the leftover could not be deleted; a new target then has no fallback.
  if (!CreateEmpty(wide_temporary)) return exists && write_in_place();
  // The rename comes last, so any earlier failure leaves the target untouched.
  const bool replaced = write(temporary) &&
                        (!exists || SetFileAttributesW(wide_temporary.c_str(), attributes)) &&
                        FlushToDisk(wide_temporary) &&
                        MoveFileExW(wide_temporary.c_str(), target.c_str(),
                                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!replaced) DeleteFileW(wide_temporary.c_str());
  return replaced;
}
