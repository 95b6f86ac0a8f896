#include "core/write_in_place.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/file_descriptor.h"

namespace {

constexpr int kCacheNames = 9;

// Copies the first size bytes of one file over the start of another.
bool CopyBytes(int from, int to, off_t size) {
  std::vector<char> buffer(size_t{1} << 16);
  for (off_t done = 0; done < size;) {
    const ssize_t got =
        pread(from, buffer.data(), static_cast<size_t>(std::min<off_t>(buffer.size(), size - done)),
              done);
    if (got <= 0) return false;
    for (ssize_t put = 0; put < got;) {
      const ssize_t wrote =
          pwrite(to, buffer.data() + put, static_cast<size_t>(got - put), done + put);
      if (wrote <= 0) return false;
      put += wrote;
    }
    done += got;
  }
  return true;
}

// Leaves the file size bytes long, its data and size on the disk.
bool Settle(int fd, off_t size) { return ftruncate(fd, size) == 0 && fsync(fd) == 0; }

// Takes the disk blocks for size bytes, within the file size limit.
bool Reserve(int fd, off_t size) { return size == 0 || posix_fallocate(fd, 0, size) == 0; }

// The folder for copies that cannot stay beside their file, made on first use.
Descriptor OpenCacheFolder() {
  const char* cache = std::getenv("XDG_CACHE_HOME");
  const char* home = std::getenv("HOME");
  std::string base;
  if (cache && cache[0] == '/') {
    base = cache;
  } else if (home && home[0] == '/') {
    base = std::string(home) + "/.cache";
  } else {
    return Descriptor();
  }
  mkdir(base.c_str(), 0700);
  const std::string folder = base + "/tessavo";
  mkdir(folder.c_str(), 0700);
  return Descriptor(open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

class KeptCopy {
 public:
  KeptCopy(Descriptor folder, std::string name, Descriptor file)
      : folder_(std::move(folder)), name_(std::move(name)), file_(std::move(file)) {}
  int file() const { return file_.get(); }
  void Remove() const {
    unlinkat(folder_.get(), name_.c_str(), 0);
    fsync(folder_.get());
  }

 private:
  Descriptor folder_;
  std::string name_;
  Descriptor file_;
};

// The old file's bytes and mode in the copy, on the disk.
bool Fill(int copy, int old, const struct stat& status) {
  return CopyBytes(old, copy, status.st_size) && fchmod(copy, status.st_mode & 0666) == 0 &&
         fsync(copy) == 0;
}

// The copy, named and its name on the disk.
KeptCopy Named(Descriptor folder, const std::string& name, Descriptor copy) {
  fsync(folder.get());
  return KeptCopy(std::move(folder), name, std::move(copy));
}

// A whole copy under the first free of the names: made unnamed and then
// named, or where the folder has no unnamed files, made under its name.
std::optional<KeptCopy> CopyInto(Descriptor folder, const std::vector<std::string>& names, int old,
                                 const struct stat& status) {
  Descriptor copy = MakeUnnamed(folder.get(), O_RDWR);
  if (copy.valid()) {
    if (!Fill(copy.get(), old, status)) return std::nullopt;
    for (const std::string& name : names) {
      if (linkat(AT_FDCWD, ProcPath(copy.get()).c_str(), folder.get(), name.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
        return Named(std::move(folder), name, std::move(copy));
      }
      if (errno != EEXIST) return std::nullopt;
    }
    return std::nullopt;
  }
  for (const std::string& name : names) {
    copy = Descriptor(openat(folder.get(), name.c_str(),
                             O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (copy.valid()) {
      if (Fill(copy.get(), old, status)) return Named(std::move(folder), name, std::move(copy));
      unlinkat(folder.get(), name.c_str(), 0);
      return std::nullopt;
    }
    if (errno != EEXIST) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<KeptCopy> KeepCopy(int directory, const std::string& name, int old,
                                 const struct stat& status) {
  if (auto beside =
          CopyInto(Descriptor(fcntl(directory, F_DUPFD_CLOEXEC, 0)), {name + "~"}, old, status)) {
    return beside;
  }
  std::vector<std::string> names = {name + "~"};
  for (int number = 2; number <= kCacheNames; ++number)
    names.push_back(name + "~" + std::to_string(number));
  return CopyInto(OpenCacheFolder(), names, old, status);
}

}  // namespace

bool WriteInPlace(int directory, const std::string& name,
                  const std::function<bool(const std::string&)>& write) {
  const Descriptor file(
      openat(directory, name.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  struct stat old {};
  if (!file.valid() || fstat(file.get(), &old) != 0 || !S_ISREG(old.st_mode)) return false;
  const Descriptor made(memfd_create("new content", MFD_CLOEXEC));
  struct stat status {};
  if (!made.valid() || !write(ProcPath(made.get())) || fstat(made.get(), &status) != 0)
    return false;

  const std::optional<KeptCopy> copy = KeepCopy(directory, name, file.get(), old);
  if (!copy) return false;
  const bool written = Reserve(file.get(), status.st_size) &&
                       CopyBytes(made.get(), file.get(), status.st_size) &&
                       Settle(file.get(), status.st_size);
  if (written ||
      (CopyBytes(copy->file(), file.get(), old.st_size) && Settle(file.get(), old.st_size))) {
    copy->Remove();
  }
  return written;
}
