// Replaces a file only with a complete new version: the content goes to a
// temporary file beside it, which is renamed over the old one when, and only
// when, writing it succeeded. On any failure the old file stays as it was and
// the temporary file is removed.
#pragma once

#include <functional>
#include <string>

// write receives the temporary file's path and says whether it wrote the whole content.
bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write);
