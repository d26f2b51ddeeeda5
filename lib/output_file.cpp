#include "output_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brevex {

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const std::string &path) {
  close();
  if (path.empty()) return false;
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  fd_ = fd;
  buffer_ = new unsigned char[kBufferSize];
  used_ = 0;
  failed_ = false;
  return true;
}

void OutputFile::write(const void *data, size_t size) {
  const unsigned char *p = static_cast<const unsigned char *>(data);
  while (size > 0) {
    if (used_ == kBufferSize) flush();
    size_t n = size < kBufferSize - used_ ? size : kBufferSize - used_;
    std::memcpy(buffer_ + used_, p, n);
    used_ += n;
    p += n;
    size -= n;
  }
}

void OutputFile::flush() {
  size_t done = 0;
  while (done < used_ && !failed_) {
    ssize_t n = ::write(fd_, buffer_ + done, used_ - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) failed_ = true;
    else done += static_cast<size_t>(n);
  }
  used_ = 0;
}

bool OutputFile::close() {
  if (fd_ < 0) return true;
  flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  return !failed_;
}

}  // namespace brevex
