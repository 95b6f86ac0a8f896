#include "core/replace_file.h"

#include <filesystem>
#include <random>

namespace {

std::string TemporarySibling(const std::string& path) {
  std::random_device random;
  return path + ".tmp" + std::to_string(random());
}

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write) {
  const std::string temporary = TemporarySibling(path);
  std::error_code error;
  if (write(temporary)) {
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
  }
  std::filesystem::remove(temporary, error);
  return false;
}
