// Open files by descriptor on POSIX systems, for the file code.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <utility>

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    std::swap(fd_, other.fd_);
    return *this;
  }
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

inline std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file in the folder that gets its name only when complete, so
// that a process killed meanwhile leaves nothing; none where the system
// cannot make one or /proc cannot name it later.
inline Descriptor MakeUnnamed(int directory, int access) {
  Descriptor file(openat(directory, ".", O_TMPFILE | access | O_CLOEXEC, 0666));
  if (file.valid() && ::access(ProcPath(file.get()).c_str(), F_OK) != 0) return Descriptor();
  return file;
}
