/*
 * Repeats system calls until they finish or truly fail, and closes a descriptor once.
 */
#include "platform/unique_fd.h"

#include <cerrno>
#include <unistd.h>

namespace platform {

ssize_t readSome(int fd, void *data, std::size_t n, off_t at) {
  for (;;) {
    const ssize_t r = at < 0 ? ::read(fd, data, n) : ::pread(fd, data, n, at);
    if (r >= 0 || errno != EINTR) return r;
  }
}

bool writeAll(int fd, const void *data, std::size_t n, off_t at) {
  const char *p = static_cast<const char *>(data);
  while (n > 0) {
    const ssize_t w = at < 0 ? ::write(fd, p, n) : ::pwrite(fd, p, n, at);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return false;
    p += w;
    n -= std::size_t(w);
    if (at >= 0) at += w;
  }
  return true;
}

void UniqueFd::reset(int fd) {
  // Taking the descriptor already held must not close it.
  if (fd_ >= 0 && fd_ != fd) ::close(fd_);
  fd_ = fd;
}

bool UniqueFd::close() {
  // Released first, so the destructor cannot close the number again.
  const int fd = release();
  return fd < 0 || ::close(fd) == 0;
}

} // namespace platform
