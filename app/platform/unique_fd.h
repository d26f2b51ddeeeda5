// File descriptors with one owner, and whole reads and writes that retry when a signal interrupts.
#pragma once

#include <cstddef>
#include <sys/types.h>
#include <utility>

namespace platform {

// Reads up to n bytes of fd, at offset at when it is 0 or more, else at the file position; retries
// when interrupted. The count read, 0 at the end of the file, -1 on an error (errno tells which).
ssize_t readSome(int fd, void *data, std::size_t n, off_t at = -1);

// Writes all n bytes to fd, from offset at when it is 0 or more, else at the file position; goes
// on after short and interrupted writes. False on an error or when nothing more can be written.
bool writeAll(int fd, const void *data, std::size_t n, off_t at = -1);

// A file descriptor closed when its owner goes; -1 holds none.
class UniqueFd {
public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  UniqueFd(UniqueFd &&o) noexcept : fd_(o.release()) {}
  UniqueFd &operator=(UniqueFd &&o) noexcept {
    reset(o.release());
    return *this;
  }
  UniqueFd(const UniqueFd &) = delete;
  UniqueFd &operator=(const UniqueFd &) = delete;
  ~UniqueFd() { reset(); }

  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }
  // Gives up ownership: the descriptor, which the caller now closes.
  int release() { return std::exchange(fd_, -1); }
  // Closes the one held (ignoring how that goes) and takes fd.
  void reset(int fd = -1);
  // Closes now; false when close reports an error, as a write that never reached the file. True
  // when none is held.
  bool close();

  ssize_t readSome(void *data, std::size_t n, off_t at = -1) const { return platform::readSome(fd_, data, n, at); }
  bool writeAll(const void *data, std::size_t n, off_t at = -1) const { return platform::writeAll(fd_, data, n, at); }

private:
  int fd_ = -1;
};

} // namespace platform
