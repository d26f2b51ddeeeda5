// yEnc's header: the lines in front of the data measured, and the fields they give.
#include "codec/yenc.h"

#include "file_names.h"
#include "platform/unique_fd.h"

#include <algorithm>
#include <fcntl.h>
#include <memory>

namespace codec::yenc {

namespace {

constexpr std::size_t kPrefix = 1024;  // bytes of a header line kept for its tests and fields
constexpr std::size_t kTailMax = 4096; // bytes kept after a line's last "="

bool startsWith(const std::string &s, std::string_view p) { return s.compare(0, p.size(), p) == 0; }

std::string lowered(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
  return s;
}

// The number of the field key (with its "=") in a header line, before its name; 0 without one.
std::uint64_t fieldNumber(std::string_view line, std::string_view key) {
  // Cut before the name, so that a file called "a part=7.jpg" cannot pass for a field. Without "
  // name=" find gives npos and min keeps the whole line.
  line = line.substr(0, std::min(line.size(), line.find(" name=")));
  for (std::size_t at = line.find(key); at != std::string_view::npos; at = line.find(key, at + 1)) {
    // The key counts only at the line's start or after a blank or tab, so "xsize=9" is no "size="
    // field.
    if (at == 0 || (line[at - 1] != ' ' && line[at - 1] != '\t')) continue;
    std::uint64_t v = 0;
    std::size_t p = at + key.size(), digits = 0;
    // Fifteen digits at most keep v below 10^15, so it cannot overflow. Later digits are ignored,
    // and a key without digits gives 0.
    for (; p < line.size() && line[p] >= '0' && line[p] <= '9' && digits < 15; ++p, ++digits)
      v = v * 10 + std::uint64_t(line[p] - '0');
    return v;
  }
  return 0;
}

} // namespace

bool HeaderScanner::feed(const unsigned char *data, std::size_t n) {
  for (std::size_t i = 0; i < n && !done_; ++i) {
    unsigned char c = data[i];
    ++consumed_;
    if (c == '\n') {
      pendingCR_ = false;
      endLine();
      continue;
    }
    // tail_ starts anew at each "=", so at the line's end it holds what follows the last one. In a
    // "=ybegin" line that is the name, if it has no "=" itself, even beyond the prefix kept.
    auto add = [this](unsigned char b) {
      ++lineLength_;
      if (prefix_.size() < kPrefix) prefix_.push_back(char(b));
      if (b == '=') {
        tail_.clear();
        tailOverflow_ = false;
      } else if (tail_.size() < kTailMax) {
        tail_.push_back(char(b));
      } else {
        tailOverflow_ = true;
      }
    };
    // A CR waits for the byte after it: before LF it is part of the line end, otherwise it goes
    // into the line. As a member the flag also covers a CR that ends one piece of input.
    if (pendingCR_) {
      pendingCR_ = false;
      add('\r');
    }
    if (c == '\r') pendingCR_ = true;
    else add(c);
  }
  return done_;
}

// Closes a last line that has no LF, so that a begin line at the very end of the text is found
// too. A second call does nothing.
void HeaderScanner::finish() {
  if (done_) return;
  if (pendingCR_) {
    pendingCR_ = false;
    ++lineLength_;
    if (prefix_.size() < kPrefix) prefix_.push_back('\r');
    if (tail_.size() < kTailMax) tail_.push_back('\r');
  }
  if (lineLength_ > 0) endLine();
  done_ = true;
}

void HeaderScanner::endLine() {
  std::string line;
  line.swap(prefix_);
  std::uint64_t length = lineLength_;
  lineLength_ = 0;
  std::string tail;
  tail.swap(tail_);
  bool overflow = tailOverflow_;
  tailOverflow_ = false;

  // The line after "=ybegin" ends the scan whatever it is. Only "=ypart" moves dataOffset past
  // itself; otherwise the offset stays at this line's first byte, since it is data.
  if (afterBegin_) {
    // An "=ypart" line right after "=ybegin" belongs to the header.
    if (startsWith(line, "=ypart")) {
      header_.dataOffset = consumed_;
      header_.begin = fieldNumber(line, "begin=");
    }
    done_ = true;
    return;
  }
  if (length < 8) return;
  std::string low = lowered(line.substr(0, 8));
  if (low == "x-newsre" || low == "x-newspo") {
    std::string reader = lowered(line.size() > 14 ? line.substr(14, 10) : std::string());
    if (reader == "forte agen" || reader == "yenc-power") header_.newsReader = true;
  } else if (low == "user-age") {
    if (lowered(line.size() > 12 ? line.substr(12, 5) : std::string()) == "thoth") header_.newsReader = true;
  }
  if (!startsWith(line, "=ybegi")) return;

  header_.found = true;
  header_.dataOffset = consumed_;
  if (tail.size() >= 2 && tail.compare(tail.size() - 2, 2, "  ") == 0) tail.resize(tail.size() - 2);
  header_.rawName = tail;
  header_.outputName = overflow ? std::string() : brevex::plainFileName(tail);
  header_.part = fieldNumber(line, "part=");
  header_.total = fieldNumber(line, "total=");
  header_.size = fieldNumber(line, "size=");
  afterBegin_ = true;
}

Header measureHeader(std::string_view text) {
  HeaderScanner s;
  s.feed(reinterpret_cast<const unsigned char *>(text.data()), text.size());
  s.finish();
  return s.header();
}

Header measureHeaderOfFile(const std::string &path) {
  const platform::UniqueFd f(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!f.valid()) return {};
  return measureHeaderOf(f.get(), UINT64_MAX);
}

Header measureHeaderOf(int fd, std::uint64_t limit) {
  HeaderScanner s;
  std::unique_ptr<unsigned char[]> buf(new unsigned char[1 << 16]);
  while (limit > 0) {
    const ssize_t r = platform::readSome(fd, buf.get(), std::size_t(std::min<std::uint64_t>(1 << 16, limit)));
    // A read error gives an empty Header, even when earlier reads had already met the begin line.
    if (r < 0) return {};
    if (r == 0) break;
    limit -= std::uint64_t(r);
    if (s.feed(buf.get(), std::size_t(r))) break;
  }
  s.finish();
  return s.header();
}

} // namespace codec::yenc
