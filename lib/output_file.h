// Buffered writing of a decoded file: one system call per large block.
#pragma once

#include <cstddef>
#include <string>

namespace brevex {

class OutputFile {
public:
  static constexpr size_t kBufferSize = 128 * 1024;

  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile &) = delete;
  OutputFile &operator=(const OutputFile &) = delete;

  // Starts the file at path (never executable). A new file is made there at once; an existing
  // regular file is replaced only when close succeeds, by a scratch file written beside it, so a
  // failed write leaves it as it was. A link, a FIFO or anything else that is not a regular file
  // is never written: false, as when the file cannot be created.
  bool create(const std::string &path);
  void write(const void *data, size_t size);
  void put(unsigned char byte) {
    if (used_ == kBufferSize) flush();
    buffer_[used_++] = byte;
  }
  // Room for at least n bytes (at most kBufferSize) at the returned position; commit(n) keeps
  // what was written there.
  unsigned char *reserve(size_t n) {
    if (kBufferSize - used_ < n) flush();
    return buffer_ + used_;
  }
  void commit(size_t n) { used_ += n; }
  // Writes what is buffered and closes the file; false when any write failed, and then the file
  // this call made is removed (an existing file it was to replace stays).
  bool close();
  // Closes without keeping anything: the file this call made is removed, an existing file stays.
  void discard();
  bool isOpen() const { return fd_ >= 0; }

private:
  void flush();

  int fd_ = -1;
  std::string path_;    // the file asked for
  std::string scratch_; // the scratch file replacing it, or empty when path_ was made new
  unsigned char *buffer_ = nullptr;
  size_t used_ = 0;
  bool failed_ = false;
};

} // namespace brevex
