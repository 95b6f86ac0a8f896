#include "core/write_in_place.h"

#include <windows.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/windows_file.h"
#include "core/windows_path.h"

namespace {

constexpr int kCacheNames = 9;

bool Rewind(HANDLE file) { return SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN); }

bool SizeOf(const Handle& file, LONGLONG& size) {
  LARGE_INTEGER got{};
  if (!file.valid() || !GetFileSizeEx(file.get(), &got)) return false;
  size = got.QuadPart;
  return true;
}

// Leaves the file size bytes long; a longer file takes its disk space here.
bool Resize(HANDLE file, LONGLONG size) {
  LARGE_INTEGER end{};
  end.QuadPart = size;
  return SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
}

// Copies the first size bytes of one file over the start of another.
bool CopyBytes(HANDLE from, HANDLE to, LONGLONG size) {
  if (!Rewind(from) || !Rewind(to)) return false;
  std::vector<char> buffer(size_t{1} << 16);
  for (LONGLONG done = 0; done < size;) {
    const auto want = static_cast<DWORD>(std::min<LONGLONG>(buffer.size(), size - done));
    DWORD got = 0;
    DWORD put = 0;
    if (!ReadFile(from, buffer.data(), want, &got, nullptr) || got == 0 ||
        !WriteFile(to, buffer.data(), got, &put, nullptr) || put != got) {
      return false;
    }
    done += got;
  }
  return true;
}

// Leaves the file size bytes long, its data and size on the disk.
bool Settle(HANDLE file, LONGLONG size) { return Resize(file, size) && FlushFileBuffers(file); }

// The folder for copies that cannot stay beside their file, made on first use.
std::wstring CacheFolder() {
  std::wstring base(MAX_PATH, L'\0');
  const DWORD length = GetEnvironmentVariableW(L"LOCALAPPDATA", base.data(), MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  const std::wstring folder = base.substr(0, length) + L"\\Tessavo\\";
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// A path the writer can open: its narrow paths are widened byte by byte, so
// only ASCII reaches the system as it stands; a short name may be.
std::optional<std::string> AsciiPath(const std::wstring& path) {
  std::wstring name = path;
  if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c > 0x7F; })) {
    name.assign(MAX_PATH, L'\0');
    const DWORD length = GetShortPathNameW(path.c_str(), name.data(), MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return std::nullopt;
    name.resize(length);
    if (std::any_of(name.begin(), name.end(), [](wchar_t c) { return c > 0x7F; }))
      return std::nullopt;
  }
  return std::string(name.begin(), name.end());
}

// A whole copy of the old file under the first free of the names: written
// under a name of its own first, then renamed, which never replaces a file.
std::optional<std::wstring> CopyInto(const std::wstring& folder, const std::wstring& name,
                                     HANDLE old, LONGLONG size, int names) {
  const std::wstring unfinished = folder + name + L"~.tmp";
  bool filled = false;
  {
    const Handle copy = OpenFile(unfinished, GENERIC_WRITE, CREATE_ALWAYS);
    filled = copy.valid() && CopyBytes(old, copy.get(), size) && FlushFileBuffers(copy.get());
  }
  for (int number = 1; filled && number <= names; ++number) {
    const std::wstring copy = folder + name + L"~" + (number > 1 ? std::to_wstring(number) : L"");
    if (MoveFileExW(unfinished.c_str(), copy.c_str(), MOVEFILE_WRITE_THROUGH)) return copy;
  }
  DeleteFileW(unfinished.c_str());
  return std::nullopt;
}

std::wstring FolderOf(const std::wstring& path) {
  const size_t separator = path.find_last_of(L"\\/:");
  return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator + 1);
}

}  // namespace

bool WriteInPlace(const std::string& path, const std::function<bool(const std::string&)>& write) {
  const std::wstring target = WidePath(path);
  const std::wstring folder = FolderOf(target);
  const std::wstring name = target.substr(folder.size());
  const std::wstring cache = CacheFolder();

  // The new content is made beside the file, or else in the cache folder.
  std::optional<std::string> made = path + ".tmp";
  std::wstring wide_made = WidePath(*made);
  DeleteFileW(wide_made.c_str());
  if (!CreateEmpty(wide_made)) {
    wide_made = cache.empty() ? std::wstring() : cache + name + L".tmp";
    DeleteFileW(wide_made.c_str());
    made = !wide_made.empty() && CreateEmpty(wide_made) ? AsciiPath(wide_made) : std::nullopt;
  }
  const auto forget_made = [&] {
    DeleteFileW(wide_made.c_str());
    return false;
  };
  if (!made || !write(*made)) return forget_made();

  const Handle file = OpenFile(target, GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
  const Handle content = OpenFile(wide_made, GENERIC_READ, OPEN_EXISTING);
  LONGLONG old_size = 0;
  LONGLONG new_size = 0;
  if (!SizeOf(file, old_size) || !SizeOf(content, new_size)) return forget_made();
  std::optional<std::wstring> copy = CopyInto(folder, name, file.get(), old_size, 1);
  if (!copy && !cache.empty()) copy = CopyInto(cache, name, file.get(), old_size, kCacheNames);
  if (!copy) return forget_made();

  const bool written = (new_size <= old_size || Resize(file.get(), new_size)) &&
                       CopyBytes(content.get(), file.get(), new_size) &&
                       Settle(file.get(), new_size);
  const Handle kept = OpenFile(*copy, GENERIC_READ, OPEN_EXISTING);
  if (written || (kept.valid() && CopyBytes(kept.get(), file.get(), old_size) &&
                  Settle(file.get(), old_size))) {
    DeleteFileW(copy->c_str());
  }
  forget_made();
  return written;
}
