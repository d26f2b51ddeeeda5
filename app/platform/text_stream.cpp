#include "platform/text_stream.h"

#include "platform/files.h"
#include "platform/unique_fd.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {
constexpr size_t Block = 1 << 20;
// The longest run of one line the buffer grows to hold; longer lines go by in pieces.
constexpr size_t MaxRun = 4 * Block;
// Held back from a piece that does not end its line: the tail the last piece keeps, and a CR.
constexpr size_t Keep = TextReader::Tail + 1;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
} // namespace

TextReader::TextReader(const QString &path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd_ >= 0) buffer_.resize(Block);
}

TextReader::TextReader(const QString &path, RegularOnly only) {
  fd_ = openRegularForReading(path, &left_, only.maxSize);
  left_ = std::min(left_, only.readLimit);
  if (fd_ >= 0) buffer_.resize(Block);
}

TextReader::~TextReader() {
  if (fd_ >= 0) ::close(fd_);
}

bool TextReader::fill() {
  if (fd_ < 0 || eof_) return false;
  if (begin_ > 0) {
    const size_t shift = begin_;
    std::memmove(buffer_.data(), buffer_.data() + shift, end_ - shift);
    end_ -= shift;
    begin_ = 0;
    scanned_ = scanned_ > shift ? scanned_ - shift : 0;
    if (lf_ != SIZE_MAX) lf_ = lf_ >= shift ? lf_ - shift : SIZE_MAX;
  }
  if (end_ == buffer_.size()) { // a line longer than the buffer
    if (buffer_.size() >= MaxRun) return false;
    buffer_.resize(MaxRun);
  }
  const ssize_t n =
      left_ == 0 ? 0 : readSome(fd_, buffer_.data() + end_, std::min<std::uint64_t>(buffer_.size() - end_, left_));
  if (n <= 0) {
    eof_ = true; // a read error ends the text like its end
    return false;
  }
  end_ += size_t(n);
  readTotal_ += std::uint64_t(n);
  if (left_ != UINT64_MAX) left_ -= std::uint64_t(n);
  return true;
}

size_t TextReader::nextLf() {
  if (lf_ != SIZE_MAX && lf_ >= begin_ && lf_ < end_) return lf_;
  const size_t from = std::max(begin_, scanned_);
  if (from < end_)
    if (const void *p = std::memchr(buffer_.data() + from, '\n', end_ - from)) {
      lf_ = size_t(static_cast<const char *>(p) - buffer_.data());
      return lf_;
    }
  lf_ = SIZE_MAX;
  scanned_ = end_;
  return end_;
}

void TextReader::settle() {
  if (unit_ != Unit::AfterQuote) return;
  unit_ = Unit::Between;
  for (;;) {
    const size_t lf = nextLf();
    if (const void *c = lf > begin_ ? std::memchr(buffer_.data() + begin_, ',', lf - begin_) : nullptr) {
      begin_ = size_t(static_cast<const char *>(c) - buffer_.data()) + 1;
      return;
    }
    if (lf < end_) {
      begin_ = lf + 1;
      return;
    }
    begin_ = end_;
    if (!fill()) return;
  }
}

std::optional<TextPiece> TextReader::piece(bool item) {
  settle();
  if (unit_ == Unit::Between) {
    if (begin_ == end_ && !fill()) return std::nullopt;
    length_ = 0;
    unit_ = Unit::Line;
    if (item) {
      for (;;) {
        while (begin_ < end_ && isBlank(buffer_[begin_])) ++begin_;
        if (begin_ < end_ || !fill()) break;
      }
      unit_ = Unit::Plain;
      if (begin_ < end_ && buffer_[begin_] == '"') {
        ++begin_;
        unit_ = Unit::Quoted;
      }
    }
  }
  for (;;) {
    const size_t lf = nextLf();
    size_t stop = lf;
    if (unit_ != Unit::Line && lf > begin_)
      if (const void *p = std::memchr(buffer_.data() + begin_, unit_ == Unit::Plain ? ',' : '"', lf - begin_))
        stop = size_t(static_cast<const char *>(p) - buffer_.data());
    if (stop == end_) {
      if (fill()) continue;
      stop = end_;
    }
    const char *s = buffer_.data() + begin_;
    size_t n = stop - begin_;
    TextPiece out;
    if (stop < end_) { // the line end, a comma or a closing quote
      if (stop == lf && n > 0 && s[n - 1] == '\r') --n;
      begin_ = stop + 1;
      unit_ = (unit_ == Unit::Quoted && stop != lf) ? Unit::AfterQuote : Unit::Between;
    } else if (eof_ || fd_ < 0) { // the last line, without a line end
      begin_ = end_;
      unit_ = Unit::Between;
    } else { // a full block inside one line: hand it on, keeping its end back
      n -= Keep;
      begin_ += n;
      out.last = false;
    }
    out.text = std::string_view(s, n);
    length_ += n;
    return out;
  }
}

std::optional<std::string_view> TextReader::whole(bool item) {
  std::optional<TextPiece> p = piece(item);
  if (!p || p->last) return p ? std::optional<std::string_view>(p->text) : std::nullopt;
  held_.assign(p->text.substr(0, Block));
  while ((p = piece(item)) && !p->last) {
  }
  if (p) held_.append(p->text.substr(p->text.size() - std::min(Tail, p->text.size())));
  return std::string_view(held_);
}

std::optional<unsigned char> TextReader::peekByte() {
  settle();
  if (begin_ == end_ && !fill()) return std::nullopt;
  return static_cast<unsigned char>(buffer_[begin_]);
}

std::optional<std::string_view> TextReader::readLine() { return whole(false); }
std::optional<std::string_view> TextReader::readItem() { return whole(true); }
std::optional<TextPiece> TextReader::readLinePiece() { return piece(false); }
std::optional<TextPiece> TextReader::readItemPiece() { return piece(true); }

std::optional<std::string_view> TextReader::readLineWith(char c, size_t at) {
  settle();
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
    if (fill()) continue;
    if (eof_) {
      begin_ = end_;
      return std::nullopt;
    }
    // One line fills the buffer and is not the one sought: pass over it.
    while (auto piece = readLinePiece())
      if (piece->last) break;
    if (begin_ == end_ && !fill()) return std::nullopt;
  }
}

LineWriter::LineWriter(const QString &path) {
  fd_ = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  ok_ = fd_ >= 0;
  pending_.reserve(Block + 4096);
}

LineWriter::~LineWriter() { close(); }

void LineWriter::writeLine(std::string_view line) { write({line, true}); }

void LineWriter::write(const TextPiece &piece) {
  if (!ok_) return;
  if (piece.text.size() >= Block) { // a long piece goes straight out
    flush();
    put(piece.text);
  } else {
    pending_.append(piece.text);
  }
  if (piece.last) pending_.append("\r\n", 2);
  if (pending_.size() >= Block) flush();
}

void LineWriter::put(std::string_view data) {
  if (ok_ && !writeAll(fd_, data.data(), data.size())) ok_ = false;
}

void LineWriter::flush() {
  put(pending_);
  pending_.clear();
}

bool LineWriter::close() {
  if (fd_ < 0) return false;
  flush();
  if (::close(fd_) != 0) ok_ = false;
  fd_ = -1;
  return ok_;
}

} // namespace platform
