// yEnc: header measurement, a streaming decoder and encoder over buffers, file drivers and the
// names of encoded targets. Plain C++ (no Qt), so a benchmark driver can use it alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace codec::yenc {

// What the lines in front of the data say.
struct Header {
  bool found = false;           // an "=ybegin" line was seen
  std::uint64_t dataOffset = 0; // bytes in front of the first data byte
  std::string rawName;          // text after the last "=" of the "=ybegin" line
  std::string outputName;       // rawName reduced to a plain file name; empty when it cannot be
  bool newsReader = false;      // a header line names a news reader that dot-stuffs
  // The "=ybegin" line's part=, total= and size=, and the "=ypart" line's begin= (1-based); 0 for
  // a field that is missing.
  std::uint64_t part = 0, total = 0, size = 0, begin = 0;
};

// Reads header lines fed in blocks of any size. CR LF and a lone LF both end a line.
class HeaderScanner {
public:
  // Returns true once the header is complete; later input is ignored.
  bool feed(const unsigned char *data, std::size_t n);
  // Ends the input (a last line without a line end counts).
  void finish();
  bool done() const { return done_; }
  const Header &header() const { return header_; }

private:
  void endLine();
  Header header_;
  std::uint64_t consumed_ = 0;
  std::uint64_t lineLength_ = 0;
  std::string prefix_; // first bytes of the line
  std::string tail_;   // bytes after the line's last "="
  bool tailOverflow_ = false;
  bool pendingCR_ = false;
  bool afterBegin_ = false; // the line after "=ybegin" is next
  bool done_ = false;
};

Header measureHeader(std::string_view text);
// Reads the file in large blocks until its header is complete. found is false when it cannot
// be read or holds no "=ybegin" line.
Header measureHeaderOfFile(const std::string &path);
// The same from fd's current place, reading no more than limit bytes.
Header measureHeaderOf(int fd, std::uint64_t limit);

// The code path of the decoder and encoder: the fastest the CPU has (the default), or one named
// by tests and benchmarks. False, and the choice unchanged, when the CPU lacks it.
enum class Path { Best, Plain, Avx2, Avx512 };
bool usePath(Path p);

// Decodes yEnc data fed in blocks; an escape or a line end may straddle two blocks.
class Decoder {
public:
  // news: undo NNTP dot-stuffing (".." at a line's start gives one byte).
  explicit Decoder(bool news = false);

  // Decodes in[0..n) into out, which holds at least n + 64 bytes. Returns the bytes written;
  // consumed tells how many input bytes were used: once the data ended, those in front of its
  // "=yend". Unless last, up to 3 bytes at the end may stay unused: the caller hands them in again
  // in front of the next block.
  std::size_t decode(const unsigned char *in, std::size_t n, bool last, unsigned char *out, std::size_t &consumed);
  // True once "=yen" ended the data; later input is ignored.
  bool ended() const { return ended_; }

private:
  std::size_t decodeScalar(const unsigned char *in, std::size_t begin, std::size_t limit, std::size_t n,
                           unsigned char *&out);
  bool news_;
  bool prevLF_ = true; // the byte in front of the data is the header's line end
  bool ended_ = false;
  std::size_t endAt_ = 0; // where "=yend" began in the input that ended the data
};

// One whole buffer decoded (tests and small posts).
std::string decode(std::string_view data, bool news = false);

// Encodes bytes fed in blocks into yEnc data lines of 128 or 129 characters.
class Encoder {
public:
  // The largest output of feed or finish for n input bytes.
  static std::size_t maxOutput(std::size_t n) { return 2 * n + 2 * (n / 60) + 80; }
  // Encodes in[0..n) into out. The last byte fed is held until more input or finish, since a
  // blank that ends the data is escaped.
  std::size_t feed(const unsigned char *in, std::size_t n, unsigned char *out);
  // Encodes the held byte and ends the data with CR LF.
  std::size_t finish(unsigned char *out);

private:
  std::size_t put(unsigned char b, bool last, unsigned char *out);
  int column_ = 0;
  bool held_ = false;
  unsigned char heldByte_ = 0;
};

std::string headerText(std::uint64_t size, std::string_view name);
std::string trailerText(std::uint64_t size);
// A whole encoded file: header, data lines, trailer.
std::string encode(std::string_view data, std::string_view name);

// Progress of a file driver: input bytes done and the input's length.
using Progress = std::function<void(std::uint64_t done, std::uint64_t total)>;

// What a multi-part post's file held of the parts its first header counts (total= above 1).
struct Parts {
  std::uint64_t total = 0;            // the first header's total=
  std::uint64_t missingCount = 0;     // parts of the total that the file does not hold
  std::vector<std::uint64_t> missing; // the first of their numbers, in order (at most 20)
};

// Decodes the post at source from offset onto the end of target, which is made when missing; never
// through a link, never into a FIFO or anything but a regular file. When offset is the data start
// of the file's first "=ybegin", each later "=ybegin" of the same name after an "=yend" goes on
// with its part's data, placed at its "=ypart" begin (in the order the file holds them when the
// first header gives no size); parts, when given, learns which parts of the total were missing.
// False when a file cannot be opened or a read or write fails; what this call wrote is then taken
// back (a file it made is removed).
bool decodeFile(const std::string &source, std::uint64_t offset, bool news, const std::string &target,
                const Progress &progress = {}, Parts *parts = nullptr);

// Decodes the post into target, replacing a file (or link) of that name only once the output is
// complete: the data goes into a scratch file beside it, which then takes the name. False when the
// scratch file cannot be made (a folder that cannot be written), a read or write fails (a full
// disk) or the rename fails; then nothing is left and target is as it was.
bool decodeReplacing(const std::string &source, std::uint64_t offset, bool news, const std::string &target,
                     const Progress &progress = {}, Parts *parts = nullptr);

// Encodes source into target (created or replaced, never written through a link: the whole
// encoded file takes target's name at the end). False when a file cannot be opened or a read or
// write fails; nothing is left then and an older target stays as it was.
bool encodeFile(const std::string &source, const std::string &target, const Progress &progress = {});

// The first free output name in folder, from name on: a file is free when it is empty once opened
// for appending (which creates it); a link, a FIFO or a folder is never free. "photo.jpg" goes on
// as "photo-a.jpg", then "photo-a-a.jpg"; a name without "." gets "-a" at its end. Empty when no
// file can be made. made, when given, tells whether the file was made by this call.
std::string freeOutputName(const std::string &folder, const std::string &name, bool *made = nullptr);

// yEnc target beside source: its last three characters replaced by "ync", or ".ync" appended to a
// name without ".". Empty when that would leave the source's folder or name the source itself.
std::string yencTargetPath(const std::string &source);

// Extension of the library's encoded files for kind 1 to 4, else empty.
std::string_view libraryExtension(int kind);
// Library target beside source: its extension replaced (or appended to a name without ".").
// Empty for a bad kind, an empty file name, or a target equal to the source.
std::string libraryTargetPath(const std::string &source, int kind);

} // namespace codec::yenc
