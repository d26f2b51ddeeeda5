/*
 * Moves bytes between descriptors or memory and the buffers that readers and writers work on.
 * Inputs expose a window from cur to end; FdInput refills it and keeps base_ as the file offset of
 * its buffer, from which tell and seek are worked out. BufferedWriter gathers small pieces and
 * hands them to a ByteSink in order.
 */
#include "stream.h"

#include <cerrno>
#include <cstring>
#include <new>
#include <unistd.h>

namespace brevex {

// The bytes are not copied, so data must outlive this object.
MemoryInput::MemoryInput(const void *data, size_t size) : start_(static_cast<const unsigned char *>(data)) {
  cur = start_;
  end = start_ + size;
}

bool MemoryInput::seek(uint64_t offset) {
  if (offset > static_cast<uint64_t>(end - start_)) return false;
  cur = start_ + offset;
  return true;
}

// base_ starts at 0, so the descriptor must stand at the file's start for tell() to be right.
FdInput::FdInput(int fd, size_t blockSize) : fd_(fd), buffer_(new unsigned char[blockSize]), size_(blockSize) {
  cur = end = buffer_;
}

FdInput::~FdInput() { delete[] buffer_; }

bool FdInput::refill() {
  // Steps past the whole old window, unread bytes included: after a full 262144-byte block, base_
  // becomes 262144.
  base_ += static_cast<uint64_t>(end - buffer_);
  cur = end = buffer_;
  for (;;) {
    ssize_t n = ::read(fd_, buffer_, size_);
    if (n > 0) {
      end = buffer_ + n;
      return true;
    }
    if (n < 0 && errno == EINTR) continue;
    return false; // end of file, or a read error taken as the end
  }
}

bool FdInput::seek(uint64_t offset) {
  // An offset equal to the window's end also counts; the next get() then refills.
  if (offset >= base_ && offset <= base_ + static_cast<uint64_t>(end - buffer_)) {
    cur = buffer_ + (offset - base_);
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  base_ = offset;
  cur = end = buffer_;
  return true;
}

size_t ReadBlock(int fd, unsigned char *buffer, size_t size) {
  size_t got = 0;
  while (got < size) {
    ssize_t n = ::read(fd, buffer + got, size - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  return got;
}

bool FdSink::write(const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // Taken as a failure, since retrying without progress could loop forever.
    if (n == 0) return false;
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

BufferedWriter::BufferedWriter(ByteSink &sink, size_t size) : sink_(sink), buffer_(new char[size]), size_(size) {}

BufferedWriter::~BufferedWriter() {
  // The result is lost here; a caller that needs it calls flush() first.
  flush();
  delete[] buffer_;
}

void BufferedWriter::append(const void *data, size_t size) {
  const char *p = static_cast<const char *>(data);
  if (size >= size_) {
    // Buffered bytes go out first to keep the order.
    flush();
    if (ok_ && !sink_.write(p, size)) ok_ = false;
    return;
  }
  if (size_ - pos_ < size) flush();
  std::memcpy(buffer_ + pos_, p, size);
  pos_ += size;
}

void BufferedWriter::append(const char *text) { append(text, std::strlen(text)); }

bool BufferedWriter::flush() {
  if (pos_ > 0) {
    if (ok_ && !sink_.write(buffer_, pos_)) ok_ = false;
    // Emptied even after a failure, so put() and reserve() still find room.
    pos_ = 0;
  }
  return ok_;
}

} // namespace brevex
