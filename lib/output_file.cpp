#include "output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brevex {

int OpenRegularForWriting(const std::string &path, int flags) {
  if (path.empty()) return -1;
  const int fd = ::open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (flags & ~O_TRUNC), 0666);
  if (fd < 0) return -1;
  struct stat st;
  const int blocking = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || blocking < 0 ||
      ::fcntl(fd, F_SETFL, blocking & ~O_NONBLOCK) != 0 || ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

namespace {

// A new file beside path, named after it, that nothing else uses.
int ScratchBeside(const std::string &path, mode_t mode, std::string &scratch) {
  const size_t cut = path.rfind('/');
  const std::string folder = cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
  const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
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

}  // namespace

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const std::string &path) {
  close();
  if (path.empty()) return false;
  int fd = -1;
  std::string scratch;
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      fd = OpenRegularForWriting(path, O_CREAT | O_EXCL);
      if (fd < 0 && errno != EEXIST) return false;
    } else {
      if (!S_ISREG(st.st_mode)) return false;
      // The replacement keeps the old file's permissions, made writable for its owner.
      fd = ScratchBeside(path, (st.st_mode & 0666) | S_IWUSR, scratch);
      if (fd < 0) return false;
    }
  }
  if (fd < 0) return false;
  fd_ = fd;
  path_ = path;
  scratch_ = scratch;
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
  const std::string &written = scratch_.empty() ? path_ : scratch_;
  if (!failed_ && !scratch_.empty() && std::rename(scratch_.c_str(), path_.c_str()) != 0) failed_ = true;
  if (failed_) ::unlink(written.c_str());
  path_.clear();
  scratch_.clear();
  return !failed_;
}

}  // namespace brevex
