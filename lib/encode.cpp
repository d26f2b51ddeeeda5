#include "encode.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "binhex.h"
#include "new_files.h"
#include "sextets.h"
#include "stream.h"

namespace brevex {
namespace {

std::optional<std::string> &StoredApplicationName() {
  static std::optional<std::string> name;
  return name;
}

constexpr SextetAlphabet kUu = MakeSextetAlphabet("`!\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_");
constexpr SextetAlphabet kBase64 =
    MakeSextetAlphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
constexpr SextetAlphabet kXx = MakeSextetAlphabet("+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");

const SextetAlphabet &AlphabetFor(int type) { return type == 2 ? kBase64 : type == 4 ? kXx : kUu; }

EncodePath gPath = EncodePath::Best;

// One line of n bytes (1 <= n <= full) into out; gives its length.
size_t EncodeLine(const unsigned char *p, size_t n, size_t full, bool lengthChar, const SextetAlphabet &a, char *out) {
  char *o = out;
  if (lengthChar) *o++ = a.single[n];
  PackGroups(p, n / 3, a, o);
  o += n / 3 * 4;
  if (n % 3 != 0) { // a last group of one or two bytes, the missing ones zero
    const unsigned char last[3] = {p[n / 3 * 3], static_cast<unsigned char>(n % 3 == 2 ? p[n / 3 * 3 + 1] : 0), 0};
    PackGroups(last, 1, a, o);
    o += 4;
  }
  if (n < full) {
    if (n % 3 == 1) o[-2] = o[-1] = '=';
    if (n % 3 == 2) o[-1] = '=';
  }
  *o++ = '\r';
  *o++ = '\n';
  return static_cast<size_t>(o - out);
}

// Whole lines of shape into out, vectors where they may be used.
void EncodeWholeLines(const unsigned char *p, size_t lines, LineShape shape, const SextetAlphabet &a, bool wide,
                      char *out) {
  if (wide) {
    PackLinesWide(p, lines, shape, a.single, out);
    return;
  }
  for (size_t i = 0; i < lines; ++i)
    out += EncodeLine(p + i * shape.bytes, shape.bytes, shape.bytes, shape.lengthChar, a, out);
}

bool EncodeLines(int source, int type, BufferedWriter &out) {
  const SextetAlphabet &a = AlphabetFor(type);
  const LineShape shape{type == 2 ? size_t{57} : size_t{45}, type != 2, true};
  const size_t full = shape.bytes, length = LineLength(shape);
  const size_t blockSize = full * 1460;
  static const bool canWide = CanPackLinesWide();
  const bool wide = gPath == EncodePath::Best && canWide;
  // Runs of whole lines go straight into the writer's buffer, with room for the vectors' stores.
  const size_t runLines = (out.capacity() - 64) / length;
  auto block = std::make_unique<unsigned char[]>(blockSize);
  for (;;) {
    const size_t got = ReadBlock(source, block.get(), blockSize);
    const size_t whole = got / full;
    for (size_t at = 0; at < whole;) {
      const size_t n = std::min(runLines, whole - at);
      EncodeWholeLines(block.get() + at * full, n, shape, a, wide, out.reserve(n * length + 64));
      out.commit(n * length);
      at += n;
    }
    if (got % full != 0)
      out.commit(EncodeLine(block.get() + whole * full, got % full, full, shape.lengthChar, a, out.reserve(128)));
    if (got < blockSize) break;
  }
  if (shape.lengthChar) {
    out.put(a.single[0]);
    out.append("\r\nend\r\n");
  }
  return out.ok();
}

// About how long the text of a source of size bytes is (uuencode and xxencode lines of 45 bytes
// in 63 characters, Base64 lines of 57 in 78, BinHex lines of 48 in 66 without runs), with room
// for the banner, which holds the names a few times each.
off_t TextSizeFor(int type, off_t size, size_t names) {
  const off_t bytes = type == 2 ? 57 : type == 3 ? 48 : 45, length = type == 2 ? 78 : type == 3 ? 66 : 63;
  return (size + bytes - 1) / bytes * length + 1024 + 4 * static_cast<off_t>(names);
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) ::close(fd);
  }
};

} // namespace

void UseEncodePath(EncodePath path) { gPath = path; }

void SetEncodingApplicationName(const char *name) { StoredApplicationName() = std::string(name ? name : ""); }

const std::string &EncodingApplicationName() {
  auto &name = StoredApplicationName();
  if (!name) name = "Licensed Application";
  return *name;
}

int EncodeFileAs(const char *source, const char *target, int type, bool append) {
  if (type < 1 || type > 4 || source == nullptr || target == nullptr) return 0;
  const std::string &app = EncodingApplicationName();

  Fd in;
  in.fd = ::open(source, O_RDONLY | O_CLOEXEC);
  struct stat sourceInfo;
  if (in.fd < 0 || ::fstat(in.fd, &sourceInfo) != 0 || S_ISDIR(sourceInfo.st_mode)) return 0;
  // The data fork length of BinHex holds 32 bits.
  if (type == 3 && static_cast<uint64_t>(sourceInfo.st_size) > UINT32_MAX) return 0;

  // A target that is the source itself, a link or anything but a regular file is never written.
  struct stat targetInfo;
  const bool exists = ::lstat(target, &targetInfo) == 0;
  if (exists && (!S_ISREG(targetInfo.st_mode) ||
                 (targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino)))
    return 0;
  // Appending adds to the target, and a failure cuts it back; otherwise the encoding goes into a
  // scratch file beside it that replaces it only when whole.
  Fd outFd;
  std::string scratch;
  if (append) {
    outFd.fd = OpenRegularForWriting(target, O_CREAT | O_APPEND);
  } else {
    mode_t mode = exists ? (targetInfo.st_mode & 0666) | S_IWUSR : 0;
    if (!exists) {
      mode = ::umask(0);
      ::umask(mode);
      mode = 0666 & ~mode;
    }
    outFd.fd = CreateScratchBeside(target, mode, scratch);
  }
  if (outFd.fd < 0) return 0;
  struct stat before;
  const off_t start = append && ::fstat(outFd.fd, &before) == 0 ? before.st_size : 0;

  const char *base = std::strrchr(source, '/');
  std::string name = base ? base + 1 : source;
  // The scratch file takes its room at once, which costs far less than block by block as the text
  // comes; what is left past the end (also of room taken in part) is given back once it is whole.
  const off_t room = TextSizeFor(type, sourceInfo.st_size, name.size() + app.size());
  if (!append && ::fallocate(outFd.fd, FALLOC_FL_KEEP_SIZE, 0, room) != 0) {
  } // then the writes take it
  static const char *const kEncodings[] = {"UUENCODED", "Base64", "BinHex", "XXENCODED"};

  FdSink sink(outFd.fd);
  BufferedWriter out(sink);
  out.append("\r\nEncoded by Brevex for ");
  out.append(app.data(), app.size());
  out.append("\r\n\r\nMIME-Version: 1.0\r\nContent-Description: \"");
  out.append(app.data(), app.size());
  out.append("\"\r\nMessage-ID: <12379094073068_");
  out.append(name.data(), name.size());
  out.append(">\r\nContent-Type: application/octet-stream; name=\"");
  out.append(name.data(), name.size());
  out.append("\"\r\nContent-Transfer-Encoding: ");
  out.append(kEncodings[type - 1]);
  out.append("\r\nContent-Disposition: attachment; filename=\"");
  out.append(name.data(), name.size());
  out.append("\"\r\n\r\n");

  bool ok;
  if (type == 3) {
    ok = EncodeBinHex(name, static_cast<uint32_t>(sourceInfo.st_size), in.fd, out);
  } else {
    if (type != 2) {
      out.append("begin 644 ");
      out.append(name.data(), name.size());
      out.append("\r\n");
    }
    ok = EncodeLines(in.fd, type, out);
  }
  ok = out.flush() && ok;
  struct stat written;
  if (ok && !append && ::fstat(outFd.fd, &written) == 0 && ::ftruncate(outFd.fd, written.st_size) != 0) {
  }
  if (!ok && append && ::ftruncate(outFd.fd, start) != 0) {
  }
  int fd = outFd.fd;
  outFd.fd = -1;
  ok = ::close(fd) == 0 && ok;
  if (!scratch.empty()) {
    ok = ok && std::rename(scratch.c_str(), target) == 0;
    if (!ok) ::unlink(scratch.c_str());
  }
  return ok ? 1 : 0;
}

} // namespace brevex
