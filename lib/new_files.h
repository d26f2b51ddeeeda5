// Making files that are written: never through a link, never a FIFO, and scratch files that take
// a file's place once complete. Header-only, shared by the library and the program.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace brevex {

// Opens path for writing without following a link at its end and without waiting on a FIFO;
// what was opened must be a regular file, which then blocks as usual. flags may add O_CREAT,
// O_EXCL, O_APPEND and O_TRUNC (the truncation only once the file is known to be regular). The
// descriptor, or -1.
inline int OpenRegularForWriting(const std::string &path, int flags) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (flags & ~O_TRUNC), 0666);
  if (fd < 0) return -1;
  struct stat st;
  const int status = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0 ||
      ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// A new, empty, hidden scratch file beside target with the given permissions, to take target's
// place once it is complete. The descriptor, with scratch set to its path; -1 when none can be made.
inline int CreateScratchBeside(const std::string &target, mode_t mode, std::string &scratch) {
  const size_t cut = target.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string() : target.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? target : target.substr(cut + 1);
  std::string pattern = folder + "." + name.substr(0, 64) + ".XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) return -1;
  if (::fchmod(fd, mode) != 0) {
    ::close(fd);
    ::unlink(pattern.c_str());
    return -1;
  }
  scratch = pattern;
  return fd;
}

} // namespace brevex
