// Streaming line and item reading of large text files, and a buffered writer of CR LF lines.
// Both work in blocks of 1 MiB and hold at most 4 MiB of one line, so memory stays flat as files
// grow, whatever their line lengths.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A run of one line or item: the whole of it, or one of the pieces in which a line or item longer
// than the reader holds (4 MiB) is handed out. The last piece of a line or item that came in pieces
// holds at least its last TextReader::Tail bytes, so a rule about its end applies to that piece.
struct TextPiece {
  std::string_view text;
  bool last = true; // the line or item ends here
};

class TextReader {
public:
  // The bytes of a long line or item that a whole read keeps from its end.
  static constexpr size_t Tail = 16;

  explicit TextReader(const QString &path);
  // Opens path only when it is a regular file (a link to one included) of at most maxSize bytes,
  // and reads no further than the length it had when opened, nor past readLimit: a device, a FIFO,
  // a larger file or one that grows meanwhile never keeps the reader going. Anything else reads as
  // not open.
  struct RegularOnly {
    std::uint64_t maxSize = UINT64_MAX;
    std::uint64_t readLimit = UINT64_MAX;
  };
  TextReader(const QString &path, RegularOnly only);
  ~TextReader();
  TextReader(const TextReader &) = delete;
  TextReader &operator=(const TextReader &) = delete;

  bool isOpen() const { return fd_ >= 0; }
  // The first byte of the file, without moving on.
  std::optional<unsigned char> peekByte();

  // Whole-line reading: the next line without its CR LF or LF; nullopt past the end. A line
  // longer than the reader holds is handed out as its first MiB followed by its last Tail bytes,
  // and length() tells its full length. The view stays valid until the next read.
  std::optional<std::string_view> readLine();

  // Item reading: an item ends at a comma or a line end, leading blanks are skipped, enclosing
  // double quotes are dropped, an empty line is one empty item; nullopt past the end. A long item
  // is handed out as a long line is.
  std::optional<std::string_view> readItem();

  // The same lines and items in pieces, for copying them through whole.
  std::optional<TextPiece> readLinePiece();
  std::optional<TextPiece> readItemPiece();

  // The full length of the last line or item read, or of the pieces of it handed out so far.
  std::uint64_t length() const { return length_; }

  // Whole-line reading that skips ahead: the next line whose character at index `at` is c;
  // the lines before it are passed over without being handed out. Fast where c is rare.
  std::optional<std::string_view> readLineWith(char c, size_t at);

  // Bytes of the file consumed so far, line ends included.
  std::uint64_t offset() const { return readTotal_ - (end_ - begin_); }

private:
  enum class Unit { Between, Line, Plain, Quoted, AfterQuote };
  bool fill();     // moves the unread rest to the front and reads more; false at the end or when full
  size_t nextLf(); // index of the first LF held from begin_ on, or end_
  void settle();   // passes over what follows a closing quote, up to the next item
  std::optional<TextPiece> piece(bool item);
  std::optional<std::string_view> whole(bool item);

  int fd_ = -1;
  std::vector<char> buffer_;
  size_t begin_ = 0, end_ = 0;
  size_t lf_ = SIZE_MAX, scanned_ = 0; // a LF found, and no LF in [begin_, scanned_) otherwise
  bool eof_ = false;
  std::uint64_t readTotal_ = 0;
  std::uint64_t left_ = UINT64_MAX; // bytes the file may still give
  Unit unit_ = Unit::Between;
  std::uint64_t length_ = 0;
  std::string held_; // a long line's first and last bytes
};

// Writes CR LF lines to a new file in large blocks; ok() tells whether every write succeeded.
class LineWriter {
public:
  explicit LineWriter(const QString &path);
  ~LineWriter();
  LineWriter(const LineWriter &) = delete;
  LineWriter &operator=(const LineWriter &) = delete;

  void writeLine(std::string_view line);
  // A piece as read: its text, and the line end after the last one.
  void write(const TextPiece &piece);
  // Flushes and closes; the result is whether the whole file was written.
  bool close();
  bool ok() const { return ok_; }

private:
  void flush();
  void put(std::string_view data);
  int fd_ = -1;
  bool ok_ = false;
  std::string pending_;
};

} // namespace platform
