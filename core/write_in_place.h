// Writing a file's new content over its old bytes, for a file that a rename
// cannot replace: one with other hard links, one whose owner cannot be kept,
// or one in a folder where no new file can be made.
//
// The old content is never lost. The new content is made aside first; before
// the first old byte changes, the file takes the room for it (so a full disk
// or the file size limit fails at once) and a whole copy of the old file is
// on the disk: beside it as "<name>~" where that name is free and the folder
// allows, otherwise as the first free of "<name>~", "<name>~2" to "<name>~9"
// in the user's cache folder ($XDG_CACHE_HOME/tessavo, by default
// ~/.cache/tessavo; on Windows %LOCALAPPDATA%\Tessavo). The copy goes once
// the new bytes and size are on the disk. A failed write puts the old bytes back and then removes
// the copy; only where that fails too, or the process is killed meanwhile, is it left.
#pragma once

#include <functional>
#include <string>

// write fills the path it is given, as ReplaceFileContents' writer does.
#ifdef _WIN32
bool WriteInPlace(const std::string& path, const std::function<bool(const std::string&)>& write);
#else
// directory is the open folder of the file called name.
bool WriteInPlace(int directory, const std::string& name,
                  const std::function<bool(const std::string&)>& write);
#endif
