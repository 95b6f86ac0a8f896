/*
 * Reads a file through one descriptor, whose type is checked after opening, so the file tested is
 * the one read. Failures write through reason, which must not be null.
 */
#include "core/read_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include "core/user_text.h"

std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           std::string* reason) {
  // Opening without blocking: a FIFO would wait for a writer, a terminal line for its carrier.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    *reason = std::strerror(errno);
    return std::nullopt;
  }
  std::optional<std::string> content;
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    *reason = std::strerror(errno);
  } else if (!S_ISREG(status.st_mode)) {
    *reason = Say("not a regular file");
  } else {
    content.emplace(limit, '\0');
    size_t filled = 0;
    ssize_t got = 0;
    // A read may return fewer bytes than asked, so it repeats until the limit or a 0 for the end
    // of the file; one interrupted by a signal leaves filled alone and is tried again.
    while (filled < limit && (got = read(fd, content->data() + filled, limit - filled)) != 0) {
      if (got > 0) {
        filled += static_cast<size_t>(got);
      } else if (errno != EINTR) {
        *reason = Say("cannot be read");
        content.reset();
        break;
      }
    }
    if (content) content->resize(filled);
  }
  close(fd);
  return content;
}
