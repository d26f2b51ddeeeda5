// Byte input and output shared by the readers and writers of the library.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace brevex {

// The last search for the first line of a BinHex text in one input: started at from, it met
// that line (or the end of the input) at found. Keeps repeated searches linear.
struct SearchMemo {
  uint64_t from = UINT64_MAX;
  uint64_t found = 0;
};

// Input read through a window on a buffer. get() and unget() are the per-character path; fast
// readers work on [cur, end) directly and call refill() when it is used up.
class ByteInput {
public:
  ByteInput() = default;
  ByteInput(const ByteInput &) = delete;
  ByteInput &operator=(const ByteInput &) = delete;
  virtual ~ByteInput() = default;
  int get() {
    if (cur == end && !refill()) return -1;
    return *cur++;
  }
  // Puts back the byte that the last get() gave.
  void unget() { --cur; }
  // Makes [cur, end) non-empty; false at the end of the input.
  virtual bool refill() = 0;
  // Offset of cur from the start of the input, and a move back to such an offset.
  virtual uint64_t tell() const = 0;
  virtual bool seek(uint64_t offset) = 0;

  const unsigned char *cur = nullptr;
  const unsigned char *end = nullptr;
  SearchMemo ownSearch;
  SearchMemo *search = &ownSearch;
};

// Input held in memory.
class MemoryInput : public ByteInput {
public:
  MemoryInput(const void *data, size_t size);
  bool refill() override { return false; }
  uint64_t tell() const override { return static_cast<uint64_t>(cur - start_); }
  bool seek(uint64_t offset) override;

private:
  const unsigned char *start_;
};

// Input read from a file descriptor in large blocks. The descriptor stays the caller's.
class FdInput : public ByteInput {
public:
  explicit FdInput(int fd, size_t blockSize = 256 * 1024);
  ~FdInput() override;
  FdInput(const FdInput &) = delete;
  FdInput &operator=(const FdInput &) = delete;
  bool refill() override;
  uint64_t tell() const override { return base_ + static_cast<uint64_t>(cur - buffer_); }
  bool seek(uint64_t offset) override;

private:
  int fd_;
  unsigned char *buffer_;
  size_t size_;
  uint64_t base_ = 0; // file offset of buffer_[0]
};

// Reads up to size bytes from fd, as many as there are; a read error counts as the end.
size_t ReadBlock(int fd, unsigned char *buffer, size_t size);

// Output of bytes; false when a write failed.
class ByteSink {
public:
  virtual ~ByteSink() = default;
  virtual bool write(const void *data, size_t size) = 0;
  // Room for size bytes to be written in place, or nullptr where the sink has none (write then);
  // commit(n) keeps the first n of them.
  virtual unsigned char *reserve(size_t /*size*/) { return nullptr; }
  virtual void commit(size_t /*n*/) {}
};

// Unbuffered output to a file descriptor, which stays the caller's. Callers write large blocks.
class FdSink : public ByteSink {
public:
  explicit FdSink(int fd) : fd_(fd) {}
  bool write(const void *data, size_t size) override;

private:
  int fd_;
};

// Output collected in memory.
class StringSink : public ByteSink {
public:
  bool write(const void *data, size_t size) override {
    text.append(static_cast<const char *>(data), size);
    return true;
  }
  std::string text;
};

// Buffered writer in front of a sink. Errors are sticky: ok() turns false at the first failed write.
class BufferedWriter {
public:
  explicit BufferedWriter(ByteSink &sink, size_t size = 256 * 1024);
  ~BufferedWriter();
  BufferedWriter(const BufferedWriter &) = delete;
  BufferedWriter &operator=(const BufferedWriter &) = delete;

  void put(char c) {
    if (pos_ == size_) flush();
    buffer_[pos_++] = c;
  }
  void append(const void *data, size_t size);
  void append(const char *text);
  // Room for at least n bytes at the returned position; commit(n) keeps what was written there.
  char *reserve(size_t n) {
    if (size_ - pos_ < n) flush();
    return buffer_ + pos_;
  }
  void commit(size_t n) { pos_ += n; }
  size_t capacity() const { return size_; }
  bool flush();
  bool ok() const { return ok_; }

private:
  ByteSink &sink_;
  char *buffer_;
  size_t size_;
  size_t pos_ = 0;
  bool ok_ = true;
};

} // namespace brevex
