// Streaming line and item reading of large text files, and a buffered writer of CR LF lines.
// Both work in blocks of 1 MiB, so memory stays flat as files grow.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace codec {

class TextReader {
public:
  explicit TextReader(const QString &path);
  ~TextReader();
  TextReader(const TextReader &) = delete;
  TextReader &operator=(const TextReader &) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The first byte of the file, without moving on.
  std::optional<unsigned char> peekByte();

  // Whole-line reading: the next line without its CR LF or LF; nullopt past the end.
  // The view stays valid until the next read.
  std::optional<std::string_view> readLine();

  // Item reading: an item ends at a comma or a line end, leading blanks are skipped, enclosing
  // double quotes are dropped, an empty line is one empty item; nullopt past the end.
  std::optional<std::string_view> readItem();

  // Whole-line reading that skips ahead: the next line whose character at index `at` is c;
  // the lines before it are passed over without being handed out. Fast where c is rare.
  std::optional<std::string_view> readLineWith(char c, size_t at);

  // Bytes of the file consumed so far, line ends included.
  std::uint64_t offset() const { return readTotal_ - (end_ - begin_); }

private:
  bool fill(); // moves the unread rest to the front and reads more; false at the end
  std::optional<size_t> lineEnd();

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  bool eof_ = false;
  std::uint64_t readTotal_ = 0;
};

// Writes CR LF lines to a new file in large blocks; ok() tells whether every write succeeded.
class LineWriter {
public:
  explicit LineWriter(const QString &path);
  ~LineWriter();
  LineWriter(const LineWriter &) = delete;
  LineWriter &operator=(const LineWriter &) = delete;

  void writeLine(std::string_view line);
  // Flushes and closes; the result is whether the whole file was written.
  bool close();
  bool ok() const { return ok_; }

private:
  void flush();
  int fd_ = -1;
  bool ok_ = false;
  std::string pending_;
};

} // namespace codec
