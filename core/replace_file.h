// Replaces a file only with a complete new version, the way careful editors do.
//
// The content goes to a temporary file in the target's folder, is flushed to
// the disk and then renamed over the old file, and the folder is flushed
// after it: a crash or power cut leaves the old or the new file, whole. A
// symbolic link is written through: its target is replaced, in the target's
// folder. The new file keeps the old one's mode and, where permitted, owner.
//
// A read-only file is never written. A file with other hard links, one whose
// owner cannot be kept, or one in a folder where no temporary file can be made
// is written in place instead, which keeps its links; a copy of the old file
// is kept meanwhile (see write_in_place.h), so that no failure or kill loses
// it. Anything but a regular file is refused.
//
// The temporary file has no name until it is complete where the system allows
// it; otherwise it has one fixed name that the next save reuses and removes.
// Exceeding the file size limit fails the write instead of ending the process.
#pragma once

#include <functional>
#include <string>

// write receives the path of the file to fill, which it opens for writing
// with truncation, and says whether it wrote the whole content.
bool ReplaceFileContents(const std::string& path,
                         const std::function<bool(const std::string&)>& write);
