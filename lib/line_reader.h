// Buffered reading of a text file as lines of at most 511 bytes, and byte by byte for readers that
// need it (BinHex). One large buffer, no system call per line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "stream.h"

namespace brevex {

// A line or piece as readLine gives it, where it stands in the read buffer: valid until the next
// read.
struct LineView {
  const unsigned char *text = nullptr;
  size_t length = 0; // without its LF and CR
  size_t size = 0;   // the bytes it takes in the file
  bool ended = false;
};

// One line or one 511-byte piece of a longer line, its LF and then its CR removed.
struct TextLine {
  static constexpr size_t kMaxPiece = 511;
  char text[kMaxPiece + 2] = {}; // NUL-terminated; the text may hold NUL bytes of its own
  size_t length = 0;
  bool ended = false; // the piece ends its line: an LF followed, or the file ended

  const unsigned char *bytes() const { return reinterpret_cast<const unsigned char *>(text); }
  bool startsWith(const char *prefix) const;
  // Takes a copy of the line.
  void assign(const LineView &line);
};

class LineReader {
public:
  static constexpr size_t kBufferSize = 128 * 1024;

  LineReader() = default;
  ~LineReader();
  LineReader(const LineReader &) = delete;
  LineReader &operator=(const LineReader &) = delete;

  // Opens a regular file (not a folder) for reading; false when it cannot be opened.
  bool open(const std::string &path);
  void close();
  bool isOpen() const { return fd_ >= 0; }
  // True when path names the file being read.
  bool isSameFile(const std::string &path) const;

  // Reads the next line into line, or gives false at the end of the file (line unchanged).
  // With a reuse flag: a clear flag keeps the line already there and reads nothing; afterwards
  // the flag is set, so a line is handed back at most once per clearing.
  bool readLine(TextLine &line, bool *reuse = nullptr);
  // Reads the next line as readLine does, without copying it out of the buffer.
  bool viewLine(LineView &line);

  // Number of lines read so far.
  unsigned long linesRead() const { return linesRead_; }

  // Next byte (0-255) or -1 at the end of the file.
  int getByte() {
    if (pos_ == end_ && !refill()) return -1;
    return buffer_[pos_++];
  }
  // Puts back the byte just read by getByte.
  void ungetByte() {
    if (pos_ > 0) --pos_;
  }

  // Bulk access for the BinHex reader: the buffered bytes not read yet, a move past n of them,
  // more bytes (false at the end of the file), and the file offset of the read position.
  const unsigned char *pending() const { return buffer_ + pos_; }
  size_t pendingSize() const { return end_ - pos_; }
  void consume(size_t n) { pos_ += n; }
  // A move past n bytes that hold the given number of lines.
  void consumeLines(size_t n, unsigned long lines) {
    pos_ += n;
    linesRead_ += lines;
  }
  bool fill() { return refill(); }
  uint64_t offset() const { return base_ + pos_; }
  bool seek(uint64_t offset);
  // The BinHex reader's last search in this file.
  SearchMemo binHexSearch;

private:
  bool refill();

  int fd_ = -1;
  unsigned char *buffer_ = nullptr;
  size_t pos_ = 0;
  size_t end_ = 0;
  uint64_t base_ = 0; // file offset of buffer_[0]
  bool eof_ = true;
  unsigned long linesRead_ = 0;
};

} // namespace brevex
