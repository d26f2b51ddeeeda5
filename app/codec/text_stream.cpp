#include "codec/text_stream.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace codec {

namespace {
constexpr size_t Block = 1 << 20;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

TextReader::TextReader(const QString &path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) buffer_.resize(Block);
}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextReader::fill() {
  if (fd_ < 0 || eof_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  if (end_ == buffer_.size()) buffer_.resize(buffer_.size() * 2); // a line longer than the buffer
  for (;;) {
    ssize_t n = ::read(fd_, buffer_.data() + end_, buffer_.size() - end_);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      eof_ = true; // a read error ends the text like its end
      return false;
    }
    end_ += size_t(n);
    readTotal_ += std::uint64_t(n);
    return true;
  }
}

// Offset from begin_ of the LF that ends the current line, reading more as needed, or of the end
// of the data when the last line has none; nullopt when nothing is left.
std::optional<size_t> TextReader::lineEnd() {
  size_t from = 0;
  for (;;) {
    const char *start = buffer_.data() + begin_ + from;
    size_t avail = end_ - begin_ - from;
    if (const void *p = std::memchr(start, '\n', avail))
      return size_t(static_cast<const char *>(p) - (buffer_.data() + begin_));
    from = end_ - begin_;
    if (!fill()) {
      if (end_ == begin_) return std::nullopt;
      return end_ - begin_;
    }
  }
}

std::optional<unsigned char> TextReader::peekByte() {
  if (begin_ == end_ && !fill()) return std::nullopt;
  return static_cast<unsigned char>(buffer_[begin_]);
}

std::optional<std::string_view> TextReader::readLine() {
  if (begin_ == end_ && !fill()) return std::nullopt;
  std::optional<size_t> lf = lineEnd();
  if (!lf) return std::nullopt;
  const char *s = buffer_.data() + begin_;
  size_t len = *lf;
  bool hasLf = begin_ + len < end_;
  begin_ += len + (hasLf ? 1 : 0);
  if (hasLf && len > 0 && s[len - 1] == '\r') --len;
  return std::string_view(s, len);
}

std::optional<std::string_view> TextReader::readItem() {
  if (begin_ == end_ && !fill()) return std::nullopt;
  std::optional<size_t> lf = lineEnd();
  if (!lf) return std::nullopt;
  const char *s = buffer_.data() + begin_;
  size_t lineLen = *lf;
  bool hasLf = begin_ + lineLen < end_;
  size_t contentLen = (hasLf && lineLen > 0 && s[lineLen - 1] == '\r') ? lineLen - 1 : lineLen;

  size_t pos = 0;
  while (pos < contentLen && isBlank(s[pos])) ++pos;

  std::string_view item;
  size_t stop; // where the delimiter search starts
  if (pos < contentLen && s[pos] == '"') {
    const void *q = std::memchr(s + pos + 1, '"', contentLen - pos - 1);
    size_t close = q ? size_t(static_cast<const char *>(q) - s) : contentLen;
    item = std::string_view(s + pos + 1, close - pos - 1);
    stop = q ? close + 1 : contentLen;
  } else {
    const void *c = std::memchr(s + pos, ',', contentLen - pos);
    size_t comma = c ? size_t(static_cast<const char *>(c) - s) : contentLen;
    item = std::string_view(s + pos, comma - pos);
    stop = comma;
  }
  // Consume up to and including the delimiter: the next comma on the line, or the line end.
  const void *c = stop < contentLen ? std::memchr(s + stop, ',', contentLen - stop) : nullptr;
  if (c)
    begin_ += size_t(static_cast<const char *>(c) - s) + 1;
  else
    begin_ += lineLen + (hasLf ? 1 : 0);
  return item;
}

std::optional<std::string_view> TextReader::readLineWith(char c, size_t at) {
  if (begin_ == end_ && !fill()) return std::nullopt;
  for (;;) {
    const char *base = buffer_.data();
    for (size_t from = begin_ + at; from < end_;) {
      const void *p = std::memchr(base + from, c, end_ - from);
      if (!p) break;
      const size_t hit = size_t(static_cast<const char *>(p) - base);
      const size_t start = hit - at; // begin_ is a line start, and so is every byte after a LF
      if ((start == begin_ || base[start - 1] == '\n') && !std::memchr(base + start, '\n', at)) {
        begin_ = start;
        return readLine();
      }
      from = hit + 1;
    }
    // No such line in the buffer: keep only its last, unfinished line and read on.
    if (const void *lf = ::memrchr(base + begin_, '\n', end_ - begin_))
      begin_ = size_t(static_cast<const char *>(lf) - base) + 1;
    if (!fill()) {
      begin_ = end_;
      return std::nullopt;
    }
  }
}

LineWriter::LineWriter(const QString &path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ok_ = fd_ >= 0;
  pending_.reserve(Block + 4096);
}

LineWriter::~LineWriter() { close(); }

void LineWriter::writeLine(std::string_view line) {
  if (!ok_) return;
  pending_.append(line);
  pending_.append("\r\n", 2);
  if (pending_.size() >= Block) flush();
}

void LineWriter::flush() {
  size_t done = 0;
  while (ok_ && done < pending_.size()) {
    ssize_t n = ::write(fd_, pending_.data() + done, pending_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) ok_ = false;
    else done += size_t(n);
  }
  pending_.clear();
}

bool LineWriter::close() {
  if (fd_ < 0) return false;
  flush();
  if (::close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

} // namespace codec
