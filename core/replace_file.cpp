#include "core/replace_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <filesystem>
#include <optional>
#include <utility>

#include "core/file_descriptor.h"
#include "core/write_in_place.h"

namespace fs = std::filesystem;

namespace {

// Past the file size limit a write then fails with EFBIG like any other
// failed write, instead of SIGXFSZ ending the process.
class FileSizeSignalBlocked {
 public:
  FileSizeSignalBlocked() {
    sigemptyset(&signal_);
    sigaddset(&signal_, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &signal_, &previous_);
  }
  ~FileSizeSignalBlocked() {
    if (!sigismember(&previous_, SIGXFSZ)) {
      const timespec now{};
      while (sigtimedwait(&signal_, nullptr, &now) == SIGXFSZ) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  FileSizeSignalBlocked(const FileSizeSignalBlocked&) = delete;
  FileSizeSignalBlocked& operator=(const FileSizeSignalBlocked&) = delete;

 private:
  sigset_t signal_{};
  sigset_t previous_{};
};

// The file a path finally names, following symbolic links; a dangling link
// gives the path it points to, where the file is then created.
std::optional<fs::path> FinalTarget(fs::path path) {
  for (int hops = 0; hops < 40; ++hops) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
    fs::path link = fs::read_symlink(path, error);
    if (error) return std::nullopt;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return std::nullopt;
}

// How the writer reaches an open file: through /proc, a path that holds no
// folder name, or else by the file's own path.
std::string WriterPath(int fd, const std::string& path) {
  const std::string proc = ProcPath(fd);
  return access(proc.c_str(), F_OK) == 0 ? proc : path;
}

// No write permission for anyone makes a file read-only even for root, as
// careful editors take it.
bool ReadOnly(int directory, const std::string& name, const struct stat& old) {
  return (old.st_mode & 0222) == 0 || faccessat(directory, name.c_str(), W_OK, AT_EACCESS) != 0;
}

// False when the owner cannot be kept.
bool KeepOwnerAndMode(int fd, const struct stat& old) {
  struct stat now {};
  if (fstat(fd, &now) != 0) return false;
  if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) &&
      fchown(fd, old.st_uid, old.st_gid) != 0) {
    return false;
  }
  return fchmod(fd, old.st_mode & 07777) == 0;
}

}  // namespace

bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write) {
  const FileSizeSignalBlocked blocked;
  const std::optional<fs::path> target = FinalTarget(path);
  if (!target || !target->has_filename()) return false;
  const std::string folder = target->has_parent_path() ? target->parent_path().string() : ".";
  const std::string name = target->filename().string();
  const Descriptor directory(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!directory.valid()) return false;
  // Saves into one folder take turns, so that no two share the temporary
  // name; the lock goes with the descriptor. Where the folder cannot be
  // locked they go ahead all the same.
  flock(directory.get(), LOCK_EX);

  struct stat old {};
  const bool exists = fstatat(directory.get(), name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists && errno != ENOENT) return false;
  if (exists && (!S_ISREG(old.st_mode) || ReadOnly(directory.get(), name, old))) return false;
  if (exists && old.st_nlink > 1) return WriteInPlace(directory.get(), name, write);

  // Under the lock a file of this name is left from a save that was killed.
  const std::string temporary = name + ".tmp";
  const auto remove_temporary = [&] {
    unlinkat(directory.get(), temporary.c_str(), 0);
    return false;
  };
  remove_temporary();
  Descriptor file = MakeUnnamed(directory.get(), O_WRONLY);
  const bool unnamed = file.valid();
  if (!unnamed) {
    file = Descriptor(openat(directory.get(), temporary.c_str(),
                             O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
  }
  if (!file.valid()) return exists && WriteInPlace(directory.get(), name, write);
  if (exists && !KeepOwnerAndMode(file.get(), old)) {
    remove_temporary();
    return WriteInPlace(directory.get(), name, write);
  }

  const std::string writer_path =
      unnamed ? ProcPath(file.get()) : WriterPath(file.get(), folder + "/" + temporary);
  if (!write(writer_path) || fsync(file.get()) != 0) return remove_temporary();
  if (unnamed && linkat(AT_FDCWD, writer_path.c_str(), directory.get(), temporary.c_str(),
                        AT_SYMLINK_FOLLOW) != 0) {
    return false;
  }
  if (renameat(directory.get(), temporary.c_str(), directory.get(), name.c_str()) != 0) {
    return remove_temporary();
  }
  // The new name is in place; a folder that cannot be flushed says EINVAL.
  return fsync(directory.get()) == 0 || errno == EINVAL;
}
