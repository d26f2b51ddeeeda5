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

  // Creates or truncates path (never executable); false when it cannot be created.
  bool create(const std::string &path);
  void write(const void *data, size_t size);
  void put(unsigned char byte) {
    if (used_ == kBufferSize) flush();
    buffer_[used_++] = byte;
  }
  // Writes what is buffered and closes the file; false when any write failed.
  bool close();
  bool isOpen() const { return fd_ >= 0; }

 private:
  void flush();

  int fd_ = -1;
  unsigned char *buffer_ = nullptr;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace brevex
