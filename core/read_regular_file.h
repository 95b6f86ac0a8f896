// Reading a plan-sized file whole, from regular files only: a FIFO, a terminal
// or another device is refused at once instead of blocking the caller.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The file's first `limit` bytes at most; nothing, with the reason, when the
// path names no readable regular file.
std::optional<std::string> ReadRegularFile(const std::string& path, size_t limit,
                                           std::string* reason);
