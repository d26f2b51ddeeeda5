/*
 * Reads a file through one buffer, where the bytes from pos_ to end_ are unread and base_ is the
 * file offset of the buffer's start. refill slides the unread bytes down and reads more; viewLine
 * cuts lines out of the buffer and readLine copies them. Byte and line reads move the same pos_,
 * so they can be mixed.
 */
#include "line_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace brevex {

bool TextLine::startsWith(const char *prefix) const {
  size_t n = std::strlen(prefix);
  return length >= n && std::memcmp(text, prefix, n) == 0;
}

void TextLine::assign(const LineView &line) {
  std::memcpy(text, line.text, line.size);
  text[line.length] = 0;
  length = line.length;
  ended = line.ended;
}

LineReader::~LineReader() { close(); }

bool LineReader::open(const std::string &path) {
  close();
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  buffer_ = new unsigned char[kBufferSize];
  fd_ = fd;
  pos_ = end_ = 0;
  base_ = 0;
  binHexSearch = SearchMemo();
  eof_ = false;
  return true;
}

bool LineReader::isSameFile(const std::string &path) const {
  struct stat mine, other;
  return fd_ >= 0 && fstat(fd_, &mine) == 0 && stat(path.c_str(), &other) == 0 && mine.st_dev == other.st_dev &&
         mine.st_ino == other.st_ino;
}

void LineReader::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  delete[] buffer_;
  buffer_ = nullptr;
  pos_ = end_ = 0;
  eof_ = true;
}

bool LineReader::refill() {
  if (fd_ < 0 || eof_) return pos_ < end_;
  // Keep one byte before the read position, so that ungetByte works across a refill.
  size_t from = pos_ > 0 ? pos_ - 1 : 0;
  if (from > 0) {
    base_ += from;
    std::memmove(buffer_, buffer_ + from, end_ - from);
    end_ -= from;
    pos_ -= from;
  }
  while (end_ < kBufferSize) {
    ssize_t n = ::read(fd_, buffer_ + end_, kBufferSize - end_);
    if (n < 0 && errno == EINTR) continue;
    // A read error ends the file just as its real end does.
    if (n <= 0) eof_ = true;
    else end_ += static_cast<size_t>(n);
    break;
  }
  return pos_ < end_;
}

bool LineReader::seek(uint64_t offset) {
  if (fd_ < 0) return false;
  // An offset still in the buffer needs no system call, and eof_ keeps its value because the
  // descriptor has not moved.
  if (offset >= base_ && offset <= base_ + end_) {
    pos_ = static_cast<size_t>(offset - base_);
    return true;
  }
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) < 0) return false;
  base_ = offset;
  pos_ = end_ = 0;
  eof_ = false;
  return true;
}

bool LineReader::readLine(TextLine &line, bool *reuse) {
  if (reuse) {
    bool keep = !*reuse;
    *reuse = true;
    if (keep) return true;
  }
  LineView view;
  if (!viewLine(view)) return false;
  line.assign(view);
  return true;
}

bool LineReader::viewLine(LineView &line) {
  // Have a whole piece and the byte after it in the buffer, when the file holds them.
  while (!eof_ && end_ - pos_ <= TextLine::kMaxPiece) refill();
  if (pos_ == end_) return false;
  size_t avail = end_ - pos_;
  size_t limit = avail < TextLine::kMaxPiece ? avail : TextLine::kMaxPiece;
  const unsigned char *start = buffer_ + pos_;
  const void *lf = std::memchr(start, '\n', limit);
  size_t n = lf ? static_cast<const unsigned char *>(lf) - start + 1 : limit;
  line.text = start;
  line.size = n;
  pos_ += n;
  bool hadLf = lf != nullptr;
  if (hadLf) --n;
  // Only one CR goes, so x CR CR LF keeps x CR.
  if (n > 0 && start[n - 1] == '\r') --n;
  line.length = n;
  // More than 511 bytes were buffered unless the file had ended, so reaching end_ here means the
  // end of the file. A line of 600 bytes and an LF thus gives 511 with ended false, then 89 with
  // ended true.
  line.ended = hadLf || pos_ == end_;
  ++linesRead_;
  return true;
}

} // namespace brevex
