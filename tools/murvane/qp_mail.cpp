/*
 * Walks a saved mail line by line and writes its quoted-printable parts, decoded, to new files in
 * the mail's folder. decodeMail drives the work: LineReader hands over lines or pieces of long
 * ones, PartHeaders collects headers up to a blank line, and an Output is opened when the encoding
 * calls for it. Body text then passes through decodeQpLine into that Output until a boundary line
 * or the end of the mail closes it. Failures to open, create or write are reported as text in the
 * Result.
 */
#include "qp_mail.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace murvane {

namespace {

constexpr std::size_t MaxPiece = 1 << 20;

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char &c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Only s is lowered, so prefix has to be given in lower case.
bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && lower(s.substr(0, prefix.size())) == prefix;
}

// Lines of a file in pieces of at most MaxPiece bytes; CR LF and LF end a line.
class LineReader {
public:
  explicit LineReader(const std::string &path) : file_(std::fopen(path.c_str(), "rb")) {}
  ~LineReader() {
    if (file_) std::fclose(file_);
  }
  bool isOpen() const { return file_ != nullptr; }
  // The next piece; whole is false for a piece that a longer line goes on after.
  bool next(std::string &piece, bool &whole) {
    piece.clear();
    if (!file_) return false;
    int c;
    while ((c = getc_unlocked(file_)) != EOF) {
      if (c == '\n') {
        // A CR is dropped only right before the LF; anywhere else it stays in the piece as data.
        if (!piece.empty() && piece.back() == '\r') piece.pop_back();
        whole = true;
        ended_ = true;
        return true;
      }
      piece.push_back(char(c));
      if (piece.size() >= MaxPiece) {
        whole = false;
        return true;
      }
    }
    // A last line without a line end still comes back as whole. With nothing left to return,
    // ended_ keeps its value, so lineEnded() can be asked after the loop.
    whole = true;
    if (!piece.empty()) ended_ = false;
    return !piece.empty();
  }
  // Whether the last line read had its line end.
  bool lineEnded() const { return ended_; }

private:
  std::FILE *file_;
  bool ended_ = true;
};

class Output {
public:
  ~Output() { close(); }
  bool create(const std::string &path) {
    // O_EXCL makes the open fail with EEXIST if the name exists, even as a symbolic link.
    // createFree relies on that errno to move on to the next name, with no gap between a check and
    // the creation.
    fd_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    return fd_ >= 0;
  }
  void write(std::string_view data) {
    bytes_ += data.size();
    // write may take only part of the data, so the loop goes on with the rest and repeats a call
    // broken off by a signal. After a failure ok_ stays false and later calls write nothing.
    while (ok_ && !data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) ok_ = false;
      else data.remove_prefix(std::size_t(n));
    }
  }
  // Reports failures of earlier writes as well as of the close itself. Clearing fd_ makes a second
  // call harmless, which the destructor needs after an explicit close.
  bool close() {
    if (fd_ >= 0 && ::close(fd_) != 0) ok_ = false;
    fd_ = -1;
    return ok_;
  }
  std::size_t bytes() const { return bytes_; }

private:
  int fd_ = -1;
  bool ok_ = true;
  std::size_t bytes_ = 0;
};

// Keeps the final slash so a name can be appended directly: "/tmp/a.eml" gives "/tmp/", and a bare
// "a.eml" gives "./".
std::string folderOf(const std::string &path) {
  const auto slash = path.rfind('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string fallbackName(const std::string &path) {
  std::string name = path.substr(path.rfind('/') == std::string::npos ? 0 : path.rfind('/') + 1);
  const auto dot = name.rfind('.');
  // A leading dot does not start an extension: "note.eml" becomes "note.txt", but ".eml" becomes
  // ".eml.txt".
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + ".txt";
}

// Creates a new file for name in folder, with "~N" before the extension when name is taken.
std::string createFree(Output &out, const std::string &folder, const std::string &name) {
  const auto dot = name.rfind('.');
  const std::string stem = dot != std::string::npos && dot > 0 ? name.substr(0, dot) : name;
  const std::string ext = dot != std::string::npos && dot > 0 ? name.substr(dot) : std::string();
  for (int n = 0; n < 1000; ++n) {
    const std::string tried = n == 0 ? name : stem + "~" + std::to_string(n) + ext;
    if (out.create(folder + tried)) return tried;
    // Only a taken name is worth another try; any other error would meet the next name too. The
    // empty result tells the caller that no file was made.
    if (errno != EEXIST) break;
  }
  return std::string();
}

// One MIME part's headers as they are read.
struct PartHeaders {
  bool quotedPrintable = false;
  std::string fileName, name, boundary;
  std::string pending; // the header being read (continued lines joined)

  // A header is complete only once a line that does not continue it arrives, so each new header
  // first finishes the one before. A continued line keeps its leading blank, which headerParameter
  // accepts as the separator before a parameter name.
  void add(std::string_view line) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t')) {
      if (pending.size() < 64 * 1024) pending.append(line);
      return;
    }
    finish();
    pending.assign(line.substr(0, 64 * 1024));
  }
  void finish() {
    // h is a view into pending, so pending may be cleared only after the last use of h.
    const std::string_view h = pending;
    if (startsWithNoCase(h, "content-transfer-encoding:")) {
      // 26 is the length of "content-transfer-encoding:". Case and white space are then removed,
      // so " Quoted-Printable" compares equal.
      std::string v = lower(h.substr(26));
      v.erase(std::remove_if(v.begin(), v.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
              v.end());
      quotedPrintable = v == "quoted-printable";
    } else if (startsWithNoCase(h, "content-disposition:")) {
      fileName = headerParameter(h, "filename");
    } else if (startsWithNoCase(h, "content-type:")) {
      name = headerParameter(h, "name");
      const std::string b = headerParameter(h, "boundary");
      if (!b.empty()) boundary = b;
    }
    pending.clear();
  }
};

} // namespace

std::string decodeQpLine(std::string_view line, bool &softBreak) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) line.remove_suffix(1);
  // Trailing blanks are already gone here, so "soft= " still counts as a soft break. An encoded
  // blank, as in "x=20", survives because decoding comes later.
  softBreak = !line.empty() && line.back() == '=';
  if (softBreak) line.remove_suffix(1);
  std::string out;
  out.reserve(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    // Both digits must lie inside the line: in "end=4" the "=" is at 3 and 3 + 2 is not below 5,
    // so it is copied as it stands.
    if (line[i] == '=' && i + 2 < line.size()) {
      const int hi = hexValue(line[i + 1]), lo = hexValue(line[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(char(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(line[i]);
  }
  return out;
}

std::string headerParameter(std::string_view header, std::string_view name) {
  // Lowering keeps the length, so positions found in low also hold in header, from which the value
  // is cut with its case intact.
  const std::string low = lower(header);
  const std::string key = lower(name);
  for (std::size_t at = low.find(key); at != std::string::npos; at = low.find(key, at + 1)) {
    // The name must start a word; otherwise "name" would be found inside "filename".
    if (at > 0 && low[at - 1] != ';' && low[at - 1] != ' ' && low[at - 1] != '\t') continue;
    std::size_t p = at + key.size();
    const bool extended = p < low.size() && low[p] == '*';
    if (extended) ++p;
    while (p < low.size() && low[p] == ' ') ++p;
    if (p >= low.size() || low[p] != '=') continue;
    ++p;
    while (p < header.size() && header[p] == ' ') ++p;
    std::string value;
    if (p < header.size() && header[p] == '"') {
      const auto end = header.find('"', p + 1);
      value = std::string(header.substr(p + 1, end == std::string::npos ? std::string::npos : end - p - 1));
    } else {
      const auto end = header.find_first_of("; \t", p);
      value = std::string(header.substr(p, end == std::string::npos ? std::string::npos : end - p));
    }
    if (extended) { // charset'language'percent-encoded
      // For "utf-8''caf%C3%A9.txt" the second quote is at 6 and the value goes on from 7. Without
      // two quotes the whole value is kept. The decoded bytes stay in the charset they came in.
      const auto quote = value.find('\'', value.find('\'') + 1);
      if (quote != std::string::npos) value = value.substr(quote + 1);
      std::string decoded;
      for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size() && hexValue(value[i + 1]) >= 0 && hexValue(value[i + 2]) >= 0) {
          decoded.push_back(char(hexValue(value[i + 1]) * 16 + hexValue(value[i + 2])));
          i += 2;
        } else {
          decoded.push_back(value[i]);
        }
      }
      value = decoded;
    }
    return value;
  }
  return std::string();
}

std::string plainFileName(std::string_view name) {
  const auto cut = name.find_last_of("/\\");
  if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
  std::string out;
  // The cast keeps bytes from 128 up, such as those of UTF-8 names, where char is signed. The
  // check for "." and ".." follows the removals, since these can leave just such a name.
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 32 && c != 127) out.push_back(c);
  while (!out.empty() && out.back() == ' ') out.pop_back();
  if (out.empty() || out == "." || out == "..") return std::string();
  return out;
}

Result decodeMail(const std::string &path) {
  Result result;
  LineReader in(path);
  if (!in.isOpen()) {
    result.readable = false;
    result.problems.push_back("The file " + path + " could not be read.");
    return result;
  }
  const std::string folder = folderOf(path);
  std::vector<std::string> boundaries;
  PartHeaders headers;
  bool inHeaders = true;
  std::unique_ptr<Output> out;
  std::string piece, carry;
  bool whole = true, startOfLine = true;
  bool lineEndDue = false; // the last hard line end, which a boundary takes for its own
  // While out is set, the last entry of result.files belongs to it, because startBody adds the
  // entry only after the file was made. A line end still due is dropped here, as it belongs to the
  // boundary.
  auto endPart = [&] {
    lineEndDue = false;
    if (!out) return;
    const std::size_t bytes = out->bytes();
    if (!out->close()) result.problems.push_back("Writing " + result.files.back().name + " failed.");
    result.files.back().bytes = bytes;
    out.reset();
  };
  auto startBody = [&] {
    // The last header is still pending when the blank line comes, so it must be finished before
    // any field is read.
    headers.finish();
    inHeaders = false;
    // Stored before the encoding is checked, since a multipart container need not be
    // quoted-printable itself.
    if (!headers.boundary.empty()) boundaries.push_back("--" + headers.boundary);
    if (!headers.quotedPrintable) return;
    std::string name = plainFileName(!headers.fileName.empty() ? headers.fileName : headers.name);
    if (name.empty()) name = plainFileName(fallbackName(path));
    out = std::make_unique<Output>();
    const std::string made = name.empty() ? std::string() : createFree(*out, folder, name);
    if (made.empty()) {
      result.problems.push_back("No file could be made for " + name + " in " + folder + ".");
      out.reset();
      return;
    }
    result.files.push_back({made, 0});
  };
  while (in.next(piece, whole)) {
    const bool lineStart = startOfLine;
    startOfLine = whole;
    if (lineStart && whole) {
      // A boundary line ends the part; the next part's headers follow.
      const bool boundary = std::any_of(boundaries.begin(), boundaries.end(),
                                        [&](const std::string &b) { return piece.compare(0, b.size(), b) == 0; });
      if (boundary) {
        endPart();
        // Fresh headers keep the encoding and name of one part from reaching the next.
        headers = PartHeaders{};
        inHeaders = true;
        carry.clear();
        continue;
      }
      if (inHeaders) {
        if (piece.empty()) startBody();
        else headers.add(piece);
        continue;
      }
    }
    // Skips preambles, parts in other encodings and parts whose file could not be made.
    if (inHeaders || !out) continue;
    if (!whole) { // a piece of an overlong line: keep what could begin an escape for the next one
      std::string text = carry + piece;
      std::size_t keep = 0; // an escape the cut runs through
      // Text ending in "=" holds back one character, text ending in "=3" two; the next piece then
      // completes "=3D".
      if (!text.empty() && text.back() == '=') keep = 1;
      else if (text.size() >= 2 && text[text.size() - 2] == '=') keep = 2;
      carry = text.substr(text.size() - keep);
      text.resize(text.size() - keep);
      bool soft = false;
      if (lineEndDue) out->write("\r\n");
      lineEndDue = false;
      // The added "=" shields blanks at the cut from being trimmed, and decodeQpLine takes it off
      // again.
      out->write(decodeQpLine(text + "=", soft)); // as if soft-broken
      continue;
    }
    bool soft = false;
    if (lineEndDue) out->write("\r\n");
    out->write(decodeQpLine(carry + piece, soft));
    carry.clear();
    lineEndDue = !soft;
  }
  if (inHeaders) headers.finish();
  if (out && lineEndDue && boundaries.empty() && in.lineEnded())
    out->write("\r\n"); // a whole body keeps its last line end
  endPart();
  return result;
}

} // namespace murvane
