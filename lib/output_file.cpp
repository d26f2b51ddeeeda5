/*
 * Collects output in a buffer and puts the finished file in place on close. create picks between
 * making path itself and filling a scratch file; write flushes whenever the buffer is full; close
 * flushes, closes and renames the scratch file. A write error only sets failed_, so callers learn
 * of it from close.
 */
#include "output_file.h"

#include "new_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace brevex {

OutputFile::~OutputFile() { close(); }

bool OutputFile::create(const std::string &path) {
  close();
  if (path.empty()) return false;
  int fd = -1;
  std::string scratch;
  // If another process makes path between lstat and the O_EXCL open, EEXIST leads to a second
  // round, which handles path as an existing file.
  for (int attempt = 0; attempt < 2 && fd < 0; ++attempt) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      fd = OpenRegularForWriting(path, O_CREAT | O_EXCL);
      if (fd < 0 && errno != EEXIST) return false;
    } else {
      if (!S_ISREG(st.st_mode)) return false;
      // The replacement keeps the old file's permissions, made writable for its owner.
      fd = CreateScratchBeside(path, (st.st_mode & 0666) | S_IWUSR, scratch);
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
  // After a failure the data is dropped too, so write finds room again.
  used_ = 0;
}

void OutputFile::discard() {
  if (fd_ < 0) return;
  used_ = 0;
  // Makes close remove the file instead of renaming it.
  failed_ = true;
  close();
}

bool OutputFile::close() {
  if (fd_ < 0) return true;
  flush();
  if (::close(fd_) != 0) failed_ = true;
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  const std::string &written = scratch_.empty() ? path_ : scratch_;
  // The rename waits for a successful flush and close, so path is not replaced by a half-written
  // file.
  if (!failed_ && !scratch_.empty() && std::rename(scratch_.c_str(), path_.c_str()) != 0) failed_ = true;
  if (failed_) ::unlink(written.c_str());
  path_.clear();
  scratch_.clear();
  return !failed_;
}

} // namespace brevex
