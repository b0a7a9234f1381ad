// Files put in place in one step, so a crash leaves the old file or the new one, never half of
// one: a whole file written anew (replaceFile), and a file finished under a temporary name put
// where none is yet (placeNew).
#pragma once

#include <cstddef>
#include <string>

namespace platform {

// Writes `bytes` as the whole file: a temporary file beside it, flushed to disk, renamed over the
// path, and the folder flushed so the rename is on disk too. A file replaced keeps its
// permissions; a new one gets 0666 less the umask. False (the old file as it was) when any step
// fails.
bool replaceFile(const std::string& path, const std::string& bytes);

enum class Placed { Done, AlreadyThere, Failed };
// Gives the finished file `tmp` (in the same folder) the name `path` without ever replacing a
// file there: a hard link, which fails when something appeared at the path meanwhile, or a rename
// on a file system without hard links while nothing is there. The folder is flushed; `tmp` stays
// for the caller to remove.
Placed placeNew(const std::string& tmp, const std::string& path);

// Writes all of `n` bytes to a file descriptor, going on after interruptions.
bool writeAll(int fd, const char* p, std::size_t n);

// Flushes the folder of a path, so a new name in it reaches the disk.
void syncFolderOf(const std::string& path);

}  // namespace platform
